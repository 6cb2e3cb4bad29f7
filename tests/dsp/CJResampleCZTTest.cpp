// The chirp-z resamplers and the circular time shift, which share one interpolation engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJCZT.h"
#include "dsp/CJCZTResampler.h"
#include "dsp/CJResampleCZT.h"
#include "dsp/CJResampleCZTAlt.h"
#include "dsp/CJTimeShiftCircular.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

// Single-precision transforms leave relative errors of a few 1e-6; a wrong bin or weight costs
// percents.
constexpr double kRelativeTolerance = 2e-5;
// The same for the largest error of values of magnitude about 1.
constexpr double kAbsoluteTolerance = 4e-5;

// A periodic band-limited complex signal: tones on bins k fs / N of a block of N samples, all
// below fs / 2, so that the block's trigonometric interpolant is the signal itself.
class PeriodicTones {
 public:
  PeriodicTones(int numPoints, double sampleRateHz)
      : numPoints_(numPoints), sampleRateHz_(sampleRateHz) {}

  // The signal at t seconds from the first sample.
  [[nodiscard]] std::complex<double> At(double t) const {
    std::complex<double> sum;
    for (const Tone& tone : kTones) {
      const double cycles = tone.bin * sampleRateHz_ / numPoints_ * t;
      sum += tone.amplitude * std::polar(1.0, 2.0 * std::numbers::pi * cycles + tone.phaseRad);
    }
    return sum;
  }
  // count samples at startSec + m / rateHz.
  [[nodiscard]] std::vector<std::complex<double>> Sample(int count, double startSec,
                                                         double rateHz) const {
    std::vector<std::complex<double>> values;
    for (int m = 0; m < count; ++m) values.push_back(At(startSec + m / rateHz));
    return values;
  }
  // The block itself, in a CJCArrayTD with the given time origin.
  void Fill(CJCArrayTD& block, double timeOriginSec) const {
    std::vector<CJComplex> points;
    for (const std::complex<double>& v : Sample(numPoints_, 0.0, sampleRateHz_)) {
      points.emplace_back(static_cast<float>(v.real()), static_cast<float>(v.imag()));
    }
    block.Set(points.data(), numPoints_, sampleRateHz_, timeOriginSec);
  }

 private:
  struct Tone {
    int bin;
    double amplitude;
    double phaseRad;
  };
  static constexpr Tone kTones[] = {
      {-37, 0.5, 0.3}, {-5, 0.25, -1.1}, {1, 0.8, 2.0},
      {12, 0.4, 0.0},  {80, 0.3, -2.5},  {300, 0.2, 1.4},
  };
  int numPoints_;
  double sampleRateHz_;
};

std::span<const CJComplex> ResampledPoints(const CJCArrayTD& block) {
  return {block.GetData(), static_cast<std::size_t>(block.GetNumPoints())};
}

std::vector<std::complex<double>> Wide(std::span<const CJComplex> points) {
  std::vector<std::complex<double>> values;
  for (const CJComplex& p : points) values.emplace_back(p.re, p.im);
  return values;
}

// numpy.roll(x, shift): x moved later by shift samples, circularly.
std::vector<std::complex<double>> Roll(std::span<const CJComplex> x, int shift) {
  const int n = static_cast<int>(x.size());
  std::vector<std::complex<double>> rolled(x.size());
  for (int i = 0; i < n; ++i) {
    const CJComplex& p = x[static_cast<std::size_t>(((i - shift) % n + n) % n)];
    rolled[static_cast<std::size_t>(i)] = {p.re, p.im};
  }
  return rolled;
}

std::unique_ptr<CJCArrayTD> RandomBlock(int n, double sampleRateHz) {
  auto block = std::make_unique<CJCArrayTD>();
  const std::vector<CJComplex> points = RandomComplex(n, static_cast<std::uint32_t>(n));
  block->Set(points.data(), n, sampleRateHz, 0.0);
  return block;
}

}  // namespace

