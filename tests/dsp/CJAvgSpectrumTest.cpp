/*
 * Runs the averaged spectrum on synthetic blocks and checks its settings, frequency axis, levels,
 * error texts and output. Segment length is not set directly, so the helpers turn a wanted length
 * into a resolution bandwidth first. A test sets the input and the manual settings, calls Compute,
 * then reads back both the corrected settings and the output array. Settings stay in a spectrum
 * object between calls, which the error cases rely on. The noise test hands the same samples,
 * window and segments to scipy and compares the results bin by bin.
 */
#include "dsp/CJAvgSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJDSPWindow.h"
#include "SpectrumTestBlocks.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

constexpr double kAvgSpectrumFs = 1e6;
// Bandwidth of the expected window in units of sample rate over segment length: at 1 MHz, 912
// points give 2.281 * 1e6 / 912 = 2501.1 Hz.
constexpr double kShape8Factor = 2.281;

// RBW that makes the segment exactly numPoints long with the spectrum's window.
double RBWForLength(int numPoints) { return CJDSPWindow::CalcRBWFromNumPoints(kAvgSpectrumFs, numPoints, 8); }

// Manual settings: segments of length points, numAvgs of them, on the length FFT bins from -fs/2.
void SetFFTBinGrid(CJAvgSpectrum& spectrum, int length, int numAvgs) {
  spectrum.SetAutoRBWOn(false);
  spectrum.SetRBW(RBWForLength(length));
  spectrum.SetAutoNumAvgsOn(false);
  spectrum.SetNumAvgs(numAvgs);
  spectrum.SetAutoNumFreqsOn(false);
  spectrum.SetNumFreqs(length);
  spectrum.SetAutoFreqLimitsOn(false);
  // The stop lies one bin below fs/2 because both limits are grid points: with 1024 points the
  // span fs - fs/1024 divided by 1023 steps is exactly fs/1024.
  spectrum.SetFreqLimits(-kAvgSpectrumFs / 2.0, kAvgSpectrumFs / 2.0 - kAvgSpectrumFs / length);
}

TEST(CJAvgSpectrum, AutomaticSettingsFollowTheBlock) {
  struct Case {
    const char* name;
    int numPoints;
    bool isComplex;
    double bandwidthHz;
    double startHz, stopHz, rbwHz, windowRBWHz;
    int numFreqs, numAvgs;
  };
  // In the 1000-point case the hop (1000 - 912) / 100 truncates to 0, so the count becomes 1000 -
  // 912 + 1 = 89. A bandwidth of 200 kHz gives -100 to 100 kHz for complex data but 0 to 200 kHz
  // for real data.
  const Case cases[] = {
      {"100000 points", 100000, true, 0.0, -5e5, 5e5, 2500.0, kShape8Factor * kAvgSpectrumFs / 912, 1601, 100},
      {"1000 points: hop 0 gives N - L + 1 averages", 1000, true, 0.0, -5e5, 5e5, 2500.0,
       kShape8Factor * kAvgSpectrumFs / 912, 1601, 89},
      {"3 points: L = N and the RBW of 3 points", 3, true, 0.0, -5e5, 5e5, kShape8Factor * kAvgSpectrumFs / 3,
       kShape8Factor * kAvgSpectrumFs / 3, 5, 1},
      {"complex with a bandwidth", 100000, true, 2e5, -1e5, 1e5, 2500.0, kShape8Factor * kAvgSpectrumFs / 912,
       1601, 100},
      {"real without a bandwidth", 100000, false, 0.0, 0.0, 5e5, 2500.0, kShape8Factor * kAvgSpectrumFs / 912,
       1601, 100},
      {"real with a bandwidth", 100000, false, 2e5, 0.0, 2e5, 2500.0, kShape8Factor * kAvgSpectrumFs / 912,
       1601, 100},
  };
  const std::vector<CJComplex> noise = RandomComplex(100000, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block =
        MakeBlock({noise.begin(), noise.begin() + c.numPoints}, kAvgSpectrumFs, 0.0, c.bandwidthHz);
    // The samples stay complex; clearing the flag is what moves the automatic start from -fs/2 or
    // -bandwidth/2 to 0.
    block->SetIsComplex(c.isComplex);
    CJAvgSpectrum spectrum;
    spectrum.SetInput(block.get());
    spectrum.Compute();
    EXPECT_DOUBLE_EQ(spectrum.GetStartFreq(), c.startHz);
    EXPECT_DOUBLE_EQ(spectrum.GetStopFreq(), c.stopHz);
    // The setting and the window's bandwidth differ because a segment has a whole number of
    // points: 2500 Hz is asked for, 912 points deliver 2501.1 Hz.
    EXPECT_DOUBLE_EQ(spectrum.GetRBW(), c.rbwHz);
    EXPECT_DOUBLE_EQ(spectrum.GetWindowRBW(), c.windowRBWHz);
    EXPECT_EQ(spectrum.GetNumFreqs(), c.numFreqs);
    EXPECT_EQ(spectrum.GetNumAvgs(), c.numAvgs);
    // Both limits are on the grid, so 1601 frequencies over 1 MHz make 1600 steps of 625 Hz.
    EXPECT_DOUBLE_EQ(spectrum.GetFreqStep(), (c.stopHz - c.startHz) / (c.numFreqs - 1));
    const CJFArrayFD* const out = spectrum.GetOutput();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetNumPoints(), c.numFreqs);
    EXPECT_DOUBLE_EQ(out->GetResolutionBW(), c.windowRBWHz);
    EXPECT_GT(out->GetNoiseBW(), 0.0);
    EXPECT_DOUBLE_EQ(out->GetNoiseBW(), spectrum.GetNoiseBW());
  }
}

