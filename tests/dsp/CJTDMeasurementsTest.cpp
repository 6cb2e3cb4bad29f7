/*
 * Checks peak power, average power and their ratio on blocks whose values can be worked out by
 * hand. Samples go into a CJCArrayTD, SetInput points the measurement at it, Compute does the work
 * and GetResults is read afterwards. The tests reuse one measurement object across blocks to show
 * that neither an earlier length nor an earlier result carries over.
 */
#include "dsp/CJTDMeasurements.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"
#include "support/HeapBytesInUse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<CJComplex> Constant(int n, CJComplex value) { return std::vector<CJComplex>(n, value); }

// The average is the peak divided by n, so the peak-to-average ratio is 10 log10(n) whatever the
// value. n must be at least 1.
std::vector<CJComplex> OneAmong(int n, CJComplex value) {
  std::vector<CJComplex> samples(n);
  samples[n / 2] = value;
  return samples;
}

// The phase turns by 0.7 rad per sample, so the power stays level only if both re and im are
// counted.
std::vector<CJComplex> SameMagnitude(int n, float magnitude) {
  std::vector<CJComplex> samples;
  for (int k = 0; k < n; ++k) {
    const double angle = 0.7 * k;
    samples.emplace_back(static_cast<float>(magnitude * std::cos(angle)), static_cast<float>(magnitude * std::sin(angle)));
  }
  return samples;
}

double dBm(double watts) { return 10.0 * std::log10(watts) + 30.0; }

}  // namespace

TEST(CJTDMeasurements, PeakAverageAndRatioOfKnownBlocks) {
  // Power in watts is |x|^2 / 100. For "two levels" the squares 4, 1, 1, 1 give a peak of 0.04 W
  // and a mean of 7/400 W, a ratio of about 3.59 dB. An all-zero block reads -200 dBm, not minus
  // infinity, with ratio 0.
  const struct {
    const char* name;
    std::vector<CJComplex> samples;
    double peakdBm, averagedBm, ratiodB;
  } cases[] = {
      {"one sample of amplitude 10 (1 W)", {{10.0F, 0.0F}}, 30.0, 30.0, 0.0},
      {"all zero", Constant(8, {}), -200.0, -200.0, 0.0},
      {"same magnitude 3", SameMagnitude(37, 3.0F), dBm(0.09), dBm(0.09), 0.0},
      {"one of 16 non-zero", OneAmong(16, {0.0F, -1.0F}), dBm(0.01), dBm(0.01 / 16), 10.0 * std::log10(16.0)},
      {"two levels", {{2.0F, 0.0F}, {0.0F, 1.0F}, {-1.0F, 0.0F}, {0.0F, -1.0F}}, dBm(0.04), dBm(7.0 / 400.0),
       dBm(0.04) - dBm(7.0 / 400.0)},
  };
  CJTDMeasurements meas;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CJCArrayTD block;
    block.Set(c.samples.data(), static_cast<int>(c.samples.size()), 1e6, 0.0);
    meas.SetInput(&block);
    meas.Compute();
    const CJTDMeasResults& r = meas.GetResults();
    EXPECT_TRUE(r.valid);
    EXPECT_NEAR(r.peakPowerdBm, c.peakdBm, 1e-4);
    EXPECT_NEAR(r.averagePowerdBm, c.averagedBm, 1e-4);
    EXPECT_NEAR(r.peakToAveragedB, c.ratiodB, 1e-4);
  }
}

TEST(CJTDMeasurements, BlocksOfChangingLength) {
  CJTDMeasurements meas;
  CJCArrayTD block;
  // Repeats a length, shrinks, then grows: averaging the 3-sample block over 64 samples would give
  // 18.06 dB instead of 4.77.
  for (const int n : {64, 64, 3, 1000}) {
    const std::vector<CJComplex> samples = OneAmong(n, {1.0F, 1.0F});
    block.Set(samples.data(), n, 1e6, 0.0);
    meas.SetInput(&block);
    meas.Compute();
    EXPECT_NEAR(meas.GetResults().peakToAveragedB, 10.0 * std::log10(n), 1e-4) << n;
  }
}

// The engine measures every block of a run with one object: what it kept of a block (|x|^2 of each
// sample) would stay held between blocks and after the run.
TEST(CJTDMeasurements, KeepsNothingOfTheBlockItMeasured) {
  constexpr int kSamples = 1 << 16;
  const std::vector<CJComplex> samples = OneAmong(kSamples, {1.0F, 1.0F});
  CJCArrayTD block;
  block.Set(samples.data(), kSamples, 1e6, 0.0);
  CJTDMeasurements meas;
  meas.SetInput(&block);
  // Taken after the block is filled and set as input, so the difference covers Compute alone.
  const auto before = static_cast<long long>(HeapBytesInUse());
  meas.Compute();
  // One float per sample would hold 262144 bytes; the limit is a tenth of that.
  EXPECT_LT(static_cast<long long>(HeapBytesInUse()) - before, static_cast<long long>(kSamples * sizeof(float) / 10));
  EXPECT_NEAR(meas.GetResults().peakToAveragedB, 10.0 * std::log10(kSamples), 1e-4);
}

TEST(CJTDMeasurements, FailureLeavesResultsNotValid) {
  CJTDMeasurements meas;
  CJCArrayTD block;
  const std::vector<CJComplex> samples = Constant(4, {1.0F, 0.0F});
  block.Set(samples.data(), 4, 1e6, 0.0);
  meas.SetInput(&block);
  meas.Compute();
  // Without a valid result first, the checks below could not show that a failure clears it.
  ASSERT_TRUE(meas.GetResults().valid);

  const CJCArrayTD empty;
  for (const CJCArrayTD* input : {static_cast<const CJCArrayTD*>(nullptr), &empty}) {
    meas.SetInput(input);
    const CJError e = CatchCJError([&] { meas.Compute(); });
    EXPECT_EQ(e.GetMessage(), "Null pointer to input data.");
    EXPECT_EQ(e.GetCallStack(), "CJTDMeasurements::Compute\n");
    // Comparing with a default-constructed result covers the power values as well as the valid
    // flag.
    EXPECT_TRUE(meas.GetResults() == CJTDMeasResults{});
  }
}