// Bins k fs / N for odd counts too: 5 points at 1 Hz have bins 0, 0.2 and 0.4 Hz, none of them a
// Nyquist bin, so a tone at 0.4 Hz comes back at any instant.
TEST(CJCZTResampler, OddCountsUseWholeBinsWithoutANyquistBin) {
  CJCZTResampler resampler;
  resampler.SetParameters(1.0, 5, 7.0, -0.1);
  EXPECT_EQ(resampler.CalcNumOutputPoints(), 34);
  resampler.Initialize(34);
  EXPECT_EQ(resampler.GetNumBins(), 3);
  float tone[5];
  for (int n = 0; n < 5; ++n)
    tone[n] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 0.4 * n + 0.5));
  float out[34];
  resampler.ResampleReal(tone, out);
  for (int m = 0; m < 34; ++m) {
    EXPECT_NEAR(out[m], std::cos(2.0 * std::numbers::pi * 0.4 * (0.1 + m / 7.0) + 0.5), 1e-4) << m;
  }
  resampler.SetParameters(1e6, 1000, 2e6, 1e-5);
  EXPECT_EQ(resampler.CalcNumOutputPoints(), 1980);
  resampler.Initialize(1980);
  EXPECT_EQ(resampler.GetNumBins(), 501);
}

// The one-FFT engine against the method of two chirp-z transforms per real component (one-sided
// spectrum, inner bins doubled, evaluated at the output instants), for even and odd counts, on the
// inverse FFT of a whole L (up, down, own rate with a delay) and on the chirp-z transform (3/7),
// with stored chirps and, for long blocks, in place.
TEST(CJCZTResampler, MatchesTwoChirpZTransformsPerComponent) {
  struct Case {
    int numPoints;
    double outRateHz;
    double delaySec;
    bool wholeLength;
  };
  const double inRateHz = 1e6;
  for (const Case& c : {Case{4000, 1.25e6, 0.0, true}, Case{4001, 1.25e6, 2.5e-7, false},
                        Case{4000, 0.5e6, -3e-6, true}, Case{3001, 1e6, 0.4e-6, true},
                        Case{4000, 3e6 / 7, 0.3e-6, false}, Case{3001, 3e6 / 7, 0.0, false},
                        // Long blocks resample in place.
                        Case{70003, 3e6 / 7, 0.3e-6, false}, Case{70000, 1.23456e6, -0.2e-6, false}}) {
    SCOPED_TRACE(testing::Message() << c.numPoints << " points to " << c.outRateHz << " Hz");
    const std::unique_ptr<CJCArrayTD> block = RandomBlock(c.numPoints, inRateHz);
    CJCZTResampler resampler;
    resampler.SetParameters(inRateHz, c.numPoints, c.outRateHz, c.delaySec);
    const int numOut = resampler.CalcNumOutputPoints();
    resampler.Initialize(numOut);
    EXPECT_EQ(resampler.UsesWholeLength(), c.wholeLength);
    CJCArrayTD out;
    resampler.ResampleBlock(*block, out, 0.0);
    ASSERT_EQ(out.GetNumPoints(), numOut);

    const int numBins = c.numPoints / 2 + 1;
    const double binStepHz = inRateHz / c.numPoints;
    CJCZT forward;
    forward.SetTimeParameters(0.0, 1.0 / inRateHz, c.numPoints);
    forward.SetFreqParameters(0.0, binStepHz, numBins);
    forward.Initialize(CJCZT::Type::TimeToFreq);
    CJCZT inverse;
    inverse.SetTimeParameters(-c.delaySec, 1.0 / c.outRateHz, numOut);
    inverse.SetFreqParameters(0.0, binStepHz, numBins);
    inverse.Initialize(CJCZT::Type::FreqToTime);
    std::vector<std::vector<float>> expected;
    for (const bool imaginary : {false, true}) {
      std::vector<CJComplex> component;
      for (const CJComplex& p : ResampledPoints(*block)) component.emplace_back(imaginary ? p.im : p.re, 0.0f);
      forward.Compute(component.data());
      std::vector<CJComplex> bins(forward.GetOutputData(), forward.GetOutputData() + numBins);
      const int lastDoubled = c.numPoints % 2 == 0 ? numBins - 2 : numBins - 1;
      for (int k = 1; k <= lastDoubled; ++k) {
        bins[static_cast<std::size_t>(k)] = bins[static_cast<std::size_t>(k)] * CJComplex(2.0f, 0.0f);
      }
      inverse.Compute(bins.data());
      std::vector<float> values;
      for (int m = 0; m < numOut; ++m) values.push_back(inverse.GetOutputData()[m].re);
      expected.push_back(values);
    }
    double peak = 0.0;
    double worst = 0.0;
    for (int m = 0; m < numOut; ++m) {
      const auto i = static_cast<std::size_t>(m);
      const std::complex<double> want(expected[0][i], expected[1][i]);
      peak = std::max(peak, std::abs(want));
      worst = std::max(worst, std::abs(want - std::complex<double>(out.GetData()[m].re,
                                                                   out.GetData()[m].im)));
    }
    EXPECT_LE(worst, 1e-5 * peak);
  }
}