TEST(CJAvgSpectrum, AxisIsAbsoluteAndManualLimitsAreClamped) {
  const auto block = MakeBlock(RandomComplex(20000, 4), 4e6, 2.4e9);
  CJAvgSpectrum spectrum;
  spectrum.SetInput(block.get());
  spectrum.SetAutoFreqLimitsOn(false);
  // Limits are given relative to the block's centre of 2.4 GHz, so -1 MHz appears on the output
  // axis as 2.399 GHz.
  spectrum.SetFreqLimits(-1e6, 1e6);
  spectrum.Compute();
  EXPECT_DOUBLE_EQ(spectrum.GetOutput()->GetStartFreq(), 2.399e9);
  EXPECT_NEAR(spectrum.GetOutput()->GetStopFreq(), 2.401e9, 1e-3);
  // The centre frequency is already part of the start frequency; a nonzero offset here would count
  // it twice.
  EXPECT_EQ(spectrum.GetOutput()->GetFreqOffset(), 0.0);

  // At 4 MHz sample rate the limits are cut to -2 and 2 MHz. The spectrum's own getters report
  // them relative to the centre, the output as absolute frequencies.
  spectrum.SetFreqLimits(-8e6, 8e6);
  spectrum.Compute();
  EXPECT_DOUBLE_EQ(spectrum.GetStartFreq(), -2e6);
  EXPECT_DOUBLE_EQ(spectrum.GetStopFreq(), 2e6);
  EXPECT_DOUBLE_EQ(spectrum.GetOutput()->GetStartFreq(), 2.398e9);
}

