/*
 * Ties complex samples to a time axis, so that edits, copies and differences of blocks keep each
 * point at its time. Changes run the plain array operation first and then adjust rate or origin,
 * which leaves the description alone when the operation throws. Copies and traces are built in a
 * new object that receives this block's description and passes to the caller. Subtract uses the
 * two origins to find where one block lies inside the other.
 */
#include "core/CJCArrayTD.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CJArrayMath.h"
#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArrayTD.h"
#include "core/ScalarHelpers.h"

namespace {

// Sample rates of two blocks that differ by no more than this are the same rate.
constexpr double kSampleRateToleranceHz = 1.0;

constexpr const char* kInvalidInputPoints = "Invalid number of input points.";

}  // namespace

CJCArrayTD::CJCArrayTD(int numPoints) {
  try {
    // The allocation is evaluated first and throws for a count below 1, so ZeroFill sees only a
    // valid buffer.
    CJArrayMath::ZeroFill(SetSizeForOverwrite(numPoints), numPoints);
  }
  CJ_RETHROW_WITH("CJCArrayTD::CJCArrayTD")
}

CJCArrayTD::~CJCArrayTD() = default;

template <typename Fill>
void CJCArrayTD::SetChecked(bool hasData, int n, double sampleRateHz, double timeOriginSec,
                            const char* countMessage, Fill&& fill) {
  try {
    // Runs before fill(), so a refused rate or count leaves the old points and description in
    // place.
    CheckFill(hasData, n, sampleRateHz, countMessage);
    fill();
    SetSampleRate(sampleRateHz);
    SetTimeOrigin(timeOriginSec);
  }
  CJ_RETHROW_WITH("CJCArrayTD::Set")
}

void CJCArrayTD::Set(const CJComplex* data, int n, double sampleRateHz, double timeOriginSec) {
  SetChecked(data != nullptr, n, sampleRateHz, timeOriginSec, kInvalidInputPoints,
             [&] { CJCArray::Set(data, n); });
}

void CJCArrayTD::Set(const float* realData, int n, double sampleRateHz, double timeOriginSec) {
  SetChecked(realData != nullptr, n, sampleRateHz, timeOriginSec, kInvalidInputPoints,
             [&] { CJCArray::Set(realData, n); });
}

void CJCArrayTD::Set(const float* iData, const float* qData, int n, double sampleRateHz,
                     double timeOriginSec) {
  SetChecked(iData != nullptr && qData != nullptr, n, sampleRateHz, timeOriginSec, "Invalid number of points.",
             [&] { CJCArray::Set(iData, qData, n); });
}

