#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/CJBTClockDetect.h"
#include "demod/singlecarrier/CJBTDemodHeader.h"
#include "demod/singlecarrier/CJFSKClockDetect.h"
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"
#include "demod/singlecarrier/CJFSKDemod.h"
#include "demod/singlecarrier/CJFSKFreqOffsetRemove.h"
#include "demod/singlecarrier/CJFSKResample.h"
#include "dsp/CJSymbol.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"
#include "support/FskSignals.h"

namespace {

constexpr int kFskClockOversample = 8;

// The frequency signal the receivers search: a burst received from skipSamples on (so that the
// symbol boundaries fall anywhere), turned into frequency and freed of its mean.
void FrequencySignal(const FskSettings& settings, const FskSignal& sig, int skipSamples, CJFArrayTD& freq) {
  CJCArrayTD iq;
  iq.Set(sig.samples.data() + skipSamples, static_cast<int>(sig.samples.size()) - skipSamples,
         settings.sampleRateHz, 0.0);
  CJFSKConvertToFrequency conv;
  conv.SetInput(&iq);
  conv.SetSymbolRate(settings.symbolRateHz);
  conv.Compute();
  CJFSKFreqOffsetRemove offset;
  offset.SetInput(&conv.GetOutput());
  offset.Compute();
  freq.Set(&offset.GetOutput());
}

// Decisions that differ from the symbols sent, leaving out the first and last symbol of the burst
// and the decisions before the signal (the resampler treats the block as periodic). Resampled
// symbol k lies at k / rate - timing from the first sample of the frequency signal; decision j is
// symbol firstSymbol + j.
struct DecisionCheck {
  int compared = 0;
  int wrong = 0;
};

DecisionCheck CompareWithSent(const FskSettings& settings, const FskSignal& sig, int skipSamples,
                              double rateHz, double timingSec, const CJCArrayTD& ideal,
                              int firstSymbol) {
  DecisionCheck check;
  for (int j = 0; j < ideal.GetNumPoints(); ++j) {
    const double t = (firstSymbol + j) / rateHz - timingSec + skipSamples / settings.sampleRateHz;
    const auto sent = static_cast<int>(std::floor(t * settings.symbolRateHz));
    if (sent < 1 || sent >= settings.numSymbols - 1) continue;
    ++check.compared;
    check.wrong += std::abs(ideal.GetData()[j].re - sig.levelValues[sent]) > 1e-3F;
  }
  return check;
}

void ResampleAtClock(const CJFArrayTD& freq, double rateHz, double timingSec,
                     CJFSKResample& resample) {
  resample.SetOversample(kFskClockOversample);
  resample.SetSymbolRate(rateHz);
  resample.SetTimeDelay(timingSec);
  resample.SetInput(&freq);
  resample.Compute();
}

// Resamples at the detected clock and decides every symbol.
DecisionCheck DecideAtClock(const FskSettings& settings, const FskSignal& sig, const CJFArrayTD& freq,
                            int skipSamples, double rateHz, double timingSec, int symbolType) {
  CJFSKResample resample;
  ResampleAtClock(freq, rateHz, timingSec, resample);
  CJFSKDemod demod;
  demod.SetInput(&resample.GetOutput());
  demod.SetOversample(kFskClockOversample);
  demod.SetSymbolType(symbolType);
  demod.Compute();
  EXPECT_TRUE(demod.IsValid());
  // Gaussian pulses of neighbouring symbols overlap, so GFSK symbols fall short of the deviation.
  if (settings.gaussianBT == 0.0) {
    EXPECT_NEAR(demod.GetFrequencyDeviation(), settings.deviationHz, 0.05 * settings.deviationHz);
  }
  return CompareWithSent(settings, sig, skipSamples, rateHz, timingSec, demod.GetIdealSymbols(), 0);
}

}  // namespace