TEST(CJAvgSpectrum, ToneOfAmplitudeOneReadsTendBm) {
  // A 10 kHz tone lies on the automatic grid (625 Hz steps, chirp-z) and on the FFT bins of a
  // 1024-point segment at 1.024 MHz.
  struct Case {
    const char* name;
    double sampleRateHz;
    bool fftBins;
  };
  const Case cases[] = {{"automatic grid", kAvgSpectrumFs, false}, {"FFT bins", 1.024e6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = MakeBlock(Tone(100000, 1e4, c.sampleRateHz), c.sampleRateHz, 5e8);
    CJAvgSpectrum spectrum;
    spectrum.SetInput(block.get());
    if (c.fftBins) {
      spectrum.SetAutoRBWOn(false);
      spectrum.SetRBW(CJDSPWindow::CalcRBWFromNumPoints(c.sampleRateHz, 1024, 8));
      spectrum.SetAutoNumFreqsOn(false);
      spectrum.SetNumFreqs(1024);
      spectrum.SetAutoFreqLimitsOn(false);
      spectrum.SetFreqLimits(-c.sampleRateHz / 2.0, c.sampleRateHz / 2.0 - 1000.0);
    }
    spectrum.Compute();
    const CJFArrayFD* const out = spectrum.GetOutput();
    // The tone falls on index (10000 + 500000) / 625 = 816 of the automatic grid and on (10000 +
    // 512000) / 1000 = 522 of the FFT bins, so no level is lost between bins.
    const int index =
        static_cast<int>(std::lround((5e8 + 1e4 - out->GetStartFreq()) / out->GetFreqStep()));
    // Unit amplitude stands for 0.01 W, the factor also applied to scipy's result below, and 10 *
    // log10(0.01) + 30 = 10 dBm.
    EXPECT_NEAR(dBm(out->GetData()[index]), 10.0, 0.01);
    // Forty bins are 25 kHz on the automatic grid and 40 kHz on the FFT bins, far enough out to
    // see the window's side lobes rather than its main lobe.
    EXPECT_LT(dBm(out->GetData()[index + 40]), -80.0);
  }
}

TEST(CJAvgSpectrum, ManualSettingsAreCheckedAndCorrected) {
  const auto block = MakeBlock(RandomComplex(5000, 5), kAvgSpectrumFs);
  CJAvgSpectrum spectrum;
  spectrum.SetInput(block.get());
  spectrum.SetAutoNumAvgsOn(false);
  // Zero averages is corrected to 1 instead of being reported as an error, and the getter shows
  // the corrected value.
  spectrum.SetNumAvgs(0);
  spectrum.Compute();
  EXPECT_EQ(spectrum.GetNumAvgs(), 1);
  // A copy is needed because the later calls work on the same spectrum object and its output.
  const std::vector<float> before(spectrum.GetOutput()->GetSpan().begin(),
                                  spectrum.GetOutput()->GetSpan().end());

  const CJCArrayTD empty;
  const auto onePoint = MakeBlock(RandomComplex(1, 6), kAvgSpectrumFs);
  const auto noRate = MakeBlock(RandomComplex(10, 6), kAvgSpectrumFs);
  noRate->SetSampleRate(0.0);
  const std::string trail = "CJAvgSpectrum::Compute\n";
  // Each call configures a fresh copy of the settings above, then computes.
  const auto with = [&](const CJCArrayTD* input, auto configure) {
    // The spectrum is captured by reference, so what one case configures is still set in the next
    // one. The order of the cases below therefore matters.
    return [&spectrum, input, configure] {
      spectrum.SetInput(input);
      configure(spectrum);
      spectrum.Compute();
    };
  };
  const auto nothing = [](CJAvgSpectrum&) {};
  const ExpectedError cases[] = {
      {"null input", with(nullptr, nothing), 0, "Null pointer to input data.", trail},
      {"empty block", with(&empty, nothing), 0, "Null pointer to input data.", trail},
      {"no sample rate", with(noRate.get(), nothing), 0, "Invalid sample rate.", trail},
      {"equal limits",
       with(block.get(),
            [](CJAvgSpectrum& s) {
              s.SetAutoFreqLimitsOn(false);
              s.SetFreqLimits(1e4, 1e4);
            }),
       0, "Invalid frequency limits.", trail},
      {"rbw 0",
       with(block.get(),
            [](CJAvgSpectrum& s) {
              // Automatic limits are still off from the case before, so its equal limits must be
              // replaced to leave the bandwidth as the fault.
              s.SetFreqLimits(-1e4, 1e4);
              s.SetAutoRBWOn(false);
              s.SetRBW(0.0);
            }),
       0, "Invalid resolution bandwidth.", trail},
      {"one frequency",
       with(block.get(),
            [](CJAvgSpectrum& s) {
              // Replaces the zero bandwidth of the case before; the single frequency is then what
              // Compute rejects.
              s.SetRBW(1e4);
              s.SetAutoNumFreqsOn(false);
              s.SetNumFreqs(1);
            }),
       0, "Invalid number of frequencies.", trail},
  };
  ExpectErrors(cases);
  // A check that fails leaves the last result as it was.
  const std::vector<float> after(spectrum.GetOutput()->GetSpan().begin(),
                                 spectrum.GetOutput()->GetSpan().end());
  EXPECT_EQ(after, before);

  // Past the checks the output is cleared; one point cannot be transformed.
  const ExpectedError transform[] = {
      {"one point", with(onePoint.get(), [](CJAvgSpectrum& s) { s.SetAutoNumFreqsOn(true); }), 0,
       "Invalid number of time domain points.", "CJCZT::SetTimeParameters\n" + trail},
  };
  // Automatic frequencies replace the rejected count of 1, which lets Compute get as far as the
  // chirp-z set-up. The call stack lists that inner function first.
  ExpectErrors(transform);
  EXPECT_EQ(spectrum.GetOutput()->GetNumPoints(), 0);
}

// The averaged spectrum of noise equals scipy.signal.welch on the samples it uses, with the same
// segments and window, once on FFT bins served by the FFT and once by the chirp-z transform.
TEST(CJAvgSpectrum, NoiseSpectrumMatchesScipyWelch) {
  struct Case {
    int length;
    int numAvgs;
  };
  const Case cases[] = {{1024, 30}, {912, 21}};
  const std::vector<CJComplex> noise = RandomComplex(20000, 7);
  const auto block = MakeBlock(noise, kAvgSpectrumFs, 1e9);
  PythonReference ref;
  std::string snippet = "from scipy.signal import welch\n";
  std::vector<std::vector<float>> ours;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CJAvgSpectrum spectrum;
    spectrum.SetInput(block.get());
    SetFFTBinGrid(spectrum, c.length, c.numAvgs);
    spectrum.Compute();
    ASSERT_EQ(spectrum.GetNumAvgs(), c.numAvgs);
    // Copied out because the spectrum ends with this pass of the loop, while the comparison waits
    // until the Python script has run.
    ours.emplace_back(spectrum.GetOutput()->GetSpan().begin(),
                      spectrum.GetOutput()->GetSpan().end());
    // Integer division as in the spectrum: (20000 - 1024) / 30 gives a hop of 632, and (20000 -
    // 912) / 21 gives 908.
    const int hop = (20000 - c.length) / c.numAvgs;
    CJDSPWindow window;
    window.SetShape(DSP_WINDOW_GAUSSIAN_100);
    window.SetNumPoints(c.length);
    window.Make();
    std::vector<float> w;
    for (int k = 0; k < c.length; ++k) w.push_back(window.GetValue(k));
    const std::string id = std::to_string(i);
    ref.SetInput("w" + id, w);
    // The input is cut to the samples used, 1024 + 29 * 632 = 19352 in the first case; on all
    // 20000 welch would fit a 31st segment. Detrending is off because scipy would otherwise
    // subtract each segment's mean, and fftshift puts -fs/2 first.
    snippet += "f, p = welch(x[:" + std::to_string(c.length + (c.numAvgs - 1) * hop) +
               "], nperseg=" + std::to_string(c.length) +
               ", noverlap=" + std::to_string(c.length - hop) + ", window=w" + id +
               ", scaling='spectrum', return_onesided=False, detrend=False)\n"
               "emit('p" +
               id + "', 0.01 * np.fft.fftshift(p))\n";
  }
  ref.SetInput("x", noise);
  ref.Run(snippet);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].length);
    const std::vector<double> expected = ref.GetReal("p" + std::to_string(i));
    ASSERT_EQ(expected.size(), ours[i].size());
    double worst = 0.0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      // The largest deviation in dB over the bins; the limit of 0.01 dB is about 0.23 percent in
      // power.
      worst = std::max(worst, std::abs(10.0 * std::log10(ours[i][k] / expected[k])));
    }
    EXPECT_LT(worst, 0.01);
  }
}

}  // namespace
