#include "demod/ofdm/CJSubcarrierSymbol.h"

#include <cstdint>
#include <limits>

#include "core/CJArrayMath.h"
#include "core/CJError.h"

CJSubcarrierSymbol::CJSubcarrierSymbol(const char* className, const char* noDataMessage)
    : className_(className), noDataMessage_(noDataMessage) {}

CJSubcarrierSymbol::~CJSubcarrierSymbol() = default;

std::string CJSubcarrierSymbol::Trail(const char* method) const {
  return std::string(className_) + "::" + method;
}

void CJSubcarrierSymbol::Resize(int subcarriersPerBlock, int numResourceBlocks) {
  const std::int64_t count = std::int64_t{subcarriersPerBlock} * numResourceBlocks;
  // No buffer could hold more, and the element count is an int.
  if (count > std::numeric_limits<int>::max()) throw CJError(QERR_ALLOC);
  CJComplex* const data = values_.Obtain(static_cast<int>(count));
  subcarriersPerBlock_ = subcarriersPerBlock;
  numResourceBlocks_ = numResourceBlocks;
  CJArrayMath::ZeroFill(data, static_cast<int>(count));
}

void CJSubcarrierSymbol::CheckNumElements(int numElements) {
  if (numElements <= 0 || numElements % kSubcarriersPerResourceBlock != 0)
    throw CJError("Invalid number of elements.");
}

void CJSubcarrierSymbol::SetSize(int numElements) {
  try {
    CheckNumElements(numElements);
    Resize(kSubcarriersPerResourceBlock, numElements / kSubcarriersPerResourceBlock);
  }
  CJ_RETHROW_WITH(Trail("SetSize"))
}

void CJSubcarrierSymbol::ZeroFill() {
  try {
    if (values_.Data() == nullptr) throw CJError(noDataMessage_);
    CJArrayMath::ZeroFill(values_.Data(), values_.Size());
  }
  CJ_RETHROW_WITH(Trail("ZeroFill"))
}

void CJSubcarrierSymbol::Set(const CJComplex* values, int count) {
  try {
    if (values == nullptr) throw CJError("Null pointer to input data.");
    CheckNumElements(count);
    // Assign copies safely even from inside this symbol's own values.
    values_.Assign(values, count);
    subcarriersPerBlock_ = kSubcarriersPerResourceBlock;
    numResourceBlocks_ = count / kSubcarriersPerResourceBlock;
  }
  CJ_RETHROW_WITH(Trail("Set"))
}

void CJSubcarrierSymbol::SetNumResourceBlocks(int numResourceBlocks) {
  try {
    if (numResourceBlocks <= 0) throw CJError("Invalid number of resource blocks.");
    Resize(kSubcarriersPerResourceBlock, numResourceBlocks);
  }
  CJ_RETHROW_WITH(Trail("SetNumResourceBlocks"))
}