// To its own rate with delay 0 every resampler returns the block, for odd and even counts; the raw
// resampler does I and Q one after the other with one object, as the DVB reference does.
TEST(CJResampleCZT, OwnRateReturnsTheBlockForOddAndEvenCounts) {
  for (const int n : {1000, 1001}) {
    SCOPED_TRACE("N " + std::to_string(n));
    const std::unique_ptr<CJCArrayTD> blockPtr = RandomBlock(n, 1e6);
    const CJCArrayTD& block = *blockPtr;
    const std::vector<std::complex<double>> expected = Wide(ResampledPoints(block));

    CJCResampleCZT complexResampler;
    complexResampler.SetOutputParameters(1e6, 0.0);
    complexResampler.SetInput(&block);
    complexResampler.Compute();
    ASSERT_EQ(complexResampler.GetOutput()->GetNumPoints(), n);
    EXPECT_LE(RelativeRmsError(ResampledPoints(*complexResampler.GetOutput()), expected),
              kRelativeTolerance);

    const std::unique_ptr<CJFArrayTD> iTrace = block.MakeCopyOfReal();
    const std::unique_ptr<CJFArrayTD> qTrace = block.MakeCopyOfImag();
    CJResampleCZTAlt traceResampler;
    traceResampler.SetOutputParameters(1e6, 0.0);
    traceResampler.SetInput(iTrace.get());
    traceResampler.Compute();
    CJResampleCZT rawResampler;
    rawResampler.SetInputParameters(1e6, n);
    rawResampler.SetOutputParameters(1e6, 0.0);
    rawResampler.Initialize();
    rawResampler.Compute(iTrace->GetData());
    const std::vector<float> iRaw(rawResampler.GetOutputData(), rawResampler.GetOutputData() + n);
    rawResampler.Compute(qTrace->GetData());
    ASSERT_EQ(rawResampler.GetNumOutputPoints(), n);
    ASSERT_EQ(traceResampler.GetOutput()->GetNumPoints(), n);
    double error = 0.0;
    for (int i = 0; i < n; ++i) {
      error = std::max({error, std::abs(iRaw[i] - expected[i].real()),
                        std::abs(rawResampler.GetOutputData()[i] - expected[i].imag()),
                        std::abs(traceResampler.GetOutput()->GetData()[i] - expected[i].real())});
    }
    EXPECT_LE(error, kAbsoluteTolerance);
  }
}

// Upsampling by 2 against scipy.signal.resample (the same trigonometric interpolant).
TEST(CJResampleCZT, UpsamplingByTwoMatchesScipy) {
  PythonReference ref;
  std::vector<std::unique_ptr<CJCArrayTD>> blocks;
  blocks.push_back(RandomBlock(1000, 1e6));
  blocks.push_back(RandomBlock(1001, 1e6));
  for (const std::unique_ptr<CJCArrayTD>& block : blocks) {
    ref.SetInput("x" + std::to_string(block->GetNumPoints()), ResampledPoints(*block));
  }
  ref.Run(
      "from scipy.signal import resample\n"
      "emit('y1000', resample(x1000, 2000))\n"
      "emit('y1001', resample(x1001, 2002))\n");
  CJCResampleCZT resampler;
  resampler.SetOutputParameters(2e6, 0.0);
  for (const std::unique_ptr<CJCArrayTD>& block : blocks) {
    const int n = block->GetNumPoints();
    SCOPED_TRACE("N " + std::to_string(n));
    resampler.SetInput(block.get());
    resampler.Compute();
    const CJCArrayTD& out = *resampler.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), 2 * n);
    EXPECT_EQ(out.GetSampleRate(), 2e6);
    EXPECT_LE(MaxAbsError(ResampledPoints(out), ref.GetComplex("y" + std::to_string(n))), 1e-4);
  }
}

