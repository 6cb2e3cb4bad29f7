/*
 * Holds a trace's values and axis as separately owned arrays that come into being when first
 * needed. Set copies part by part, and the Ensure methods create a missing part empty.
 */
#include "core/CJFAndDArray.h"

#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArray.h"

namespace {

// Copies source into target, creating target when absent; a failed copy leaves target as it was.
template <typename Array>
void CopyPart(std::unique_ptr<Array>& target, const Array* source) {
  if (source == nullptr) return;
  // Refills the existing array instead of replacing it, so references handed out by EnsureValues
  // and EnsureAxis stay valid.
  if (target) {
    target->Set(source);
    return;
  }
  auto created = std::make_unique<Array>();
  created->Set(source);
  target = std::move(created);
}

}  // namespace

CJFAndDArray::CJFAndDArray() = default;

// Defined here because unique_ptr needs the complete array types to delete them, and the header
// only declares them.
CJFAndDArray::~CJFAndDArray() = default;

void CJFAndDArray::Set(const CJFAndDArray* other) {
  try {
    if (other == nullptr) throw CJError("Null pointer to data.");
    CopyPart(values_, other->GetValues());
    CopyPart(axis_, other->GetAxis());
    resolutionBWHz_ = other->resolutionBWHz_;
  }
  CJ_RETHROW_WITH("CJFAndDArray::Set")
}

CJFArray& CJFAndDArray::EnsureValues() {
  if (!values_) values_ = std::make_unique<CJFArray>();
  return *values_;
}

CJDArray& CJFAndDArray::EnsureAxis() {
  if (!axis_) axis_ = std::make_unique<CJDArray>();
  return *axis_;
}
