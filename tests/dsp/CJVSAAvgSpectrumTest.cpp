#include "dsp/CJVSAAvgSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJFFT.h"
#include "dsp/CJMeasResultsSet.h"
#include "SpectrumTestBlocks.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr double kVSAAvgSpectrumFs = 1e6;
constexpr int kNumPoints = 1 << 17;
constexpr double kBandHz = 2e5;
constexpr double kSignalW = 0.01;  // |x|^2 = 1
constexpr double kCarrierToNoisedB = 40.0;

// Band-limited noise: kNumPoints points whose FFT is flat with random phases over kBandHz around
// the centre, power kSignalW, plus (withFloor) white noise kCarrierToNoisedB below it in density;
// scaled by amplitude.
std::vector<CJComplex> BandLimitedNoise(double amplitude = 1.0, bool withFloor = true) {
  std::mt19937 engine(11);
  std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
  const int halfBand = static_cast<int>(kBandHz / 2.0 / (kVSAAvgSpectrumFs / kNumPoints));
  const int numBins = 2 * halfBand;
  // Parseval with the scaled inverse: mean |x|^2 = numBins a^2 / N^2.
  const double a = kNumPoints / std::sqrt(static_cast<double>(numBins));
  std::vector<CJComplex> bins(kNumPoints);
  for (int k = -halfBand; k < halfBand; ++k) {
    const double p = phase(engine);
    bins[static_cast<std::size_t>((k + kNumPoints) % kNumPoints)].Set(a * std::cos(p),
                                                                      a * std::sin(p));
  }
  CJFFT fft;
  fft.Compute(bins.data(), kNumPoints, CJFFT::Type::Inverse);
  // Noise density (2 sigma^2 / 100) / fs equal to the signal's kSignalW / kBandHz, 40 dB down.
  const double sigma =
      std::sqrt(100.0 * kSignalW / kBandHz * kVSAAvgSpectrumFs * std::pow(10.0, -kCarrierToNoisedB / 10.0) / 2.0);
  std::normal_distribution<double> noise(0.0, withFloor ? sigma : 0.0);
  std::vector<CJComplex> points(kNumPoints);
  for (int i = 0; i < kNumPoints; ++i) {
    const CJComplex s = fft.GetOutputData()[i];
    points[static_cast<std::size_t>(i)].Set(amplitude * (s.re + noise(engine)),
                                            amplitude * (s.im + noise(engine)));
  }
  return points;
}

// A spectrum of n points at 1 kHz steps from -500 kHz with W values from value(i), noise
// bandwidth 1 kHz, installed as the averaged spectrum.
template <typename Value>
void SetSpectrum(CJVSAAvgSpectrum& vsa, int n, Value value) {
  std::vector<float> points;
  for (int i = 0; i < n; ++i) points.push_back(value(i));
  vsa.avgSpectrum = std::make_unique<CJFArrayFD>();
  vsa.avgSpectrum->Set(points.data(), n, -5e5, 1e3);
  vsa.avgSpectrum->SetNoiseBW(1e3);
}

