/*
 * Provides the float array's operations on top of the store values_, with CJArrayMath doing the
 * fills. Arguments are checked before the store is changed, and errors pass through
 * CJ_RETHROW_WITH, which adds the method's name. Set and Append each come in a raw-pointer form
 * and a form taking another array, and the two Append forms differ in what they accept.
 */
#include "core/CJFArray.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"

CJFArray::~CJFArray() = default;

void CJFArray::Create(int n) {
  try {
    // Stricter than SetSize, which leaves the judgement of n to the store: a count of 0 is an
    // error here.
    if (n < 1) throw CJError("Invalid number of input points.");
    values_.SetSize(n);
  }
  CJ_RETHROW_WITH("CJFArray::Create")
}

void CJFArray::Set(const float* data, int n) {
  try {
    if (data == nullptr) throw CJError("Null pointer to data.");
    if (n < 1) throw CJError("Invalid number of input points.");
    values_.Assign(data, n);
  }
  CJ_RETHROW_WITH("CJFArray::Set")
}

void CJFArray::Set(const CJFArray* other) {
  // Carries its own context because no try block surrounds it; the overload called next adds the
  // same name for its own errors.
  if (other == nullptr) throw CJError("Null pointer to input array.", "CJFArray::Set");
  Set(other->GetData(), other->GetNumPoints());
}

void CJFArray::SetSize(int n) {
  try {
    values_.SetSize(n);
  }
  CJ_RETHROW_WITH("CJFArray::SetSize")
}

float* CJFArray::SetSizeForOverwrite(int n) {
  try {
    return values_.Obtain(n);
  }
  CJ_RETHROW_WITH("CJFArray::SetSizeForOverwrite")
}

void CJFArray::Append(const CJFArray* other) {
  try {
    if (other == nullptr) throw CJError("Null pointer to append array.");
    // This form needs existing data to append to; the raw-pointer overload makes no such check.
    if (GetData() == nullptr) throw CJError("Attempt to append to non-existent data.");
    values_.Append(other->GetData(), other->GetNumPoints());
  }
  CJ_RETHROW_WITH("CJFArray::Append")
}

void CJFArray::Append(const float* values, int n) {
  try {
    if (values == nullptr) throw CJError("Null pointer to append data.");
    if (n < 1) throw CJError("Invalid number of points to append.");
    values_.Append(values, n);
  }
  CJ_RETHROW_WITH("CJFArray::Append")
}

void CJFArray::ZeroFill() {
  try {
    // An empty array is a quiet no-op, so CJArrayMath is not called without values.
    if (GetNumPoints() > 0) CJArrayMath::ZeroFill(GetData(), GetNumPoints());
  }
  CJ_RETHROW_WITH("CJFArray::ZeroFill")
}

void CJFArray::Ramp(float start, float stop) {
  try {
    const int n = GetNumPoints();
    if (n == 0) return;
    // Dividing by the n - 1 gaps puts the last value at stop, up to rounding: 1 to 2 over 5 values
    // steps by 0.25. One value gets step 0 and holds start.
    const float step = n > 1 ? (stop - start) / static_cast<float>(n - 1) : 0.0f;
    CJArrayMath::Ramp(GetData(), n, start, step);
  }
  CJ_RETHROW_WITH("CJFArray::Ramp")
}

std::unique_ptr<CJFArray> CJFArray::MakeCopy() const {
  try {
    auto copy = std::make_unique<CJFArray>();
    // Copying an empty array is an error, since Set refuses a count below 1. The trail then reads
    // CJFArray::Set followed by CJFArray::MakeCopy.
    copy->Set(GetData(), GetNumPoints());
    return copy;
  }
  CJ_RETHROW_WITH("CJFArray::MakeCopy")
}

void CJFArray::Clear() {
  values_.Clear();
}

void CJFArray::PrependZeroData(int n) {
  try {
    values_.PrependZeros(n, CJArrayStore<float>::EmptyGrowth::Refuse);
  }
  CJ_RETHROW_WITH("CJFArray::PrependZeroData")
}

void CJFArray::AppendZeroData(int n) {
  try {
    values_.AppendZeros(n, CJArrayStore<float>::EmptyGrowth::Refuse);
  }
  CJ_RETHROW_WITH("CJFArray::AppendZeroData")
}

void CJFArray::SkipNumPoints(int n) {
  try {
    values_.Skip(n);
  }
  CJ_RETHROW_WITH("CJFArray::SkipNumPoints")
}

void CJFArray::LimitToNumPoints(int n) {
  try {
    values_.Limit(n);
  }
  CJ_RETHROW_WITH("CJFArray::LimitToNumPoints")
}