// The clock comes within 0.1 % of the sent rate at 25 dB SNR per sample, and at that clock every
// decision but the first and last matches the symbol sent.
TEST(CJFSKClockDetect, ClockAndResamplingRecoverTheSentSymbols) {
  struct Case {
    int levels;
    int symbolType;
    double symbolRateHz;
    double deviationHz;
    int skipSamples;
  };
  const Case cases[] = {
      {2, SYMBOL_FSK2, 100e3, 50e3, 0}, {2, SYMBOL_FSK2, 87.3e3, 40e3, 7},
      {4, SYMBOL_FSK4, 100e3, 70e3, 3}, {4, SYMBOL_FSK4, 123.4e3, 90e3, 5},
      {8, SYMBOL_FSK8, 100e3, 70e3, 6}, {8, SYMBOL_FSK8, 76.5e3, 70e3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + " levels at " + std::to_string(c.symbolRateHz));
    FskSettings settings;
    settings.levels = c.levels;
    settings.symbolRateHz = c.symbolRateHz;
    settings.deviationHz = c.deviationHz;
    settings.carrierOffsetHz = 6000.0;
    settings.snrDb = 25.0;
    settings.numSymbols = 300;
    settings.seed = static_cast<std::uint32_t>(c.levels * 10 + c.skipSamples);
    const FskSignal sig = MakeFsk(settings);
    CJFArrayTD freq;
    FrequencySignal(settings, sig, c.skipSamples, freq);

    CJFSKClockDetect clock;
    clock.SetUseConstraints(true);
    clock.SetMinFrequency(0.98 * c.symbolRateHz);
    clock.SetMaxFrequency(1.02 * c.symbolRateHz);
    clock.SetInput(&freq);
    clock.Compute();
    ASSERT_TRUE(clock.IsFound());
    EXPECT_NEAR(clock.GetSymbolRate(), c.symbolRateHz, 1e-3 * c.symbolRateHz);

    const DecisionCheck check = DecideAtClock(settings, sig, freq, c.skipSamples, clock.GetSymbolRate(),
                                              clock.GetTimingOffset(), c.symbolType);
    EXPECT_GE(check.compared, settings.numSymbols - 4);
    EXPECT_EQ(check.wrong, 0);
  }
}

TEST(CJFSKClockDetect, SpectrumRunsFromDCToHalfTheSampleRate) {
  FskSettings settings;
  settings.numSymbols = 400;  // 4000 samples: transforms of 4096 points
  const FskSignal sig = MakeFsk(settings);
  CJFArrayTD freq;
  FrequencySignal(settings, sig, 0, freq);
  CJFSKClockDetect clock;
  clock.SetInput(&freq);
  clock.Compute();
  EXPECT_TRUE(clock.IsFound());
  EXPECT_NEAR(clock.GetSymbolRate(), settings.symbolRateHz, 1e-3 * settings.symbolRateHz);
  const CJCArrayFD& spectrum = clock.GetClockSpectrum();
  ASSERT_EQ(spectrum.GetNumPoints(), 2049);
  EXPECT_EQ(spectrum.GetStartFreq(), 0.0);
  EXPECT_DOUBLE_EQ(spectrum.GetFreqStep(), 1e6 / 4096);
  // Scaled to mean 1, the squared signal has DC 1.
  EXPECT_NEAR(spectrum.GetData()[0].re, 1.0F, 1e-4F);
}

// Outside the constraints no line stands out; an unmodulated carrier has no line at all.
TEST(CJFSKClockDetect, FindsNoClockWhereThereIsNone) {
  FskSettings settings;
  settings.snrDb = 25.0;
  const FskSignal sig = MakeFsk(settings);
  CJFArrayTD freq;
  FrequencySignal(settings, sig, 0, freq);
  CJFSKClockDetect clock;
  clock.SetUseConstraints(true);
  clock.SetMinFrequency(10e3);
  clock.SetMaxFrequency(20e3);
  clock.SetInput(&freq);
  clock.Compute();
  EXPECT_FALSE(clock.IsFound());
  EXPECT_EQ(clock.GetSymbolRate(), 0.0);

  const std::vector<float> zeros(1000, 0.0F);
  CJFArrayTD flat;
  flat.Set(zeros.data(), 1000, 1e6, 0.0);
  clock.SetUseConstraints(false);
  clock.SetInput(&flat);
  clock.Compute();
  EXPECT_FALSE(clock.IsFound());
  EXPECT_EQ(clock.GetSymbolRate(), 0.0);
}

// A squared signal 20 + a cos(wt) + cos(2wt) in white noise: the second harmonic is the stronger
// line (about 100 times the noise per bin); the fundamental wins only while its ratio to the noise
// around it exceeds half the harmonic's.
TEST(CJFSKClockDetect, PrefersAFundamentalOfAtLeastHalfTheHarmonicsStrength) {
  constexpr int n = 4096;
  constexpr double fs = 1e6;
  const double rateHz = 400 * fs / n;  // on a bin, like its harmonic
  struct Case {
    double fundamental;
    double expectedHz;
  };
  for (const Case c : {Case{0.9, rateHz}, Case{0.4, 2.0 * rateHz}}) {
    AwgnSource noise(5);
    std::vector<float> f(n);
    for (int i = 0; i < n; ++i) {
      const double w = 2.0 * std::numbers::pi * rateHz * i / fs;
      const double square =
          20.0 + c.fundamental * std::cos(w) + std::cos(2.0 * w) + noise.Next(20.48).re;
      f[i] = static_cast<float>(1e3 * std::sqrt(std::max(square, 0.0)));
    }
    CJFArrayTD in;
    in.Set(f.data(), n, fs, 0.0);
    CJFSKClockDetect clock;
    clock.SetUseConstraints(true);
    clock.SetMinFrequency(50e3);
    clock.SetMaxFrequency(250e3);
    clock.SetInput(&in);
    clock.Compute();
    ASSERT_TRUE(clock.IsFound()) << c.fundamental;
    EXPECT_NEAR(clock.GetSymbolRate(), c.expectedHz, fs / n / 4) << c.fundamental;
    // Both lines peak at t = 0: the timing is a whole period.
    EXPECT_NEAR(std::remainder(clock.GetTimingOffset() * c.expectedHz, 1.0), 0.0, 0.03);
  }
}