void CJCArrayTD::Set(const CJCArrayTD* other) {
  try {
    if (other == nullptr) throw CJError("Null pointer to data.");
    // Tested before any point is copied, so a source without a rate cannot leave new points under
    // the old description.
    if (other->GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");
    CJCArray::Set(other->GetData(), other->GetNumPoints());
    SetSampleRate(other->GetSampleRate());
    SetTimeOrigin(other->GetTimeOrigin());
    SetCenterFreq(other->GetCenterFreq());
    SetBandwidth(other->GetBandwidth());
    // Has to follow the fill, which sets the flag to true; otherwise a block of real samples would
    // turn complex here.
    SetIsComplex(other->IsComplex());
  }
  CJ_RETHROW_WITH("CJCArrayTD::Set")
}

void CJCArrayTD::PrependZeroData(int n) {
  try {
    CJCArray::PrependZeroData(n);
    // The negative count moves the origin back: at 1000 Hz, 5 zeros in front of a block starting
    // at 0.100 s make it start at 0.095 s.
    MoveOriginBy(-n);
  }
  CJ_RETHROW_WITH("CJCArrayTD::PrependZeroData")
}

void CJCArrayTD::SkipNumPoints(int n) {
  try {
    CJCArray::SkipNumPoints(n);
    MoveOriginBy(n);
  }
  CJ_RETHROW_WITH("CJCArrayTD::SkipNumPoints")
}

void CJCArrayTD::RemoveData(int fromStart, int fromEnd, bool moveOrigin) {
  try {
    CJCArray::RemoveData(fromStart, fromEnd);
    // A negative fromStart drops nothing in front, so the origin must stay too. Points dropped at
    // the end never affect it.
    if (moveOrigin && fromStart > 0) MoveOriginBy(fromStart);
  }
  CJ_RETHROW_WITH("CJCArrayTD::RemoveData")
}

std::unique_ptr<CJCArrayTD> CJCArrayTD::MakeCopy() const {
  try {
    auto copy = std::make_unique<CJCArrayTD>();
    copy->Set(GetData(), GetNumPoints(), GetSampleRate(), GetTimeOrigin());
    copy->SetCenterFreq(GetCenterFreq());
    copy->SetBandwidth(GetBandwidth());
    // The fill above marked the copy complex, so the source's flag is restored last.
    copy->SetIsComplex(IsComplex());
    return copy;
  }
  CJ_RETHROW_WITH("CJCArrayTD::MakeCopy")
}

std::unique_ptr<CJCArrayTD> CJCArrayTD::MakeCopyOfSubset(int start, int n) const {
  try {
    auto subset = std::make_unique<CJCArrayTD>();
    // The requested points [start, start + n) that lie inside [0, count).
    const std::int64_t end = static_cast<std::int64_t>(start) + std::max(n, 0);
    // The bounds are 64-bit because start + n can exceed the int range.
    const std::int64_t first = std::max<std::int64_t>(start, 0);
    const std::int64_t last = std::min<std::int64_t>(end, GetNumPoints());
    if (first < last) {
      if (GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");
      // With 10 points, start −2 and n 5 give before 2 and inside 3, with no zeros behind; start 8
      // and n 5 give before 0, inside 2 and 3 zeros behind.
      const int before = static_cast<int>(first - start);
      const int inside = static_cast<int>(last - first);
      CJComplex* points = subset->SetSizeForOverwrite(n);
      CJArrayMath::ZeroFill(points, before);
      CJArrayMath::CopyArray(GetData() + first, points + before, inside);
      CJArrayMath::ZeroFill(points + before + inside, n - before - inside);
    } else if (n > 0) {
      // No requested point lies inside the block, so the result is all zeros and needs no valid
      // rate. For n ≤ 0 the subset stays empty.
      subset->SetSize(n);
    }
    subset->SetSampleRate(GetSampleRate());
    subset->SetTimeOrigin(GetTimeOrigin());
    // Depends on the rate and origin stored just above; a negative start gives an earlier origin.
    subset->MoveOriginBy(start);
    subset->SetCenterFreq(GetCenterFreq());
    subset->SetBandwidth(GetBandwidth());
    subset->SetIsComplex(IsComplex());
    return subset;
  }
  CJ_RETHROW_WITH("CJCArrayTD::MakeCopyOfSubset")
}

template <typename Fill>
std::unique_ptr<CJFArrayTD> CJCArrayTD::MakeTrace(const char* context, Fill&& fill) const {
  try {
    auto trace = std::make_unique<CJFArrayTD>();
    const int n = GetNumPoints();
    // Comes before the rate test, so an empty block reports the allocator's error even when its
    // rate is also invalid.
    float* values = trace->SetSizeForOverwrite(n);
    if (GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");
    fill(GetData(), values, n);
    trace->SetSampleRate(GetSampleRate());
    trace->SetTimeOrigin(GetTimeOrigin());
    return trace;
  }
  CJ_RETHROW_WITH(context)
}

std::unique_ptr<CJFArrayTD> CJCArrayTD::MakeCopyOfReal() const {
  return MakeTrace("CJCArrayTD::MakeCopyOfReal",
                   [](const CJComplex* p, float* v, int n) { CJArrayMath::CopyArray(p, v, n); });
}

std::unique_ptr<CJFArrayTD> CJCArrayTD::MakeCopyOfImag() const {
  return MakeTrace("CJCArrayTD::MakeCopyOfImag", CopyImag);
}

std::unique_ptr<CJFArrayTD> CJCArrayTD::MakeCopyOfDerivUWPhaseDeg() const {
  // MakeTrace hands its fill only points, values and count, so the lambda captures the rate.
  const double sampleRateHz = GetSampleRate();
  return MakeTrace("CJCArrayTD::MakeCopyOfDerivUWPhaseDeg", [&](const CJComplex* p, float* v, int n) {
    CJArrayMath::DerivUnwrapPhaseDeg(p, v, n, sampleRateHz);
  });
}

std::unique_ptr<CJDArray> CJCArrayTD::MakeCopyOfTime() const {
  try {
    auto times = std::make_unique<CJDArray>();
    const int n = GetNumPoints();
    double* t = times->SetSizeForOverwrite(n);
    // Each time is computed from its index rather than by adding up steps, so rounding errors do
    // not accumulate.
    for (int i = 0; i < n; ++i) t[i] = i / GetSampleRate() + GetTimeOrigin();
    return times;
  }
  CJ_RETHROW_WITH("CJCArrayTD::MakeCopyOfTime")
}

void CJCArrayTD::Subtract(const CJCArrayTD* other) {
  try {
    if (other == nullptr) throw CJError("Null pointer to input array.");
    if (std::fabs(GetSampleRate() - other->GetSampleRate()) > kSampleRateToleranceHz) {
      throw CJError("Sample rates do not match.");
    }
    // Index in this block of the other's first point.
    const int offset = RoundToInt((other->GetTimeOrigin() - GetTimeOrigin()) * GetSampleRate());
    // At 1000 Hz, origins of 0.100 s here and 0.103 s in the other give offset 3. Rounding absorbs
    // small deviations from the sample grid.
    if (offset < 0 || offset >= GetNumPoints()) {
      throw CJError("Desired start time out of the range of available values.");
    }
    // Index here of the other's last point. With 10 points and offset 3, another block of 7 ends
    // at 9 and fits, while one of 8 ends at 10 and is refused.
    const std::int64_t end = static_cast<std::int64_t>(offset) + other->GetNumPoints() - 1;
    if (end < 0 || end >= GetNumPoints()) {
      throw CJError("Desired stop time out of the range of available values.");
    }
    CJArrayMath::ArrayDiff(GetData() + offset, other->GetData(), other->GetNumPoints());
  }
  CJ_RETHROW_WITH("CJCArrayTD::Subtract")
}
