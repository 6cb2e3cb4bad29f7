#include <fftw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

// Long transforms weigh only sizes with a factor 1024, which must not cost the choice: the answer is
// the size that FFTW estimates cheapest of all the fast sizes in the window.
TEST(CJFFTPlan, CheapSizeOfALongTransformIsTheCheapestOfTheWindow) {
  for (const int n : {1 << 20, 1234567, 3000017}) {
    SCOPED_TRACE(n);
    const std::int64_t last = std::int64_t{n} + n / 16;
    fftwf_complex* const scratch = fftwf_alloc_complex(static_cast<std::size_t>(last));
    ASSERT_NE(scratch, nullptr);
    int cheapest = 0;
    double cheapestCost = -1.0;
    for (int size = CJFFTPlan::NextFastSize(n); size <= last; size = CJFFTPlan::NextFastSize(size + 1)) {
      const fftwf_plan plan = fftwf_plan_dft_1d(size, scratch, scratch, FFTW_FORWARD, FFTW_ESTIMATE);
      ASSERT_NE(plan, nullptr);
      const double cost = fftwf_estimate_cost(plan);
      fftwf_destroy_plan(plan);
      if (cheapestCost < 0.0 || cost < cheapestCost) {
        cheapestCost = cost;
        cheapest = size;
      }
    }
    fftwf_free(scratch);
    EXPECT_EQ(CJFFTPlan::CheapSizeFrom(n), cheapest);
  }
}
