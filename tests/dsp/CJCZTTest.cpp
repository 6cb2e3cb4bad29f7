#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/CJArrayMath.h"
#include "dsp/CJCZT.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

using Type = CJCZT::Type;

struct Grid {
  int numTimePoints;
  int numFreqPoints;
  double startTime;
  double timeStep;
  double startFreq;
  double freqStep;
};

// One output point of the transform by direct summation in double precision.
std::complex<double> DirectSum(const Grid& g, Type type, const std::vector<CJComplex>& input,
                               int index) {
  std::complex<double> sum;
  const bool toFreq = type == Type::TimeToFreq;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const double n = static_cast<double>(toFreq ? static_cast<int>(i) : index);
    const double k = static_cast<double>(toFreq ? index : static_cast<int>(i));
    const double cycles = (g.startFreq + k * g.freqStep) * (g.startTime + n * g.timeStep);
    const double angle = (toFreq ? -2.0 : 2.0) * std::numbers::pi * cycles;
    sum += std::complex<double>(input[i].re, input[i].im) * std::polar(1.0, angle);
  }
  return toFreq ? sum / static_cast<double>(g.numTimePoints) : sum;
}

// The largest error over the given output indices, relative to the largest reference magnitude.
double PeakRelativeError(const CJComplex* output, const Grid& g, Type type,
                         const std::vector<CJComplex>& input, const std::vector<int>& indices) {
  double error = 0.0;
  double peak = 0.0;
  for (const int index : indices) {
    const std::complex<double> expected = DirectSum(g, type, input, index);
    const CJComplex actual = output[index];
    error = std::max(error, std::abs(std::complex<double>(actual.re, actual.im) - expected));
    peak = std::max(peak, std::abs(expected));
  }
  return error / peak;
}

void InitializeFor(CJCZT& czt, const Grid& g, Type type,
                   CJCZT::Buffers buffers = CJCZT::Buffers::Own) {
  czt.SetTimeParameters(g.startTime, g.timeStep, g.numTimePoints);
  czt.SetFreqParameters(g.startFreq, g.freqStep, g.numFreqPoints);
  czt.Initialize(type, buffers);
}

std::vector<int> AllIndices(int n) {
  std::vector<int> indices(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) indices[i] = i;
  return indices;
}

}  // namespace

// Both directions on assorted grids (one object re-initialised for each) against direct sums, in
// the transform's own buffers and in place in the caller's (with an output scale), where the
// chirps are made stretch by stretch as they are applied: counts that end a stretch early.
TEST(CJCZT, MatchesDirectSumsOnArbitraryGrids) {
  const Grid grids[] = {
      {500, 300, 0.0123, 1e-6, -3e5, 700.0},
      {257, 1, -2e-3, 1.0 / 30.72e6, 1.5e6, 0.0},
      {2, 5, 0.0, 1.0, -0.5, 0.2},
      {1024, 1024, 0.0, 1e-6, 0.0, 1e6 / 1024},
      {333, 777, 4.2e-4, 1.0 / 7.68e6, -2.1e6, 5123.0},
      {2501, 1071, -3e-7, 1e-6, -5e5, 1e6 / 2501},
  };
  constexpr double kOutputScale = 0.25;
  CJCZT czt;
  for (const Grid& g : grids) {
    for (const Type type : {Type::TimeToFreq, Type::FreqToTime}) {
      for (const CJCZT::Buffers buffers : {CJCZT::Buffers::Own, CJCZT::Buffers::Caller}) {
        const bool own = buffers == CJCZT::Buffers::Own;
        SCOPED_TRACE("N " + std::to_string(g.numTimePoints) + " M " +
                     std::to_string(g.numFreqPoints) +
                     (type == Type::TimeToFreq ? " to frequency" : " to time") +
                     (own ? "" : ", in place"));
        InitializeFor(czt, g, type, buffers);
        const int numIn = type == Type::TimeToFreq ? g.numTimePoints : g.numFreqPoints;
        const int numOut = type == Type::TimeToFreq ? g.numFreqPoints : g.numTimePoints;
        ASSERT_EQ(czt.GetNumInputPoints(), numIn);
        ASSERT_EQ(czt.GetNumOutputPoints(), numOut);
        const std::vector<CJComplex> input =
            RandomComplex(numIn, static_cast<std::uint32_t>(numIn + numOut));
        const std::unique_ptr<CJComplex[], CJArrayMath::Deleter> work(
            CJArrayMath::AllocComplex(czt.GetFFTSize()));
        const CJComplex* output = czt.GetOutputData();
        if (own) {
          czt.Compute(input.data());
        } else {
          std::copy(input.begin(), input.end(), work.get());
          czt.ComputeInPlace(work.get(), kOutputScale);
          for (int m = 0; m < numOut; ++m) work[m] = work[m] * CJComplex(1.0f / kOutputScale, 0.0f);
          output = work.get();
        }
        EXPECT_LE(PeakRelativeError(output, g, type, input, AllIndices(numOut)), 1e-5);
      }
    }
  }
}

