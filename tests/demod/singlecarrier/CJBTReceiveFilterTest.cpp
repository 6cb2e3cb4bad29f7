/*
 * Checks a fixed low-pass filter in two ways: its tap table against limits in frequency, and its
 * in-place filtering of complex tones against the gain computed from those same taps. The tone
 * test leans on the table test, since a wrong tap would move the measured and the computed gain
 * alike. The last test covers the errors for a null pointer and a zero count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "demod/singlecarrier/CJBTReceiveFilter.h"
#include "support/ErrorExpectations.h"
#include "support/FilterResponse.h"

namespace {

constexpr double kBTReceiveFilterRate = 8e6;  // the rate the receiver runs the filter at

}  // namespace

TEST(CJBTReceiveFilter, TapsAreSymmetricWithUnitGainAndTheirMask) {
  const auto taps = CJBTReceiveFilter::Taps();
  for (int k = 0; k < CJBTReceiveFilter::kNumTaps; ++k)
    EXPECT_EQ(taps[k], taps[CJBTReceiveFilter::kNumTaps - 1 - k]) << k;
  EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.00004,
              1e-5);  // as the table is written, to 5 decimals
  // The response helpers take frequency as a fraction of the sample rate: 750e3 / 8e6 = 0.09375.
  EXPECT_LT(WorstPassbandDeviationDb(taps, 750e3 / kBTReceiveFilterRate), 0.1);
  EXPECT_NEAR(FrequencyWhereMagnitudeFalls(taps, std::pow(10.0, -3.0 / 20.0), 750e3 / kBTReceiveFilterRate,
                                           950e3 / kBTReceiveFilterRate) *
                  kBTReceiveFilterRate,
              857e3, 2e3);
  EXPECT_GT(LeastStopbandAttenuationDb(taps, 1e6 / kBTReceiveFilterRate), 42.0);
}

TEST(CJBTReceiveFilter, PassesTheChannelAndStopsItsNeighbours) {
  // A block of whole periods: the circular filter sees each tone as endless.
  const int n = 800;
  // 800 samples at 8 MHz hold whole periods only for multiples of 10 kHz: 200 kHz makes 20
  // periods. Another tone would jump at the wrap.
  for (const double f : {200e3, -500e3, 2e6, -3e6}) {
    std::vector<CJComplex> z(n);
    for (int i = 0; i < n; ++i) {
      const double ph = 2.0 * std::numbers::pi * f * i / kBTReceiveFilterRate;
      z[i] = {static_cast<float>(std::cos(ph)), static_cast<float>(std::sin(ph))};
    }
    std::vector<CJComplex> in = z;
    CJBTReceiveFilter::ApplyInPlace(z.data(), n);
    const double gain = FilterMagnitude(CJBTReceiveFilter::Taps(), f / kBTReceiveFilterRate);
    // Input and output are compared at the same index, so the filter must add no delay: one sample
    // would turn the 200 kHz tone by 9 degrees.
    for (int i = 0; i < n; i += 97) {
      EXPECT_NEAR(z[i].re, gain * in[i].re, 1e-5) << f << " " << i;
      EXPECT_NEAR(z[i].im, gain * in[i].im, 1e-5) << f << " " << i;
    }
  }
}

TEST(CJBTReceiveFilter, RefusesBadInput) {
  std::vector<CJComplex> z(4);
  const std::string trail = "CJBTReceiveFilter::ApplyInPlace\n";
  const ExpectedError cases[] = {
      {"null", [] { CJBTReceiveFilter::ApplyInPlace(nullptr, 4); }, 0,
       "Null pointer to input data.", trail},
      {"no points", [&] { CJBTReceiveFilter::ApplyInPlace(z.data(), 0); }, 0,
       "Invalid number of input points.", trail},
  };
  ExpectErrors(cases);
}