TEST(CJFSKClockDetect, RefusesBadConstraintsAndInput) {
  const std::vector<float> f(64, 1.0F);
  CJFArrayTD in;
  in.Set(f.data(), 64, 1e6, 0.0);
  CJFArrayTD single;
  single.Set(f.data(), 1, 1e6, 0.0);
  const auto run = [](const CJFArrayTD* signal, bool constrained, double lo, double hi) {
    return [=] {
      CJFSKClockDetect d;
      if (signal != nullptr) d.SetInput(signal);
      d.SetUseConstraints(constrained);
      d.SetMinFrequency(lo);
      d.SetMaxFrequency(hi);
      d.Compute();
    };
  };
  const std::string trail = "CJFSKClockDetect::Compute\n";
  const std::string badLimits = "Invalid frequency constraints for FSK clock detection.";
  const ExpectedError cases[] = {
      {"min equals max", run(&in, true, 1e5, 1e5), 0, badLimits, trail},
      {"negative min", run(&in, true, -1.0, 1e5), 0, badLimits, trail},
      {"zero max", run(&in, true, 0.0, 0.0), 0, badLimits, trail},
      {"no input", run(nullptr, false, 0, 0), 0, "Null pointer to input data.", trail},
      {"min at fs / 2", run(&in, true, 5e5, 6e5), 0, "Invalid number of input points.", trail},
      {"one point", run(&single, false, 0, 0), 0, "Invalid number of input points.", trail},
      {"null signal", [] { CJFSKClockDetect().SetInput(nullptr); }, 0,
       "Null pointer to input data.", "CJFSKClockDetect::SetInput\n"},
  };
  ExpectErrors(cases);
}

// Bluetooth: 1 Msym/s GFSK (BT 0.5, modulation index 0.32) at 8 MHz; the clock comes within
// 0.1 % and puts the FSK-2 decisions, of the whole burst and of its header run, on the symbols
// sent.
TEST(CJBTClockDetect, FindsTheBluetoothClock) {
  struct Case {
    double symbolRateHz;
    double snrDb;
    int skipSamples;
    int minHeaderRun;  // symbols
  };
  // At 20 dB noise soon pulls a lone symbol, whose Gaussian pulse falls short of the deviation,
  // below the header range, which ends the run.
  for (const Case c :
       {Case{1e6, 25.0, 0, 390}, Case{1e6, 20.0, 3, 3}, Case{0.99e6, 25.0, 5, 100}}) {
    SCOPED_TRACE(std::to_string(c.symbolRateHz) + " " + std::to_string(c.skipSamples));
    FskSettings settings;
    settings.sampleRateHz = 8e6;
    settings.symbolRateHz = c.symbolRateHz;
    settings.deviationHz = 160e3;
    settings.gaussianBT = 0.5;
    settings.carrierOffsetHz = -20e3;
    settings.snrDb = c.snrDb;
    settings.numSymbols = 400;
    settings.seed = static_cast<std::uint32_t>(c.skipSamples + 7);
    const FskSignal sig = MakeFsk(settings);
    CJFArrayTD freq;
    FrequencySignal(settings, sig, c.skipSamples, freq);
    CJBTClockDetect clock;
    clock.SetInput(&freq);
    clock.Compute();
    ASSERT_TRUE(clock.IsFound());
    EXPECT_NEAR(clock.GetSymbolRate(), c.symbolRateHz, 1e-3 * c.symbolRateHz);
    const DecisionCheck check = DecideAtClock(settings, sig, freq, c.skipSamples, clock.GetSymbolRate(),
                                              clock.GetTimingOffset(), SYMBOL_FSK2);
    EXPECT_GE(check.compared, settings.numSymbols - 4);
    EXPECT_EQ(check.wrong, 0);

    CJFSKResample resample;
    ResampleAtClock(freq, clock.GetSymbolRate(), clock.GetTimingOffset(), resample);
    CJBTDemodHeader header;
    header.SetInput(&resample.GetOutput());
    header.SetOversample(kFskClockOversample);
    header.Compute();
    EXPECT_TRUE(header.IsValid());
    EXPECT_EQ(header.GetSymbolType(), SYMBOL_FSK2);
    const DecisionCheck headerCheck =
        CompareWithSent(settings, sig, c.skipSamples, clock.GetSymbolRate(), clock.GetTimingOffset(),
                        header.GetIdealSymbols(), header.GetFirstSymbol());
    EXPECT_GE(headerCheck.compared, c.minHeaderRun);
    EXPECT_EQ(headerCheck.wrong, 0);
  }
}