// One object whose output count moves by a point or two from one set-up to the next (a resampler's
// blocks whose delay moved) keeps its transform length, and with it the filter made for the first
// count; every count still matches the direct sums, in its own buffers and in place.
TEST(CJCZT, OutputCountThatMovesKeepsLengthAndMatchesDirectSums) {
  constexpr int kNumBins = 801;
  for (const CJCZT::Buffers buffers : {CJCZT::Buffers::Own, CJCZT::Buffers::Caller}) {
    CJCZT czt;
    int firstSize = 0;
    for (const int numTimes : {790, 792, 791, 789}) {
      SCOPED_TRACE(numTimes);
      const Grid g{numTimes, kNumBins, -2.5e-7, 1.0 / 1.0004e6, -400.0 * 1e6 / 800, 1e6 / 800};
      InitializeFor(czt, g, Type::FreqToTime, buffers);
      if (firstSize == 0) firstSize = czt.GetFFTSize();
      ASSERT_EQ(czt.GetFFTSize(), firstSize);
      const std::vector<CJComplex> input = RandomComplex(kNumBins, static_cast<std::uint32_t>(numTimes));
      const CJComplex* output = czt.GetOutputData();
      const std::unique_ptr<CJComplex[], CJArrayMath::Deleter> work(
          CJArrayMath::AllocComplex(czt.GetFFTSize()));
      if (buffers == CJCZT::Buffers::Own) {
        czt.Compute(input.data());
      } else {
        std::copy(input.begin(), input.end(), work.get());
        czt.ComputeInPlace(work.get());
        output = work.get();
      }
      EXPECT_LE(PeakRelativeError(output, g, Type::FreqToTime, input, AllIndices(numTimes)), 1e-5);
    }
  }
}

TEST(CJCZT, LargeTransformAtRandomBins) {
  const Grid g{100000, 100000, 1.7e-3, 1e-6, -4e5, 8.0};
  CJCZT czt;
  InitializeFor(czt, g, Type::TimeToFreq);
  // A size of 2, 3, 5 and 7 within 1/16 above N + M.
  EXPECT_GE(czt.GetFFTSize(), 200000);
  EXPECT_LE(czt.GetFFTSize(), 212500);
  const std::vector<CJComplex> input = RandomComplex(g.numTimePoints, 5);
  czt.Compute(input.data());
  std::mt19937 engine(9);
  std::uniform_int_distribution<int> bin(0, g.numFreqPoints - 1);
  std::vector<int> bins(64);
  for (int& b : bins) b = bin(engine);
  EXPECT_LE(PeakRelativeError(czt.GetOutputData(), g, Type::TimeToFreq, input, bins), 1e-5);
}