void ExpectNoNaN(const CJVSAAvgSpectrum& vsa) {
  for (const double v :
       {double(vsa.carrierToNoise), double(vsa.carrierToNoiseDensity), double(vsa.carrierPowerW),
        double(vsa.carrierPower), vsa.occupiedBW, vsa.occupiedBWCenterFreq, double(vsa.signalLevel),
        double(vsa.noiseLevel)}) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(CJVSAAvgSpectrum, MeasuresBandLimitedNoiseByEachMethod) {
  const auto block = MakeBlock(BandLimitedNoise(), kVSAAvgSpectrumFs, 1e8);
  const double noiseDensity = kSignalW / kBandHz * std::pow(10.0, -kCarrierToNoisedB / 10.0);
  struct Case {
    int method;
    double bandwidthHz;
    double carrierW;
  };
  // The 3 dB band is the whole band; the integrated-power bands leave 1 % of the power on either
  // side; the whole-span method also counts the floor outside the band.
  const Case cases[] = {
      {CJVSAAvgSpectrum::kBWMethodDBDown, kBandHz, kSignalW},
      {CJVSAAvgSpectrum::kBWMethodIntegPowerFlatTop, 0.98 * kBandHz, kSignalW},
      {CJVSAAvgSpectrum::kBWMethodIntegPower, 0.98 * kBandHz,
       kSignalW + noiseDensity * (kVSAAvgSpectrumFs - kBandHz)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    CJVSAAvgSpectrum vsa;
    vsa.input = block.get();
    vsa.bwMethod = c.method;
    vsa.Compute();
    ASSERT_TRUE(vsa.valid);
    EXPECT_NEAR(vsa.carrierToNoise, kCarrierToNoisedB, 0.3);
    EXPECT_NEAR(vsa.noiseLevel / (noiseDensity * vsa.noiseBW), 1.0, 0.05);
    EXPECT_NEAR(vsa.signalLevel / ((kSignalW / kBandHz + noiseDensity) * vsa.noiseBW), 1.0, 0.05);
    // The band's edges are as sharp as the RBW makes them.
    EXPECT_NEAR(vsa.occupiedBW, c.bandwidthHz, vsa.rbw);
    EXPECT_NEAR(vsa.occupiedBWCenterFreq, 1e8, 1000.0);
    EXPECT_NEAR(vsa.carrierPower, 10.0 * std::log10(c.carrierW) + 30.0, 0.1);
    EXPECT_NEAR(vsa.carrierToNoiseDensity, 10.0 * std::log10(vsa.carrierPowerW / noiseDensity),
                0.3);
    const CJSpectrumMeasResults results = vsa.GetResults();
    EXPECT_TRUE(results.valid);
    EXPECT_EQ(results.cnRatiodB, vsa.carrierToNoise);
    EXPECT_EQ(results.cnoRatiodBHz, vsa.carrierToNoiseDensity);
    EXPECT_EQ(results.carrierPowerdBm, vsa.carrierPower);
    EXPECT_EQ(results.occupiedBWHz, vsa.occupiedBW);
  }
}

TEST(CJVSAAvgSpectrum, NoBandOrNoFloorLeavesResultsInvalid) {
  struct Case {
    const char* name;
    std::vector<CJComplex> points;
  };
  // At 1e-16 the window's leakage far outside the band underflows to exactly 0 W.
  const Case cases[] = {{"all zero", std::vector<CJComplex>(kNumPoints)},
                        {"zero floor", BandLimitedNoise(1e-16, false)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = MakeBlock(c.points, kVSAAvgSpectrumFs);
    CJVSAAvgSpectrum vsa;
    vsa.input = block.get();
    vsa.Compute();
    ASSERT_EQ(vsa.noiseLevel, 0.0f);
    EXPECT_FALSE(vsa.valid);
    EXPECT_EQ(vsa.carrierToNoise, 0.0f);
    EXPECT_EQ(vsa.carrierToNoiseDensity, 0.0f);
    ExpectNoNaN(vsa);
  }
}

TEST(CJVSAAvgSpectrum, FlatBandOverFloorGivesLevels) {
  CJVSAAvgSpectrum vsa;
  SetSpectrum(vsa, 1000, [](int i) { return i >= 400 && i < 600 ? 1e-6f : 1e-10f; });
  ASSERT_TRUE(vsa.DoPowerMeas());
  EXPECT_FLOAT_EQ(vsa.noiseLevel, 1e-10f);
  EXPECT_NEAR(vsa.signalLevel / 1e-6f, 1.0, 0.01);
  EXPECT_NEAR(10.0 * std::log10(vsa.signalLevel / vsa.noiseLevel - 1.0), 40.0, 0.05);
  EXPECT_GE(vsa.peakIndex, 400);
  EXPECT_LT(vsa.peakIndex, 600);
}

TEST(CJVSAAvgSpectrum, IntegratedPowerMethodsOnARectangularBand) {
  // 100 points of 1e-6 W at 450 .. 549 over no floor, or a floor 30 dB down.
  const auto measure = [](float floor) {
    auto vsa = std::make_unique<CJVSAAvgSpectrum>();
    SetSpectrum(*vsa, 1000, [floor](int i) { return i >= 450 && i < 550 ? 1e-6f : floor; });
    EXPECT_TRUE(vsa->DoPowerMeas());
    return vsa;
  };
  const auto clean = measure(0.0f);
  // Each running sum reaches 1 % of the power exactly at the band's first and last point.
  ASSERT_TRUE(clean->DoBWMeasByIntegPower());
  EXPECT_NEAR(clean->occupiedBW, 99e3, 1.0);
  EXPECT_NEAR(clean->occupiedBWCenterFreq, -5e5 + 499.5e3, 1.0);
  EXPECT_NEAR(clean->carrierPowerW, 1e-4, 1e-10);
  ASSERT_TRUE(clean->DoBWMeasBydBDown());
  EXPECT_NEAR(clean->occupiedBW, 100e3, 1e3);
  EXPECT_NEAR(clean->carrierPowerW, 1e-4, 1e-10);

  // Inside the signal only the floor point next to the band on either side counts; over the whole
  // span all 900 floor points do.
  const auto floored = measure(1e-9f);
  ASSERT_TRUE(floored->DoBWMeasByIntegPowerFlatTop());
  EXPECT_NEAR(floored->occupiedBW, 99e3, 5.0);
  EXPECT_NEAR(floored->carrierPowerW, 1e-4 + 2e-9, 1e-10);
  ASSERT_TRUE(floored->DoBWMeasByIntegPower());
  EXPECT_NEAR(floored->carrierPowerW, 1e-4 + 900e-9, 1e-10);
}

TEST(CJVSAAvgSpectrum, MaxHoldKeepsABurstThatTheAverageDilutes) {
  constexpr int kLength = 912;  // automatic RBW at 1 MHz
  // 101 segments' worth of points: 100 averages start kLength apart; the burst fills the 38th.
  const auto block = MakeBlock(Tone(101 * kLength, 1e4, kVSAAvgSpectrumFs, 1.0, 37 * kLength, kLength), kVSAAvgSpectrumFs);
  CJVSAAvgSpectrum vsa;
  vsa.input = block.get();
  vsa.maxHoldOn = true;
  vsa.Compute();
  ASSERT_NE(vsa.maxHoldSpectrum, nullptr);
  const int index = static_cast<int>(std::lround((1e4 - vsa.startFreq) / vsa.freqStep));
  EXPECT_NEAR(dBm(vsa.maxHoldSpectrum->GetData()[index]), 10.0, 0.01);
  EXPECT_NEAR(dBm(vsa.avgSpectrum->GetData()[index]), -10.0, 0.01);
  EXPECT_EQ(vsa.maxHoldSpectrum->GetNumPoints(), vsa.numFreqs);
  // Without max hold the held spectrum is emptied.
  vsa.maxHoldOn = false;
  vsa.Compute();
  EXPECT_EQ(vsa.maxHoldSpectrum->GetNumPoints(), 0);
}

TEST(CJVSAAvgSpectrum, BandwidthWithin1HzOfZeroGivesFullSpan) {
  for (const bool isComplex : {true, false}) {
    const auto block = MakeBlock(Tone(5000, 1e4, kVSAAvgSpectrumFs), kVSAAvgSpectrumFs, 0.0, 0.5);
    block->SetIsComplex(isComplex);
    CJVSAAvgSpectrum vsa;
    vsa.input = block.get();
    vsa.Compute();
    EXPECT_DOUBLE_EQ(vsa.startFreq, -kVSAAvgSpectrumFs / 2.0);
    EXPECT_DOUBLE_EQ(vsa.stopFreq, kVSAAvgSpectrumFs / 2.0);
  }
}

TEST(CJVSAAvgSpectrum, Errors) {
  CJVSAAvgSpectrum vsa;
  CJVSAAvgSpectrum onePoint;
  SetSpectrum(onePoint, 1, [](int) { return 1.0f; });
  const ExpectedError cases[] = {
      {"no input", [&] { vsa.Compute(); }, 0, "Null pointer to input data.",
       "CJVSAAvgSpectrum::Compute\n"},
      {"no spectrum", [&] { vsa.DoPowerMeas(); }, 0, "Null pointer to average spectrum data.",
       "CJVSAAvgSpectrum::DoPowerMeas\n"},
      {"no spectrum, 3 dB", [&] { vsa.DoBWMeasBydBDown(); }, 0,
       "Null pointer to average spectrum data.", "CJVSAAvgSpectrum::DoBWMeasBydBDown\n"},
      {"no spectrum, flat top", [&] { vsa.DoBWMeasByIntegPowerFlatTop(); }, 0,
       "Null pointer to average spectrum data.", "CJVSAAvgSpectrum::DoBWMeasByIntegPowerFlatTop\n"},
      {"no spectrum, integrated", [&] { vsa.DoBWMeasByIntegPower(); }, 0,
       "Null pointer to average spectrum data.", "CJVSAAvgSpectrum::DoBWMeasByIntegPower\n"},
      {"one point", [&] { onePoint.DoPowerMeas(); }, 0, "Invalid number of input points.",
       "CJArrayMath::FindMin\nCJVSAAvgSpectrum::DoPowerMeas\n"},
  };
  ExpectErrors(cases);
  EXPECT_FALSE(vsa.valid);
  EXPECT_EQ(vsa.carrierPower, -200.0f);
}

TEST(CJVSAAvgSpectrum, ToneAtTheEndsOfAWholePeriodCountsOnce) {
  // Over the full span the first and the last point are one frequency, -fs/2 = +fs/2: a tone there
  // is split between the two ends, and its power must be counted once.
  constexpr double kToneFs = 1e7;
  const double expecteddBm = 10.0 * std::log10(0.5 * 0.5 / 100.0) + 30.0;  // 3.98 dBm
  const double frequencies[] = {kToneFs / 2.0, -kToneFs / 2.0, kToneFs / 2.0 - 1e4, 1.25e6};
  for (const double frequencyHz : frequencies) {
    const auto block = MakeBlock(Tone(65536, frequencyHz, kToneFs, 0.5), kToneFs);
    for (const int method :
         {CJVSAAvgSpectrum::kBWMethodIntegPowerFlatTop, CJVSAAvgSpectrum::kBWMethodIntegPower}) {
      SCOPED_TRACE(testing::Message() << frequencyHz << " Hz, method " << method);
      CJVSAAvgSpectrum vsa;
      vsa.input = block.get();
      vsa.bwMethod = method;
      vsa.Compute();
      ASSERT_TRUE(vsa.valid);
      EXPECT_NEAR(vsa.carrierPower, expecteddBm, 0.05);
      if (method == CJVSAAvgSpectrum::kBWMethodIntegPowerFlatTop) {
        // The band inside the signal is the window's lobe around the tone (about nine points),
        // wherever the tone lies in the period, never the span between the two ends.
        EXPECT_LT(vsa.occupiedBW, 12.0 * vsa.freqStep);
        const double offsetHz = std::remainder(vsa.occupiedBWCenterFreq - frequencyHz, kToneFs);
        EXPECT_NEAR(offsetHz, 0.0, vsa.freqStep);
      }
    }
  }
  // The 3 dB band of a tone at fs/2 reaches both ends, so it spans the whole period: its power too
  // counts the end frequency once.
  const auto block = MakeBlock(Tone(65536, kToneFs / 2.0, kToneFs, 0.5), kToneFs);
  CJVSAAvgSpectrum vsa;
  vsa.input = block.get();
  vsa.bwMethod = CJVSAAvgSpectrum::kBWMethodDBDown;
  vsa.Compute();
  EXPECT_NEAR(vsa.carrierPower, expecteddBm, 0.05);
}

}  // namespace