// Lengths, time origins and the values at fractional instants: 1000 points at 1 MHz to 2 MHz.
TEST(CJResampleCZT, DelayShortensTheOutputAndMovesItsInstants) {
  struct Case {
    double delaySec;
    int numOutputPoints;
  };
  const Case cases[] = {{0.0, 2000}, {1e-5, 1980}, {-1e-5, 1980}, {2.5e-7, 2000}, {-3.75e-6, 1993}};
  const PeriodicTones tones(1000, 1e6);
  CJCArrayTD block;
  tones.Fill(block, 0.25);
  block.SetCenterFreq(2.4e9);
  block.SetBandwidth(5e5);
  CJCResampleCZT resampler;
  resampler.SetInput(&block);
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delaySec));
    resampler.SetOutputParameters(2e6, c.delaySec);
    resampler.Compute();
    const CJCArrayTD& out = *resampler.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), c.numOutputPoints);
    EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), 0.25 + c.delaySec);
    EXPECT_EQ(out.GetCenterFreq(), 2.4e9);
    EXPECT_EQ(out.GetBandwidth(), 5e5);
    // Output m is the signal at -delay + m / fs_out from the first input sample.
    EXPECT_LE(RelativeRmsError(ResampledPoints(out), tones.Sample(c.numOutputPoints, -c.delaySec, 2e6)),
              kRelativeTolerance);
  }
}

// The real resamplers give the interpolant at the same instants; the trace's output starts at 0.
TEST(CJResampleCZT, RealResamplersFollowTheSameGrid) {
  const PeriodicTones tones(777, 48e3);
  CJCArrayTD block;
  tones.Fill(block, 3.0);
  const std::unique_ptr<CJFArrayTD> trace = block.MakeCopyOfReal();
  const double rate = 48e3 * 1.25;
  const double delay = 1.3e-4;
  CJResampleCZTAlt alt;
  alt.SetOutputParameters(rate, delay);
  alt.SetInput(trace.get());
  alt.Compute();
  CJResampleCZT raw;
  raw.SetInputParameters(48e3, 777);
  raw.SetOutputParameters(rate, delay);
  raw.Initialize();
  raw.Compute(trace->GetData());

  const int numOut = static_cast<int>(rate * (777 / 48e3 - delay) + 0.5);
  ASSERT_EQ(alt.GetOutput()->GetNumPoints(), numOut);
  ASSERT_EQ(raw.GetNumOutputPoints(), numOut);
  EXPECT_EQ(alt.GetOutput()->GetTimeOrigin(), 0.0);
  EXPECT_EQ(alt.GetOutput()->GetSampleRate(), rate);
  const std::vector<std::complex<double>> expected = tones.Sample(numOut, -delay, rate);
  double error = 0.0;
  for (int m = 0; m < numOut; ++m) {
    error = std::max({error, std::abs(alt.GetOutput()->GetData()[m] - expected[m].real()),
                      std::abs(raw.GetOutputData()[m] - expected[m].real())});
  }
  EXPECT_LE(error, kAbsoluteTolerance);
}

// Any change of the block's rate counts; low rates make the set-up visible in N_out.
TEST(CJResampleCZT, RebuildsTheSetUpWhenTheBlockChanges) {
  const std::unique_ptr<CJCArrayTD> block = RandomBlock(1000, 10.0);
  CJCResampleCZT resampler;
  resampler.SetOutputParameters(20.0, 0.0);
  resampler.SetInput(block.get());
  resampler.Compute();
  EXPECT_EQ(resampler.GetOutput()->GetNumPoints(), 2000);
  block->SetSampleRate(10.5);
  resampler.Compute();
  EXPECT_EQ(resampler.GetOutput()->GetNumPoints(), 1905);
  block->SetSampleRate(12.0);
  resampler.Compute();
  EXPECT_EQ(resampler.GetOutput()->GetNumPoints(), 1667);
  block->LimitToNumPoints(600);
  resampler.Compute();
  EXPECT_EQ(resampler.GetOutput()->GetNumPoints(), 1000);
  // A first block below 1 Hz is taken at its own rate.
  const std::unique_ptr<CJCArrayTD> slow = RandomBlock(100, 0.5);
  CJCResampleCZT slowResampler;
  slowResampler.SetOutputParameters(2.0, 0.0);
  slowResampler.SetInput(slow.get());
  slowResampler.Compute();
  EXPECT_EQ(slowResampler.GetOutput()->GetNumPoints(), 400);
}

