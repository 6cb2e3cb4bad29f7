/*
 * Runs the spectral carrier estimator on blocks whose answer is known: a pure tone, flat noise,
 * and blocks shorter or barely longer than its window. The measuring tests fill an array, hand the
 * estimator a pointer to it, call Compute and then read the results. The last test checks the
 * message and trail of the refusals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJSpectralCarrierEstimation.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"

TEST(CJSpectralCarrierEstimation, FindsAToneWithinAQuarterOfTheFrequencyStep) {
  const double fs = 1e6;
  const int n = 20000;
  std::vector<CJComplex> z(n);
  for (int i = 0; i < n; ++i) {
    const double ph = 2.0 * std::numbers::pi * 100e3 * i / fs;
    z[i] = {static_cast<float>(std::cos(ph)), static_cast<float>(std::sin(ph))};
  }
  CJCArrayTD in;
  in.Set(z.data(), n, fs, 0.0);
  in.SetCenterFreq(2.4e9);
  CJSpectralCarrierEstimation est;
  est.SetInput(&in);
  est.Compute();
  // Gaussian window of round(2.281 * 400) points, padded four times beyond its power of two.
  EXPECT_EQ(est.GetFFTLength(), 4096);
  EXPECT_EQ(est.GetNumAverages(), 100);
  EXPECT_DOUBLE_EQ(est.GetFrequencyStep(), fs / 4096);
  // The tone lies at 100e3 / 244.14 = 409.6 frequency steps, so the nearest bin alone would be 0.4
  // of a step off and miss this limit. The array's centre frequency is added to the tone: 2.4e9 +
  // 100e3.
  EXPECT_NEAR(est.GetCarrierFrequency(), 2.4001e9, est.GetFrequencyStep() / 4);
  // Only the window's main lobe is occupied: a few resolution bandwidths at most.
  EXPECT_GT(est.GetOccupiedBandwidth(), 0.0);
  EXPECT_LT(est.GetOccupiedBandwidth(), 4 * est.GetActualRBW());
}

TEST(CJSpectralCarrierEstimation, FlatNoiseOccupiesItsPercentageOfTheBand) {
  const double fs = 400e3;
  const int n = 100000;
  std::vector<CJComplex> z(n, CJComplex{});
  AwgnSource noise(7);
  for (CJComplex& s : z) s = noise.Next(1.0);
  CJCArrayTD in;
  in.Set(z.data(), n, fs, 0.0);
  CJSpectralCarrierEstimation est;
  est.SetInput(&in);
  est.Compute();
  // 392e3 is 98 % of the 400 kHz band. The tolerance of 7.84 kHz ends just short of 400 kHz, so
  // reporting the whole band would fail.
  EXPECT_NEAR(est.GetOccupiedBandwidth(), 392e3, 0.02 * 392e3);
  EXPECT_NEAR(est.GetCenterOffset(), 0.0, 2e3);
}

TEST(CJSpectralCarrierEstimation, ShortBlocksShrinkTheWindow) {
  const std::vector<CJComplex> z(3, CJComplex{1.0F, 0.0F});
  CJCArrayTD in;
  in.Set(z.data(), 3, 1e6, 0.0);
  CJSpectralCarrierEstimation est;
  est.SetInput(&in);
  est.Compute();
  // Three points round up to 4, and padding four times gives 16.
  EXPECT_EQ(est.GetFFTLength(), 16);
  EXPECT_EQ(est.GetNumAverages(), 1);

  // Slightly longer than the window: one segment per hop of one sample.
  std::vector<CJComplex> y(1000, CJComplex{1.0F, 0.0F});
  // The estimator was given the address of this array, so refilling it is enough for the next
  // Compute.
  in.Set(y.data(), 1000, 1e6, 0.0);
  est.Compute();
  EXPECT_EQ(est.GetNumAverages(), 1000 - 912 + 1);
}

TEST(CJSpectralCarrierEstimation, RefusesBadInput) {
  const std::string trail = "CJSpectralCarrierEstimation::Compute\n";
  const std::vector<CJComplex> z(16, CJComplex{1.0F, 0.0F});
  CJCArrayTD noRate;
  noRate.Set(z.data(), 16);
  CJCArrayTD good;
  good.Set(z.data(), 16, 1e6, 0.0);
  CJSpectralCarrierEstimation est;
  // The cases share one estimator, and the first needs it before any SetInput, so their order
  // matters.
  const ExpectedError cases[] = {
      {"no input", [&] { est.Compute(); }, 0, "Null pointer to input data.", trail},
      {"no rate",
       [&] {
         est.SetInput(&noRate);
         est.Compute();
       },
       0, "Invalid sample rate.", trail},
      {"rbw",
       [&] {
         est.SetInput(&good);
         est.SetAutoRBW(false);
         est.SetRBW(0.0);
         est.Compute();
       },
       0, "Invalid resolution bandwidth.",
       "CJSpectralCarrierEstimation::ComputeAvgSpectrum\nCJSpectralCarrierEstimation::Compute\n"},
      {"window", [&] { est.MakeWindow(0); }, 0, "Invalid number of points for the window function.",
       "CJSpectralCarrierEstimation::MakeWindow\n"},
  };
  ExpectErrors(cases);
  EXPECT_EQ(est.GetCarrierFrequency(), 0.0);
}
