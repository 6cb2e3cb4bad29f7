/*
 * Exercises a block of complex samples that knows its sample rate and time origin, from filling
 * and trimming to subsets, subtraction and derived traces. The fixture fills a block with the ramp
 * k − jk, so a value read back tells which sample it was. The tests then change or copy the block
 * and compare points, rate, origin and description. Refusals are checked by message and by call
 * trail, which lists the innermost method first, and several tests confirm that a refused call
 * left the block as it was.
 */
#include "core/CJCArrayTD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "ArrayTestSupport.h"
#include "core/CJDArray.h"
#include "core/CJFArrayTD.h"

namespace {

// Far below the 1 µs sample step used with it, yet wide enough for the rounding left by adding and
// subtracting multiples of 1e-6.
constexpr double kTimeTolSec = 1e-15;

// An empty array gives an empty vector without its data pointer being used.
std::vector<CJComplex> Points(const CJCArray& a) {
  return a.GetNumPoints() == 0 ? std::vector<CJComplex>{}
                               : std::vector<CJComplex>(a.GetData(), a.GetData() + a.GetNumPoints());
}

// Points k − jk for k = 1 .. n.
std::vector<CJComplex> Ramp(int n) {
  std::vector<CJComplex> p;
  for (int k = 1; k <= n; ++k) p.emplace_back(static_cast<float>(k), static_cast<float>(-k));
  return p;
}

// A block of n points at sampleRateHz from timeOriginSec, with a full description and a date.
class BlockTest : public ::testing::Test {
 protected:
  void MakeBlock(int n, double sampleRateHz, double timeOriginSec) {
    const auto points = Ramp(n);
    block_.Set(points.data(), n, sampleRateHz, timeOriginSec);
    block_.SetCenterFreq(2.4e9);
    block_.SetBandwidth(20e6);
    block_.dateTime.year = 2024;
    block_.dateTime.month = 3;
    block_.dateTime.day = 9;
  }

