#include <gtest/gtest.h>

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
