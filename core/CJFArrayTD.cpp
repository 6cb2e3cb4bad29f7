#include "core/CJFArrayTD.h"

#include "core/CJError.h"

CJFArrayTD::~CJFArrayTD() = default;

void CJFArrayTD::Set(const float* data, int n, double sampleRateHz, double timeOriginSec) {
  try {
    CheckFill(data != nullptr, n, sampleRateHz);
    CJFArray::Set(data, n);
    SetSampleRate(sampleRateHz);
    SetTimeOrigin(timeOriginSec);
  }
  CJ_RETHROW_WITH("CJFArrayTD::Set")
}

void CJFArrayTD::Set(const CJFArray* values, double sampleRateHz, double timeOriginSec) {
  if (values == nullptr) throw CJError("Null pointer to data.", "CJFArrayTD::Set");
  Set(values->GetData(), values->GetNumPoints(), sampleRateHz, timeOriginSec);
}

void CJFArrayTD::Set(const CJFArrayTD* other) {
  if (other == nullptr) throw CJError("Null pointer to data.", "CJFArrayTD::Set");
  Set(other->GetData(), other->GetNumPoints(), other->GetSampleRate(), other->GetTimeOrigin());
}

void CJFArrayTD::PrependZeroData(int n) {
  try {
    CJFArray::PrependZeroData(n);
    MoveOriginBy(-n);
  }
  CJ_RETHROW_WITH("CJFArrayTD::PrependZeroData")
}

void CJFArrayTD::SkipNumPoints(int n) {
  try {
    CJFArray::SkipNumPoints(n);
    MoveOriginBy(n);
  }
  CJ_RETHROW_WITH("CJFArrayTD::SkipNumPoints")
}