// Blocks A, B and A again through one resampler, B of another length at an output rate within a
// fraction of a hertz of A's: each comes out as from a fresh resampler, at the rate asked for it.
TEST(CJResampleCZT, EachBlockIsResampledWithItsOwnParametersWhateverCameBefore) {
  struct Block {
    int numPoints;
    double outputRateHz;
    double delaySec;
  };
  constexpr Block kA{1000, 4.0e6 + 1.2, 1.0e-7};
  constexpr Block kB{1200, 4.0e6 + 0.3, 2.5e-7};
  const auto resample = [](CJCResampleCZT& resampler, const Block& b) {
    CJCArrayTD block;
    PeriodicTones(b.numPoints, 4.0e6).Fill(block, 0.0);
    resampler.SetOutputParameters(b.outputRateHz, b.delaySec);
    resampler.SetInput(&block);
    resampler.Compute();
    EXPECT_EQ(resampler.GetOutput()->GetSampleRate(), b.outputRateHz);
    const std::span<const CJComplex> points = ResampledPoints(*resampler.GetOutput());
    return std::vector<CJComplex>(points.begin(), points.end());
  };
  const auto fresh = [&](const Block& b) {
    CJCResampleCZT resampler;
    return resample(resampler, b);
  };
  const auto same = [](const std::vector<CJComplex>& x, const std::vector<CJComplex>& y) {
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](const CJComplex& a, const CJComplex& b) {
             return a.re == b.re && a.im == b.im;
           });
  };
  CJCResampleCZT resampler;
  const std::vector<CJComplex> first = resample(resampler, kA);
  EXPECT_TRUE(same(resample(resampler, kB), fresh(kB)));
  EXPECT_TRUE(same(resample(resampler, kA), first));
  EXPECT_TRUE(same(first, fresh(kA)));
}

TEST(CJResampleCZT, RejectsBadParametersAndCallingOrder) {
  const std::unique_ptr<CJCArrayTD> block = RandomBlock(100, 1e6);
  CJCArrayTD unrated(100);
  CJCResampleCZT complexResampler;
  CJResampleCZTAlt traceResampler;
  CJResampleCZT raw;
  const float values[4] = {};
  const ExpectedError cases[] = {
      {"complex rate 0", [&] { complexResampler.SetOutputParameters(0.0, 0.0); }, 0,
       "Invalid output sample rate.", "CJCResampleCZT::SetOutputParameters\n"},
      {"trace rate 0", [&] { traceResampler.SetOutputParameters(-1.0, 0.0); }, 0,
       "Invalid output sample rate.", "CJResampleCZTAlt::SetOutputParameters\n"},
      {"no block", [&] { complexResampler.Compute(); }, 0, "Null pointer to input data.",
       "CJCResampleCZT::Compute\n"},
      {"no trace", [&] { traceResampler.Compute(); }, 0, "Null pointer to input data.",
       "CJResampleCZTAlt::Compute\n"},
      {"block without rate",
       [&] {
         complexResampler.SetOutputParameters(1e6, 0.0);
         complexResampler.SetInput(&unrated);
         complexResampler.Compute();
       },
       0, "Invalid input sample rate.", "CJCResampleCZT::Compute\n"},
      {"delay of the whole block",
       [&] {
         complexResampler.SetOutputParameters(1e6, 1e-4);
         complexResampler.SetInput(block.get());
         complexResampler.Compute();
       },
       0, "Invalid number of time domain points.",
       "CJCZT::SetTimeParameters\nCJCResampleCZT::Initialize\nCJCResampleCZT::Compute\n"},
      {"raw input rate", [&] { raw.SetInputParameters(0.0, 10); }, 0, "Invalid input sample rate.",
       "CJResampleCZT::SetInputParameters\n"},
      {"raw input count", [&] { raw.SetInputParameters(1.0, 0); }, 0,
       "Invalid number of input points.", "CJResampleCZT::SetInputParameters\n"},
      {"raw compute first", [&] { raw.Compute(values); }, 0, "Initialize() must be called first.",
       "CJResampleCZT::Compute\n"},
      {"raw output rate", [&] { raw.SetOutputParameters(0.0, 0.0); }, 0,
       "Invalid output sample rate.", "CJResampleCZT::SetOutputParameters\n"},
      {"raw negative delay", [&] { raw.SetOutputParameters(4.0, -1e-9); }, 0, "Invalid time delay.",
       "CJResampleCZT::SetOutputParameters\n"},
  };
  ExpectErrors(cases);
  // The input rate of 1 Hz and the output rate of 4 Hz were kept before the later checks failed.
  raw.SetInputParameters(1.0, 4);
  raw.Initialize();
  EXPECT_EQ(raw.GetNumOutputPoints(), 16);
  EXPECT_EQ(raw.GetOutputData(), nullptr);
  const ExpectedError initialised[] = {
      {"raw null input", [&] { raw.Compute(nullptr); }, 0, "Null pointer to input data.",
       "CJResampleCZT::Compute\n"},
  };
  ExpectErrors(initialised);
}