  CJCArrayTD block_;
};

// At 1 MHz a point lasts 1 µs. Five zeros in front move the origin to -5 µs, skipping three brings
// it to -2 µs, and removing two more at the front brings it to 0. The block then starts at ramp
// point 1 again, and the one point dropped at the end leaves 1 to 9.
TEST_F(BlockTest, TimeOriginFollowsPointsAddedAndDroppedAtTheFront) {
  MakeBlock(10, 1e6, 0.0);
  // Calls through the base reference must still move the origin, so the derived class's version
  // has to be the one that runs.
  CJCArray& asBase = block_;
  asBase.PrependZeroData(5);
  EXPECT_EQ(block_.GetNumPoints(), 15);
  EXPECT_NEAR(block_.GetTimeOrigin(), -5e-6, kTimeTolSec);
  asBase.SkipNumPoints(3);
  EXPECT_EQ(block_.GetNumPoints(), 12);
  EXPECT_NEAR(block_.GetTimeOrigin(), -2e-6, kTimeTolSec);
  block_.RemoveData(2, 1, true);
  EXPECT_EQ(block_.GetNumPoints(), 9);
  EXPECT_NEAR(block_.GetTimeOrigin(), 0.0, kTimeTolSec);
  const auto ten = Ramp(10);
  EXPECT_EQ(Points(block_), std::vector<CJComplex>(ten.begin(), ten.begin() + 9));

  // The count goes 9, 6, 5, 9, 3 over these four calls. The origin stays because the flag is
  // false, because the two-argument removal does not touch it, or because the change is at the end
  // of the block.
  block_.RemoveData(2, 1, false);
  asBase.RemoveData(1, 0);
  asBase.AppendZeroData(4);
  asBase.LimitToNumPoints(3);
  EXPECT_NEAR(block_.GetTimeOrigin(), 0.0, kTimeTolSec) << "only prepend, skip and asked removals move it";
  // A negative front count must not shift the origin backwards.
  block_.RemoveData(-1, 0, true);
  EXPECT_NEAR(block_.GetTimeOrigin(), 0.0, kTimeTolSec);
  // Only three points are left, yet the origin moves by the seven asked for, not by the three that
  // were there.
  block_.RemoveData(7, 0, true);
  EXPECT_EQ(block_.GetNumPoints(), 0);
  EXPECT_NEAR(block_.GetTimeOrigin(), 7e-6, kTimeTolSec) << "moves also when the block empties";
  // The base method fails first and the derived one adds its name to the trail as the error passes
  // through, so the origin must not be moved before the base call has succeeded.
  ExpectCJError([&] { block_.SkipNumPoints(0); }, "Invalid number of points.",
                "CJCArray::SkipNumPoints\nCJCArrayTD::SkipNumPoints\n");
  EXPECT_NEAR(block_.GetTimeOrigin(), 7e-6, kTimeTolSec) << "a refused operation keeps the origin";
}

// With no sample rate a count of points cannot be turned into seconds, so the origin must stay
// exactly 1.5, hence the comparison without a tolerance.
TEST_F(BlockTest, ABlockWithoutSampleRateKeepsItsOrigin) {
  CJCArrayTD block;
  block.SetTimeOrigin(1.5);
  block.PrependZeroData(4);
  block.SkipNumPoints(1);
  EXPECT_EQ(block.GetTimeOrigin(), 1.5);
}

TEST_F(BlockTest, ValidatingSetRefusesBadInputAndKeepsTheBlock) {
  MakeBlock(4, 1e3, 0.25);
  const auto points = Ramp(2);
  const float values[] = {1, 2};
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The cast on the first null pointer chooses between the complex and the float form. In the last
  // row the temporary block lives until the whole call has ended, so its pointer stays valid
  // inside Set; it has three points but no sample rate, and that is what gets refused.
  const Case cases[] = {
      {[&] { block_.Set(points.data(), 2, 0.0, 0.0); }, "Invalid sample rate."},
      {[&] { block_.Set(points.data(), 2, -1.0, 0.0); }, "Invalid sample rate."},
      {[&] { block_.Set(static_cast<const CJComplex*>(nullptr), 2, 1.0, 0.0); }, "Null pointer to data."},
      {[&] { block_.Set(points.data(), 0, 1.0, 0.0); }, "Invalid number of input points."},
      {[&] { block_.Set(values, 0, 1.0, 0.0); }, "Invalid number of input points."},
      {[&] { block_.Set(values, values, 0, 1.0, 0.0); }, "Invalid number of points."},
      {[&] { block_.Set(values, nullptr, 2, 1.0, 0.0); }, "Null pointer to data."},
      {[&] { block_.Set(static_cast<const CJCArrayTD*>(nullptr)); }, "Null pointer to data."},
      {[&] { block_.Set(std::make_unique<CJCArrayTD>(3).get()); }, "Invalid sample rate."},
  };
  for (const Case& c : cases) {
    ExpectCJError(c.call, c.message, "CJCArrayTD::Set\n");
    // Points, rate and origin are compared after each refusal, so a Set that stored even one
    // argument before checking the rest would show up here.
    EXPECT_EQ(Points(block_), Ramp(4));
    EXPECT_EQ(block_.GetSampleRate(), 1e3);
    EXPECT_EQ(block_.GetTimeOrigin(), 0.25);
  }
}

TEST_F(BlockTest, SetAndCopiesCarryTheDescriptionButNotTheDate) {
  MakeBlock(4, 1e3, 0.25);
  // The points have imaginary parts while the flag says real, so a copy that worked the flag out
  // from the data would be told apart from one that carries it.
  block_.SetIsComplex(false);

  const float real[] = {7, 8};
  CJCArrayTD filled;
  // These values are set beforehand to show what each form of Set overwrites: filling from raw
  // points leaves both, while Set from another block replaces the frequency but not the date.
  filled.SetCenterFreq(1e9);
  filled.dateTime.year = 1999;
  filled.Set(real, 2, 500.0, -1.0);
  EXPECT_FALSE(filled.IsComplex());
  EXPECT_EQ(filled.GetCenterFreq(), 1e9) << "a fill leaves the centre frequency";
  EXPECT_EQ(filled.dateTime.year, 1999);

  filled.Set(&block_);
  EXPECT_EQ(Points(filled), Ramp(4));
  EXPECT_FALSE(filled.IsComplex());
  EXPECT_EQ(filled.GetSampleRate(), 1e3);
  EXPECT_EQ(filled.GetTimeOrigin(), 0.25);
  EXPECT_EQ(filled.GetCenterFreq(), 2.4e9);
  EXPECT_EQ(filled.GetBandwidth(), 20e6);
  EXPECT_EQ(filled.dateTime.year, 1999) << "Set keeps this block's date";

  const auto copy = block_.MakeCopy();
  EXPECT_EQ(Points(*copy), Ramp(4));
  EXPECT_FALSE(copy->IsComplex());
  EXPECT_EQ(copy->GetCenterFreq(), 2.4e9);
  EXPECT_EQ(copy->GetBandwidth(), 20e6);
  EXPECT_EQ(copy->GetTimeOrigin(), 0.25);
  EXPECT_EQ(copy->dateTime, CJDateTime{}) << "a copy has no date";

  // Copying an empty block is an error, not an empty copy: Set refuses the missing data and
  // MakeCopy adds its name to the trail.
  const CJCArrayTD empty;
  ExpectCJError([&] { static_cast<void>(empty.MakeCopy()); }, "Null pointer to data.",
                "CJCArrayTD::Set\nCJCArrayTD::MakeCopy\n");
}

TEST_F(BlockTest, ConstructionWithACountGivesZeroPoints) {
  const CJCArrayTD four(4);
  EXPECT_EQ(Points(four), std::vector<CJComplex>(4));
  EXPECT_EQ(four.GetSampleRate(), 0.0);
  // Unlike the base class, whose constructor turns such counts into an empty array, this one
  // passes them to the allocator and lets its error out. An empty block comes from the default
  // constructor.
  for (const int n : {0, -3}) {
    const CJError e = CatchCJError([&] { CJCArrayTD refused(n); });
    EXPECT_EQ(e.GetCode(), QERR_ALLOC);
    EXPECT_EQ(e.GetCallStack(),
              "CJArrayMath::AllocComplex\nCJCArray::SetSizeForOverwrite\nCJCArrayTD::CJCArrayTD\n");
  }
}

TEST_F(BlockTest, SubsetCutsAWindowInsideAcrossOrOutsideTheBlock) {
  MakeBlock(4, 1e3, 0.5);
  const CJComplex a(1, -1), b(2, -2), c(3, -3), d(4, -4), o;
  struct Case {
    int start, n;
    std::vector<CJComplex> points;
  };
  const Case cases[] = {
      {-3, 5, {o, o, o, a, b}}, {2, 5, {c, d, o, o, o}}, {6, 3, {o, o, o}}, {-10, 4, {o, o, o, o}},
      {1, 2, {b, c}},           {-1, 6, {o, a, b, c, d, o}}, {0, 0, {}},    {2, -4, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "MakeCopyOfSubset(" << k.start << ", " << k.n << ")");
    const auto subset = block_.MakeCopyOfSubset(k.start, k.n);
    EXPECT_EQ(Points(*subset), k.points);
    EXPECT_EQ(subset->GetSampleRate(), 1e3);
    EXPECT_NEAR(subset->GetTimeOrigin(), 0.5 + k.start / 1e3, 1e-12);
    EXPECT_EQ(subset->GetCenterFreq(), 2.4e9);
    EXPECT_EQ(subset->GetBandwidth(), 20e6);
    EXPECT_EQ(subset->dateTime, CJDateTime{});
  }
}

TEST_F(BlockTest, SubsetNeedsASampleRateOnlyForPointsInside) {
  CJCArrayTD block(4);
  block.SetTimeOrigin(2.0);
  ExpectCJError([&] { static_cast<void>(block.MakeCopyOfSubset(1, 2)); }, "Invalid sample rate.",
                "CJCArrayTD::MakeCopyOfSubset\n");
  // The window starts past the last of the four points, so no rate is asked for. The zeros come
  // back with the origin unshifted at 2.0.
  const auto outside = block.MakeCopyOfSubset(8, 2);
  EXPECT_EQ(Points(*outside), std::vector<CJComplex>(2));
  EXPECT_EQ(outside->GetTimeOrigin(), 2.0);
}

TEST_F(BlockTest, SubtractRemovesTheTimeAlignedOtherBlock) {
  MakeBlock(6, 1000.0, 0.0);
  CJCArrayTD other;
  const std::vector<CJComplex> ones(2, CJComplex(1, 1));
  // The other block starts 2 ms in, at index 2, so only the third and fourth points lose 1 + j: 3
  // − 3j becomes 2 − 4j. The rates differ by 0.5 Hz in 1000 and still count as equal, while 2 Hz
  // is refused below.
  other.Set(ones.data(), 2, 1000.5, 2e-3);
  block_.Subtract(&other);
  EXPECT_EQ(Points(block_), (std::vector<CJComplex>{{1, -1}, {2, -2}, {2, -4}, {3, -5}, {5, -5}, {6, -6}}));

  struct Case {
    double sampleRateHz, timeOriginSec;
    const char* message;
  };
  // The six points sit at 0 to 5 ms. A start at -1 or 6 ms is outside them; a start at 5 ms hits
  // the last point, but the second of the two points to subtract would fall beyond it.
  const Case refused[] = {
      {1002.0, 2e-3, "Sample rates do not match."},
      {998.0, 2e-3, "Sample rates do not match."},
      {1000.0, -1e-3, "Desired start time out of the range of available values."},
      {1000.0, 6e-3, "Desired start time out of the range of available values."},
      {1000.0, 5e-3, "Desired stop time out of the range of available values."},
  };
  for (const Case& c : refused) {
    other.Set(ones.data(), 2, c.sampleRateHz, c.timeOriginSec);
    ExpectCJError([&] { block_.Subtract(&other); }, c.message, "CJCArrayTD::Subtract\n");
  }
  ExpectCJError([&] { block_.Subtract(nullptr); }, "Null pointer to input array.", "CJCArrayTD::Subtract\n");
  EXPECT_EQ(block_.GetData()[2], CJComplex(2, -4)) << "a refused subtraction changes nothing";
}

TEST_F(BlockTest, DerivedTracesCarryTheTimeAxis) {
  MakeBlock(3, 2000.0, -1e-3);
  const auto real = block_.MakeCopyOfReal();
  const auto imag = block_.MakeCopyOfImag();
  for (const CJFArrayTD* trace : {real.get(), imag.get()}) {
    EXPECT_EQ(trace->GetSampleRate(), 2000.0);
    EXPECT_EQ(trace->GetTimeOrigin(), -1e-3);
  }
  EXPECT_EQ(std::vector<float>(real->GetData(), real->GetData() + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(imag->GetData(), imag->GetData() + 3), (std::vector<float>{-1, -2, -3}));

  const auto times = block_.MakeCopyOfTime();
  ASSERT_EQ(times->GetNumPoints(), 3);
  // The comparison is exact, so the expected value is built as index over rate plus origin;
  // another order of operations could differ in the last bit. The times are -1, -0.5 and 0 ms.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(times->GetData()[i], i / 2000.0 + -1e-3);

  const CJCArrayTD empty;
  EXPECT_EQ(CatchCJError([&] { static_cast<void>(empty.MakeCopyOfTime()); }).GetCode(), QERR_ALLOC);
  EXPECT_EQ(CatchCJError([&] { static_cast<void>(empty.MakeCopyOfReal()); }).GetCode(), QERR_ALLOC);
  // Here there are points but no rate, so the error is about the rate, whereas the empty block
  // above fails as an allocation.
  CJCArrayTD noRate(3);
  ExpectCJError([&] { static_cast<void>(noRate.MakeCopyOfImag()); }, "Invalid sample rate.",
                "CJCArrayTD::MakeCopyOfImag\n");
}

TEST_F(BlockTest, InstantaneousFrequencyOfAPhaseRamp) {
  // 36 degrees a sample at 1 kHz is a tenth of a cycle a sample: 100 Hz.
  std::vector<CJComplex> tone;
  for (int k = 0; k < 16; ++k) {
    tone.emplace_back(static_cast<float>(std::cos(k * std::numbers::pi / 5)), static_cast<float>(std::sin(k * std::numbers::pi / 5)));
  }
  // The tone turns through 15 × 36 = 540 degrees, so the phase passes the half turn and has to be
  // unwrapped before it is differentiated.
  CJCArrayTD block;
  block.Set(tone.data(), 16, 1000.0, 0.125);
  const auto frequency = block.MakeCopyOfDerivUWPhaseDeg();
  ASSERT_EQ(frequency->GetNumPoints(), 16);
  EXPECT_EQ(frequency->GetSampleRate(), 1000.0);
  EXPECT_EQ(frequency->GetTimeOrigin(), 0.125);
  // Sixteen points have only fifteen steps between them, so the values at the ends of the trace
  // are held to 100 Hz as well.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(frequency->GetData()[i], 100.0, 1e-2) << i;
}

}  // namespace
