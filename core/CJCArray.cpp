#include "core/CJCArray.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/CJFArray.h"

namespace {

// A new real array of the count of points, written by fill(points, values, count); an empty array is
// refused by the allocator.
template <typename Fill>
std::unique_ptr<CJFArray> MakeDerived(const CJCArray& array, const char* context, Fill&& fill) {
  try {
    // The unique_ptr frees the new array if sizing or fill throws, so a caller gets either a
    // completely written array or an exception.
    auto values = std::make_unique<CJFArray>();
    const int n = array.GetNumPoints();
    fill(array.GetData(), values->SetSizeForOverwrite(n), n);
    return values;
  }
  CJ_RETHROW_WITH(context)
}

// The fill forms share one rule for a missing source: the array empties only when the count changes.
// Returns true when there is nothing to fill.
bool NothingToFill(CJArrayStore<CJComplex>& points, bool hasSource, int n) {
  // For an array of 5 points, a null source with n = 5 keeps the old values, while n = 3 empties
  // the array rather than giving 3 points. A valid source with n below 1 follows the same rule.
  if (hasSource && n > 0) return false;
  if (n != points.Size()) points.Clear();
  return true;
}

}  // namespace

CJCArray::CJCArray(int numPoints) {
  try {
    // A count of 0 or less gives an empty array without an error, unlike SetSize, which refuses
    // negative counts.
    if (numPoints > 0) points_.SetSize(numPoints);
  }
  CJ_RETHROW_WITH("CJCArray::CJCArray")
}

CJCArray::~CJCArray() = default;

void CJCArray::Set(const CJComplex* data, int n) {
  try {
    if (NothingToFill(points_, data != nullptr, n)) return;
    points_.Assign(data, n);
    // Set last, so a failed copy or an early return leaves the flag as it was.
    isComplex_ = true;
  }
  CJ_RETHROW_WITH("CJCArray::Set")
}

void CJCArray::Set(const float* iData, const float* qData, int n) {
  try {
    if (NothingToFill(points_, iData != nullptr && qData != nullptr, n)) return;
    // Both sources are named because either may point into this array's own memory; filling in
    // place would then overwrite values not yet read, so Refill uses a fresh buffer.
    points_.Refill(n, {SourceBytes(iData, n), SourceBytes(qData, n)},
                   [&](CJComplex* points) { CJArrayMath::CopyArray(iData, qData, points, n); });
    isComplex_ = true;
  }
  CJ_RETHROW_WITH("CJCArray::Set")
}

void CJCArray::Set(const float* realData, int n) {
  try {
    if (NothingToFill(points_, realData != nullptr, n)) return;
    points_.Refill(n, {SourceBytes(realData, n)},
                   [&](CJComplex* points) { CJArrayMath::CopyArray(realData, points, n); });
    isComplex_ = false;
  }
  CJ_RETHROW_WITH("CJCArray::Set")
}

void CJCArray::Set(const CJCArray* other) {
  if (other == nullptr) {
    Clear();
    return;
  }
  // Passing the array itself is harmless: Assign sees the same pointer and count and returns. No
  // try block is needed, as the called Set already adds the same method name to the error.
  Set(other->GetData(), other->GetNumPoints());
  // Must follow the call above, which marks any points it copies as complex even when other holds
  // real data.
  isComplex_ = other->isComplex_;
}

void CJCArray::SetSize(int n) {
  try {
    points_.SetSize(n);
  }
  CJ_RETHROW_WITH("CJCArray::SetSize")
}

CJComplex* CJCArray::SetSizeForOverwrite(int n) {
  try {
    // When the buffer is reused it still holds old samples, so the caller must write all n
    // elements.
    return points_.Obtain(n);
  }
  CJ_RETHROW_WITH("CJCArray::SetSizeForOverwrite")
}

void CJCArray::Append(const CJComplex* data, int n) {
  try {
    if (data == nullptr) throw CJError("Null pointer to append data.");
    if (n < 1) throw CJError("Invalid number of points to append.");
    points_.Append(data, n);
  }
  CJ_RETHROW_WITH("CJCArray::Append")
}

void CJCArray::Append(const CJCArray* other) {
  if (other == nullptr) throw CJError("Null pointer to append array.", "CJCArray::Append");
  // Appending an array to itself works, because the store copies both parts into a new buffer
  // before it releases the old one.
  Append(other->GetData(), other->GetNumPoints());
}

void CJCArray::Multiply(float factor) {
  try {
    if (GetData() == nullptr) throw CJError("Attempt to multiply by non-existent data.");
    CJArrayMath::ArrayScalarMult(GetData(), factor, GetNumPoints());
  }
  CJ_RETHROW_WITH("CJCArray::Multiply")
}

void CJCArray::Clear() {
  points_.Clear();
}

void CJCArray::PrependZeroData(int n) {
  try {
    // Accept lets an empty array grow, so it becomes n zeros instead of raising an error.
    points_.PrependZeros(n, CJArrayStore<CJComplex>::EmptyGrowth::Accept);
  }
  CJ_RETHROW_WITH("CJCArray::PrependZeroData")
}

void CJCArray::AppendZeroData(int n) {
  try {
    points_.AppendZeros(n, CJArrayStore<CJComplex>::EmptyGrowth::Accept);
  }
  CJ_RETHROW_WITH("CJCArray::AppendZeroData")
}

void CJCArray::RemoveData(int fromStart, int fromEnd) {
  try {
    points_.Remove(fromStart, fromEnd);
  }
  CJ_RETHROW_WITH("CJCArray::RemoveData")
}

void CJCArray::SkipNumPoints(int n) {
  try {
    points_.Skip(n);
  }
  CJ_RETHROW_WITH("CJCArray::SkipNumPoints")
}

void CJCArray::LimitToNumPoints(int n) {
  try {
    points_.Limit(n);
  }
  CJ_RETHROW_WITH("CJCArray::LimitToNumPoints")
}

void CJCArray::CopyImag(const CJComplex* points, float* values, int n) {
  // Nothing is checked here; MakeDerived supplies a buffer of n values, and the allocator has
  // already refused an empty array.
  for (int i = 0; i < n; ++i) values[i] = points[i].im;
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfReal() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfReal",
                     [](const CJComplex* p, float* v, int n) { CJArrayMath::CopyArray(p, v, n); });
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfImag() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfImag", CopyImag);
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfMag() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfMag",
                     [](const CJComplex* p, float* v, int n) { CJArrayMath::Magnitude(p, v, n); });
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfMagdB20() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfMagdB20", [](const CJComplex* p, float* v, int n) {
    // The floor argument is the same constant as in MakeCopyOfMagdBm, so a change to it affects
    // both results.
    CJArrayMath::LogMagdB20(p, v, n, kLogFloordB);
  });
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfMagdBm() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfMagdBm", [](const CJComplex* p, float* v, int n) {
    CJArrayMath::LogMagdBm(p, v, n, kLogFloordB);
  });
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfPhaseDeg() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfPhaseDeg",
                     [](const CJComplex* p, float* v, int n) { CJArrayMath::PhaseDeg(p, v, n); });
}

std::unique_ptr<CJFArray> CJCArray::MakeCopyOfUnwrappedPhaseDeg() const {
  return MakeDerived(*this, "CJCArray::MakeCopyOfUnwrappedPhaseDeg",
                     [](const CJComplex* p, float* v, int n) { CJArrayMath::UnwrapPhaseDeg(p, v, n); });
}