// Whole-sample delays are numpy.roll for odd and even counts, in both directions; a block of
// another length gets a fresh set-up.
TEST(CJTimeShiftCircular, WholeSampleDelaysRollTheBlock) {
  CJTimeShiftCircular shift;
  for (const int n : {1000, 1001, 64}) {
    const std::unique_ptr<CJCArrayTD> blockPtr = RandomBlock(n, 2e6);
    CJCArrayTD& block = *blockPtr;
    block.SetCenterFreq(1e9);
    block.SetBandwidth(1.5e6);
    block.SetTimeOrigin(-0.5);
    shift.SetInput(&block);
    for (const int samples : {1, 7, -3, n - 1}) {
      SCOPED_TRACE("N " + std::to_string(n) + " shift " + std::to_string(samples));
      shift.SetTimeDelay(samples / 2e6);
      shift.Compute();
      const CJCArrayTD& out = *shift.GetOutput();
      ASSERT_EQ(out.GetNumPoints(), n);
      EXPECT_LE(RelativeRmsError(ResampledPoints(out), Roll(ResampledPoints(block), samples)), kRelativeTolerance);
      EXPECT_EQ(out.GetSampleRate(), 2e6);
      EXPECT_EQ(out.GetTimeOrigin(), -0.5);
      EXPECT_EQ(out.GetCenterFreq(), 1e9);
      EXPECT_EQ(out.GetBandwidth(), 1.5e6);
    }
  }
}

TEST(CJTimeShiftCircular, FractionalDelayFollowsTheInterpolant) {
  const PeriodicTones tones(1001, 1e6);
  CJCArrayTD block;
  tones.Fill(block, 0.0);
  CJTimeShiftCircular shift;
  shift.SetInput(&block);
  for (const double delay : {0.3e-6, -12.75e-6}) {
    shift.SetTimeDelay(delay);
    shift.Compute();
    EXPECT_LE(RelativeRmsError(ResampledPoints(*shift.GetOutput()), tones.Sample(1001, -delay, 1e6)),
              kRelativeTolerance);
  }
}

TEST(CJTimeShiftCircular, RejectsMissingInput) {
  CJTimeShiftCircular shift;
  const std::unique_ptr<CJCArrayTD> single = RandomBlock(1, 1e6);
  const ExpectedError cases[] = {
      {"no block", [&] { shift.Compute(); }, 0, "Null pointer to input data.",
       "CJTimeShiftCircular::Compute\n"},
      {"one sample",
       [&] {
         shift.SetInput(single.get());
         shift.Compute();
       },
       0, "Invalid number of time domain points.",
       "CJCZT::SetTimeParameters\nCJTimeShiftCircular::Initialize\nCJTimeShiftCircular::Compute\n"},
  };
  ExpectErrors(cases);
}
