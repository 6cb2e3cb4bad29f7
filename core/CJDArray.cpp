/*
 * Passes the work on an array of doubles to the store values_ and the arithmetic to CJArrayMath.
 * The methods that use either of them do so in a try block closed by CJ_RETHROW_WITH, which puts
 * their name on the error's trail and turns std::bad_alloc into a CJError. The overloads taking
 * another array only hand its pointer and count to the raw-pointer overload.
 */
#include "core/CJDArray.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"

CJDArray::~CJDArray() = default;

void CJDArray::Set(const double* data, int n) {
  try {
    if (data == nullptr) throw CJError("Null pointer to data.");
    if (n < 1) throw CJError("Invalid number of input points.");
    values_.Assign(data, n);
  }
  CJ_RETHROW_WITH("CJDArray::Set")
}

void CJDArray::Set(const CJDArray* other) {
  // Names its context directly because there is no try block here; one around the call below would
  // list CJDArray::Set twice.
  if (other == nullptr) throw CJError("Null pointer to data.", "CJDArray::Set");
  Set(other->GetData(), other->GetNumPoints());
}

void CJDArray::SetSize(int n) {
  try {
    values_.SetSize(n);
  }
  CJ_RETHROW_WITH("CJDArray::SetSize")
}

double* CJDArray::SetSizeForOverwrite(int n) {
  try {
    return values_.Obtain(n);
  }
  CJ_RETHROW_WITH("CJDArray::SetSizeForOverwrite")
}

void CJDArray::Append(const CJDArray* other) {
  if (other != nullptr) Append(other->GetData(), other->GetNumPoints());
}

void CJDArray::Append(const double* values, int n) {
  try {
    if (values != nullptr && n > 0) values_.Append(values, n);
  }
  CJ_RETHROW_WITH("CJDArray::Append")
}

void CJDArray::Ramp(double start, double stop) {
  try {
    const int n = GetNumPoints();
    if (n == 0) return;
    // n values have n - 1 gaps: 0 to 10 over 5 values gives a step of 2.5. A single value has no
    // gap, so the step is set to 0 instead of dividing by zero.
    const double step = n > 1 ? (stop - start) / (n - 1) : 0.0;
    CJArrayMath::Ramp(GetData(), n, start, step);
  }
  CJ_RETHROW_WITH("CJDArray::Ramp")
}

int CJDArray::GetNearestIndex(double x) const {
  try {
    return CJArrayMath::FindNearestIndex(GetData(), GetNumPoints(), x);
  }
  CJ_RETHROW_WITH("CJDArray::GetNearestIndex")
}

void CJDArray::PrependZeroData(int n) {
  try {
    values_.PrependZeros(n, CJArrayStore<double>::EmptyGrowth::Refuse);
  }
  CJ_RETHROW_WITH("CJDArray::PrependZeroData")
}

void CJDArray::AppendZeroData(int n) {
  try {
    values_.AppendZeros(n, CJArrayStore<double>::EmptyGrowth::Refuse);
  }
  CJ_RETHROW_WITH("CJDArray::AppendZeroData")
}

void CJDArray::SkipNumPoints(int n) {
  try {
    values_.Skip(n);
  }
  CJ_RETHROW_WITH("CJDArray::SkipNumPoints")
}

void CJDArray::LimitToNumPoints(int n) {
  try {
    values_.Limit(n);
  }
  CJ_RETHROW_WITH("CJDArray::LimitToNumPoints")
}
