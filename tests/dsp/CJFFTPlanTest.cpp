#include <fftw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CJArrayMath.h"
#include "dsp/CJFFTPlan.h"

using Direction = CJFFTPlan::Direction;
using PlanPlacement = CJFFTPlan::Placement;

// Holders of one size, direction and placement share one plan; others get their own, and a plan
// released by its last holder is planned anew.
TEST(CJFFTPlan, OnePlanPerSizeDirectionAndPlacement) {
  const auto a = CJFFTPlan::Acquire(10, Direction::Forward, PlanPlacement::OutOfPlace);
  const auto b = CJFFTPlan::Acquire(10, Direction::Forward, PlanPlacement::OutOfPlace);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, CJFFTPlan::Acquire(10, Direction::Inverse, PlanPlacement::OutOfPlace));
  EXPECT_NE(a, CJFFTPlan::Acquire(10, Direction::Forward, PlanPlacement::InPlace));
  EXPECT_NE(a, CJFFTPlan::Acquire(11, Direction::Forward, PlanPlacement::OutOfPlace));

  std::weak_ptr<const CJFFTPlan> released =
      CJFFTPlan::Acquire(12, Direction::Inverse, PlanPlacement::InPlace);
  EXPECT_TRUE(released.expired());
}

TEST(CJFFTPlan, AlignmentOfAddresses) {
  const std::unique_ptr<CJComplex[], CJArrayMath::Deleter> buffer(CJArrayMath::AllocComplex(4));
  EXPECT_TRUE(CJFFTPlan::IsAligned(buffer.get()));
  EXPECT_FALSE(CJFFTPlan::IsAligned(buffer.get() + 1));
}

namespace {

// FFTW's estimated cost of a plan of size points.
double EstimatedCost(int size, fftwf_complex* scratch) {
  const fftwf_plan plan = fftwf_plan_dft_1d(size, scratch, scratch, FFTW_FORWARD, FFTW_ESTIMATE);
  EXPECT_NE(plan, nullptr);
  if (plan == nullptr) return 0.0;
  const double cost = fftwf_estimate_cost(plan);
  fftwf_destroy_plan(plan);
  return cost;
}

// Of the sizes from first to last that pass isCandidate, the one FFTW estimates cheapest; from 2^20
// points only the two smallest with a factor 1024 and none of 32768 (power of two within 2^10 ..
// 2^14) are weighed, unless there is none; 0 without a candidate.
int CheapestOfWindow(int first, int last, bool (*isCandidate)(int)) {
  const auto suits = [](int size) {
    return size < (1 << 20) || (size % 1024 == 0 && size % 32768 != 0);
  };
  std::vector<int> weighed;
  for (int size = first; size <= last; ++size) {
    if (!isCandidate(size) || !suits(size)) continue;
    if (size >= (1 << 20) && weighed.size() == 2) break;
    weighed.push_back(size);
  }
  if (weighed.empty()) {
    for (int size = first; size <= last; ++size) {
      if (isCandidate(size)) weighed.push_back(size);
    }
  }
  fftwf_complex* const scratch = fftwf_alloc_complex(static_cast<std::size_t>(last));
  int cheapest = 0;
  double cheapestCost = -1.0;
  for (const int size : weighed) {
    const double cost = EstimatedCost(size, scratch);
    if (cheapestCost < 0.0 || cost < cheapestCost) {
      cheapestCost = cost;
      cheapest = size;
    }
  }
  fftwf_free(scratch);
  return cheapest;
}

bool OnlyFactorsUpTo7(int size) {
  for (const int p : {2, 3, 5, 7}) {
    while (size % p == 0) size /= p;
  }
  return size == 1;
}

}  // namespace

// Long transforms weigh only the two smallest sizes with a factor 1024 whose power of two stays at
// or below 2^14 (those above run up to twice as slowly as their estimate): the answer is the one
// FFTW estimates cheaper.
TEST(CJFFTPlan, CheapSizeOfALongTransformIsTheCheapestOfTheWindow) {
  for (const int n : {1 << 20, 1234567, 3000017, 8386645}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(CJFFTPlan::CheapSizeFrom(n), CheapestOfWindow(n, n + n / 16, OnlyFactorsUpTo7));
  }
  // 2^16 3^3 5, the estimate's favourite, takes about twice as long as this one.
  EXPECT_EQ(CJFFTPlan::CheapSizeFrom(8386645), 8601600);
}