// To frequency and back on grids with df = 1/(N dt) returns the input: the 1/N of the forward form
// and the unscaled inverse cancel.
TEST(CJCZT, RoundTripRestoresTheInput) {
  const int n = 600;
  const double dt = 1.0 / 2.5e6;
  CJCZT forward;
  forward.SetTimeParameters(3.3e-5, dt, n);
  forward.SetFreqParameters(-1.25e6, 1.0 / (n * dt), n);
  forward.Initialize(Type::TimeToFreq);
  CJCZT inverse;
  inverse.SetTimeParameters(3.3e-5, dt, n);
  inverse.SetFreqParameters(-1.25e6, 1.0 / (n * dt), n);
  inverse.Initialize(Type::FreqToTime);

  const std::vector<CJComplex> x = RandomComplex(n, 21);
  forward.Compute(x.data());
  inverse.Compute(forward.GetOutputData());
  std::vector<std::complex<double>> expected;
  for (const CJComplex& v : x) expected.emplace_back(v.re, v.im);
  EXPECT_LE(RelativeRmsError({inverse.GetOutputData(), static_cast<std::size_t>(n)}, expected),
            1e-5);
}

TEST(CJCZT, ToneOnTheGridKeepsItsAmplitude) {
  const int n = 1000;
  const double fs = 1e6;
  const double toneHz = 12345.0;
  std::vector<CJComplex> x(n);
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * toneHz * i / fs;
    x[i].Set(0.7 * std::cos(angle), 0.7 * std::sin(angle));
  }
  CJCZT czt;
  czt.SetTimeParameters(0.0, 1.0 / fs, n);
  czt.SetFreqParameters(toneHz - 10 * 50.0, 50.0, 21);
  czt.Initialize(Type::TimeToFreq);
  czt.Compute(x.data());
  EXPECT_NEAR(czt.GetOutputData()[10].Mag(), 0.7, 1e-5);
}

TEST(CJCZT, FFTSizeCoversBothGrids) {
  CJCZT czt;
  czt.SetTimeParameters(0.0, 1.0, 1000);
  czt.SetFreqParameters(0.0, 1e-3, 24);
  czt.Initialize(Type::TimeToFreq);
  EXPECT_EQ(czt.GetFFTSize(), 1024);
  czt.SetFreqParameters(0.0, 1e-3, 25);
  czt.Initialize(Type::FreqToTime);
  EXPECT_EQ(czt.GetFFTSize(), 1029);  // 3 7^3, the first size of small primes from 1025
}

TEST(CJCZT, RejectsBadArgumentsAndCallingOrder) {
  CJCZT czt;
  const CJComplex input[4] = {};
  const char* const order = "Initialize must be called before Compute.";
  const ExpectedError cases[] = {
      {"compute first", [&] { czt.Compute(input); }, 0, order, "CJCZT::Compute\n"},
      {"one time point", [&] { czt.SetTimeParameters(0.0, 1.0, 1); }, 0,
       "Invalid number of time domain points.", "CJCZT::SetTimeParameters\n"},
      {"no frequency point", [&] { czt.SetFreqParameters(0.0, 1.0, 0); }, 0,
       "Invalid number of frequency domain points.", "CJCZT::SetFreqParameters\n"},
      {"grids never set", [&] { czt.Initialize(Type::TimeToFreq); }, 0,
       "Invalid number of time domain points.", "CJCZT::Initialize\n"},
  };
  ExpectErrors(cases);
  czt.SetTimeParameters(0.0, 1.0, 4);
  czt.SetFreqParameters(0.0, 0.25, 4);
  czt.Initialize(Type::TimeToFreq);
  const ExpectedError initialised[] = {
      {"null input", [&] { czt.Compute(nullptr); }, 0, "Null pointer to input data.",
       "CJCZT::Compute\n"},
      {"after FreeMemory",
       [&] {
         czt.FreeMemory();
         czt.Compute(input);
       },
       0, order, "CJCZT::Compute\n"},
  };
  ExpectErrors(initialised);
}