TEST(CJBTClockDetect, RefusesBadInputAndReportsNoClockWithoutSignal) {
  const std::vector<float> f(64, 0.0F);
  CJFArrayTD slow;
  slow.Set(f.data(), 64, 2.1e6, 0.0);
  CJFArrayTD flat;
  flat.Set(f.data(), 64, 8e6, 0.0);
  const auto run = [](const CJFArrayTD* signal) {
    return [signal] {
      CJBTClockDetect d;
      if (signal != nullptr) d.SetInput(signal);
      d.Compute();
    };
  };
  const std::string trail = "CJBTClockDetect::Compute\n";
  const ExpectedError cases[] = {
      {"no input", run(nullptr), 0, "Null pointer to input data.", trail},
      {"band above fs / 2", run(&slow), 0, "Invalid sample rate.", trail},
      {"null signal", [] { CJBTClockDetect().SetInput(nullptr); }, 0, "Null pointer to input data.",
       "CJBTClockDetect::SetInput\n"},
  };
  ExpectErrors(cases);
  CJBTClockDetect clock;
  clock.SetInput(&flat);
  clock.Compute();
  EXPECT_FALSE(clock.IsFound());
}

// A 10 kHz sinusoid resampled to oversample x symbol rate: up to the input rate directly, below
// it through a higher multiple and the decimator. Sample m lies at m / rate - delay.
TEST(CJFSKResample, ResamplesToOversampleTimesTheSymbolRate) {
  struct Case {
    double symbolRateHz;
    double delaySec;
    double outputRateHz;
  };
  constexpr double fs = 1e6;
  constexpr int n = 2000;
  constexpr double toneHz = 10e3;
  std::vector<float> f(n);
  for (int i = 0; i < n; ++i) {
    f[i] = static_cast<float>(5e4 * std::sin(2.0 * std::numbers::pi * toneHz * i / fs));
  }
  CJFArrayTD in;
  in.Set(f.data(), n, fs, 0.0);
  for (const Case c : {Case{100e3, 0.0, 800e3}, Case{200e3, 0.0, 1.6e6}, Case{100e3, 3.3e-6, 800e3},
                       Case{37e3, -2e-6, 296e3}}) {
    SCOPED_TRACE(c.symbolRateHz);
    CJFSKResample resample;
    resample.SetOversample(kFskClockOversample);
    resample.SetSymbolRate(c.symbolRateHz);
    resample.SetTimeDelay(c.delaySec);
    resample.SetInput(&in);
    resample.Compute();
    const CJFArrayTD& out = resample.GetOutput();
    EXPECT_NEAR(out.GetSampleRate(), c.outputRateHz, 1e-6);
    EXPECT_EQ(out.GetTimeOrigin(), 0.0);
    const int expectedCount = static_cast<int>(c.outputRateHz * (n / fs - std::abs(c.delaySec)));
    EXPECT_NEAR(out.GetNumPoints(), expectedCount, 3);
    double worst = 0.0;
    for (int m = 20; m < out.GetNumPoints() - 20; ++m) {
      const double t = m / c.outputRateHz - c.delaySec;
      const double expected = 5e4 * std::sin(2.0 * std::numbers::pi * toneHz * t);
      worst = std::max(worst, std::abs(out.GetData()[m] - expected));
    }
    EXPECT_LT(worst, 5.0);
  }
}

TEST(CJFSKResample, RefusesBadSettings) {
  const std::vector<float> f(64, 1.0F);
  CJFArrayTD in;
  in.Set(f.data(), 64, 1e6, 0.0);
  const auto run = [&in](bool withInput, int oversample, double rateHz) {
    return [&in, withInput, oversample, rateHz] {
      CJFSKResample r;
      if (withInput) r.SetInput(&in);
      r.SetOversample(oversample);
      r.SetSymbolRate(rateHz);
      r.Compute();
    };
  };
  const std::string trail = "CJFSKResample::Compute\n";
  const ExpectedError cases[] = {
      {"no input", run(false, 8, 1e5), 0, "Null pointer to input data.", trail},
      {"oversample", run(true, 0, 1e5), 0, "Invalid oversample rate.", trail},
      {"symbol rate", run(true, 8, 0.0), 0, "Invalid symbol rate.", trail},
      {"null signal", [] { CJFSKResample().SetInput(nullptr); }, 0, "Null pointer to input data.",
       "CJFSKResample::SetInput\n"},
  };
  ExpectErrors(cases);
}
