#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

#include "demod/ofdm/CJWLANaDecimBy2.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr double kInputRate = 40.0e6;

// n samples of e^(j 2 pi f t) at 40 MS/s from 1.5 ms, centred on 2.4 GHz with 30 MHz bandwidth.
void FillTone(CJCArrayTD& block, double freqHz, int n) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * std::numbers::pi * freqHz * k / kInputRate;
    samples[static_cast<std::size_t>(k)].Set(std::cos(angle), std::sin(angle));
  }
  block.Set(samples.data(), n, kInputRate, 1.5e-3);
  block.SetCenterFreq(2.4e9);
  block.SetBandwidth(30.0e6);
}

}  // namespace

TEST(CJWLANaDecimBy2, TapsAreTheSymmetricTable) {
  const auto taps = CJWLANaDecimBy2::GetTaps();
  for (int k = 0; k < 25; ++k)
    EXPECT_EQ(taps[static_cast<std::size_t>(k)], taps[static_cast<std::size_t>(50 - k)]);
  EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.00006, 1e-6);
  EXPECT_FLOAT_EQ(taps[25], 0.5060353f);
}

// In-band tones pass unchanged at the new rate (the filter is flat to 8.3 MHz within 0.005 dB);
// tones that would fold into the channel are stopped (more than 60 dB above 12 MHz).
TEST(CJWLANaDecimBy2, PassesTheChannelAndStopsWhatWouldFoldIntoIt) {
  struct Case {
    double freqHz;
    double maxGaindB;
    double minGaindB;
  };
  const Case cases[] = {{5.0e6, 0.01, -0.01},
                        {-8.0e6, 0.01, -0.01},
                        {0.0, 0.01, -0.01},
                        {14.0e6, -60.0, -200.0},
                        {-16.0e6, -60.0, -200.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freqHz);
    CJCArrayTD block;
    FillTone(block, c.freqHz, 4000);
    CJWLANaDecimBy2 decim;
    decim.SetInput(&block);
    decim.Compute();
    const CJCArrayTD& out = decim.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), 2000);
    EXPECT_DOUBLE_EQ(out.GetSampleRate(), 20.0e6);
    EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), 1.5e-3);
    EXPECT_DOUBLE_EQ(out.GetCenterFreq(), 2.4e9);
    EXPECT_DOUBLE_EQ(out.GetBandwidth(), 0.82 * 20.0e6);
    // The gain and the phase of the tone at output k, which lies on input sample 2k.
    std::complex<double> gain;
    for (int k = 0; k < out.GetNumPoints(); ++k) {
      const CJComplex& y = out.GetData()[k];
      gain += std::complex<double>(y.re, y.im) *
              std::polar(1.0, -2.0 * std::numbers::pi * c.freqHz * 2 * k / kInputRate);
    }
    gain /= out.GetNumPoints();
    const double gaindB = 20.0 * std::log10(std::abs(gain) + 1e-12);
    EXPECT_LE(gaindB, c.maxGaindB);
    EXPECT_GE(gaindB, c.minGaindB);
    if (c.maxGaindB > 0.0) {
      EXPECT_NEAR(std::arg(gain), 0.0, 1e-4);
    }
  }
}

TEST(CJWLANaDecimBy2, OddCountsAndNarrowBlocks) {
  CJCArrayTD block;
  FillTone(block, 1.0e6, 7);
  block.SetBandwidth(10.0e6);
  CJWLANaDecimBy2 decim;
  decim.SetInput(&block);
  decim.Compute();
  EXPECT_EQ(decim.GetOutput().GetNumPoints(), 3);
  EXPECT_DOUBLE_EQ(decim.GetOutput().GetBandwidth(), 10.0e6);
  CJCArrayTD single;
  FillTone(single, 1.0e6, 1);
  decim.SetInput(&single);
  decim.Compute();
  EXPECT_EQ(decim.GetOutput().GetNumPoints(), 0);
  EXPECT_DOUBLE_EQ(decim.GetOutput().GetSampleRate(), 20.0e6);
}

TEST(CJWLANaDecimBy2, BadInputIsRefused) {
  const std::string trail = "CJWLANaDecimBy2::Compute\n";
  const CJCArrayTD empty;
  CJCArrayTD noRate;
  FillTone(noRate, 0.0, 8);
  noRate.SetSampleRate(0.0);
  const ExpectedError cases[] = {
      {"no block", [] { CJWLANaDecimBy2().Compute(); }, 0, "Null pointer to input data.", trail},
      {"empty",
       [&] {
         CJWLANaDecimBy2 d;
         d.SetInput(&empty);
         d.Compute();
       },
       0, "Null pointer to input data.", trail},
      {"rate",
       [&] {
         CJWLANaDecimBy2 d;
         d.SetInput(&noRate);
         d.Compute();
       },
       0, "Invalid input sample rate.", trail},
  };
  ExpectErrors(cases);
}
