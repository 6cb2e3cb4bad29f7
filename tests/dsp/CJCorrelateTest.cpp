#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "dsp/CJCorrelate.h"
#include "dsp/CJCorrelateTimeFreq.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

using Normalization = CJCorrelate::Normalization;

std::span<const CJComplex> Coefficients(const CJCorrelate& correlate) {
  return {correlate.GetCoefficients(), static_cast<std::size_t>(correlate.GetNumLags())};
}

CJComplex Polar(double magnitude, double angleRad) {
  CJComplex c;
  c.Set(magnitude * std::cos(angleRad), magnitude * std::sin(angleRad));
  return c;
}

// Noise of amplitude 0.1 with copies of reference, each times gain, starting at the given lags.
struct Placement {
  int lag;
  CJComplex gain;
};
std::vector<CJComplex> SignalWith(int n, const std::vector<CJComplex>& reference,
                                  const std::vector<Placement>& placements) {
  std::vector<CJComplex> signal = RandomComplex(n, 77);
  for (CJComplex& s : signal) s = s * CJComplex(0.1f, 0.0f);
  for (const Placement& p : placements) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
      signal[static_cast<std::size_t>(p.lag) + i] = reference[i] * p.gain;
    }
  }
  return signal;
}

double Degrees(const CJComplex& c) { return c.Phase() * 180.0 / std::numbers::pi; }

}  // namespace

// Both normalisations against numpy.correlate (which conjugates its second argument), over every
// lag and over a shorter range of lags. The second size fills its transform length exactly, so the
// last lag reads the last point, and its reference spans two whole energy blocks and part of one.
// The third runs over several overlap-save blocks, the last of them partly filled.
TEST(CJCorrelate, MatchesNumpyWithBothNormalizations) {
  struct Size {
    int signalPoints;
    int refPoints;
  };
  const Size sizes[] = {{3000, 200}, {4096, 450}, {20000, 700}};
  constexpr int kNumSizes = 3;
  std::vector<CJComplex> signals[kNumSizes];
  std::vector<CJComplex> references[kNumSizes];
  PythonReference ref;
  for (int i = 0; i < kNumSizes; ++i) {
    signals[i] = RandomComplex(sizes[i].signalPoints, 1);
    references[i] = RandomComplex(sizes[i].refPoints, 2);
    ref.SetInput("s" + std::to_string(i), std::span<const CJComplex>(signals[i]));
    ref.SetInput("r" + std::to_string(i), std::span<const CJComplex>(references[i]));
  }
  ref.Run(
      "for i, (s, r) in enumerate([(s0, r0), (s1, r1), (s2, r2)]):\n"
      "    c = np.correlate(s, r, 'valid')\n"
      "    er = np.sum(np.abs(r) ** 2)\n"
      "    es = np.convolve(np.abs(s) ** 2, np.ones(len(r)), 'valid')\n"
      "    emit(f'coefficient{i}', c / np.sqrt(er * es))\n"
      "    emit(f'gain{i}', c / er)\n");
  CJCorrelate correlate;
  for (int i = 0; i < kNumSizes; ++i) {
    const Size size = sizes[i];
    SCOPED_TRACE(testing::Message() << size.signalPoints << " x " << size.refPoints);
    for (const Normalization type : {Normalization::Coefficient, Normalization::ReferenceEnergy}) {
      const bool coefficient = type == Normalization::Coefficient;
      SCOPED_TRACE(coefficient ? "coefficient" : "reference energy");
      const std::vector<std::complex<double>> expected =
          ref.GetComplex((coefficient ? "coefficient" : "gain") + std::to_string(i));
      correlate.SetNormalizationType(type);
      correlate.ComputeDefaultLags(signals[i].data(), size.signalPoints, references[i].data(),
                                   size.refPoints);
      ASSERT_EQ(correlate.GetNumLags(), size.signalPoints - size.refPoints + 1);
      EXPECT_LE(RelativeRmsError(Coefficients(correlate), expected), 1e-5);
      correlate.ComputeWithNormalization(signals[i].data(), size.signalPoints,
                                         references[i].data(), size.refPoints, 150);
      ASSERT_EQ(correlate.GetNumLags(), 150);
      EXPECT_LE(RelativeRmsError(Coefficients(correlate),
                                 std::span<const std::complex<double>>(expected).first(150)),
                1e-5);
    }
  }
}

// A reference longer than a quarter of the cached block length runs in blocks of 2^18 points (here
// two reference lengths, four blocks, the last partly filled) and still matches scipy's FFT
// correlation with both normalisations.
TEST(CJCorrelate, LongReferenceInCacheSizedBlocksMatchesScipy) {
  constexpr int kRefPoints = 70000;
  constexpr int kSignalPoints = 700000;
  const std::vector<CJComplex> signal = RandomComplex(kSignalPoints, 41);
  const std::vector<CJComplex> reference = RandomComplex(kRefPoints, 42);
  PythonReference ref;
  ref.SetInput("s", std::span<const CJComplex>(signal));
  ref.SetInput("r", std::span<const CJComplex>(reference));
  ref.Run(
      "from scipy import signal as sg\n"
      "c = sg.correlate(s, r, 'valid', method='fft')\n"
      "er = np.sum(np.abs(r) ** 2)\n"
      "es = np.cumsum(np.concatenate(([0.0], np.abs(s) ** 2)))\n"
      "es = es[len(r):] - es[:-len(r)]\n"
      "emit('coefficient', c / np.sqrt(er * es))\n"
      "emit('gain', c / er)\n");
  CJCorrelate correlate;
  for (const Normalization type : {Normalization::Coefficient, Normalization::ReferenceEnergy}) {
    const bool coefficient = type == Normalization::Coefficient;
    SCOPED_TRACE(coefficient ? "coefficient" : "reference energy");
    correlate.SetNormalizationType(type);
    correlate.ComputeDefaultLags(signal.data(), kSignalPoints, reference.data(), kRefPoints);
    ASSERT_EQ(correlate.GetNumLags(), kSignalPoints - kRefPoints + 1);
    EXPECT_LE(RelativeRmsError(Coefficients(correlate),
                               ref.GetComplex(coefficient ? "coefficient" : "gain")),
              1e-5);
  }
}

// Every window energy against its direct sum in double precision, for windows shorter than, equal
// to and longer than the restart interval, and lag counts that end inside a restart stretch.
TEST(CJCorrelate, SlidingWindowEnergyMatchesDirectSums) {
  constexpr int kRestart = 200;
  std::vector<float> energy = RandomReal(3000, 43);
  for (float& e : energy) e = std::fabs(e) + 0.01f;
  for (const int windowLength : {1, 37, kRestart, 450, 1000}) {
    for (const int numLags : {1, kRestart, 777, 3000 - windowLength + 1}) {
      SCOPED_TRACE(testing::Message() << "window " << windowLength << ", lags " << numLags);
      CJArrayStore<double> blockSums;
      std::vector<double> windows(static_cast<std::size_t>(numLags));
      CJCorrelate::SlidingWindowEnergy(energy.data(), windowLength, numLags, kRestart, blockSums,
                                       windows.data());
      for (int k = 0; k < numLags; ++k) {
        double direct = 0.0;
        for (int i = k; i < k + windowLength; ++i) direct += energy[static_cast<std::size_t>(i)];
        ASSERT_NEAR(windows[static_cast<std::size_t>(k)], direct, 1e-12 * direct) << "lag " << k;
      }
    }
  }
}

// The reference times 3 at 30 degrees at lag 17: the coefficient reads 1 at 30 degrees, the gain 3.
TEST(CJCorrelate, FindsAScaledRotatedCopy) {
  const std::vector<CJComplex> reference = RandomComplex(64, 5);
  const CJComplex gain = Polar(3.0, std::numbers::pi / 6.0);
  const std::vector<CJComplex> signal = SignalWith(400, reference, {{17, gain}});
  CJCorrelate correlate;
  correlate.ComputeDefaultLags(signal.data(), 400, reference.data(), 64);
  EXPECT_EQ(correlate.GetMaxIndex(), 17);
  EXPECT_NEAR(correlate.GetMaxMagnitude(), 1.0, 1e-5);
  EXPECT_NEAR(Degrees(correlate.GetMaxCoefficient()), 30.0, 1e-3);
  correlate.SetNormalizationType(Normalization::ReferenceEnergy);
  correlate.ComputeDefaultLags(signal.data(), 400, reference.data(), 64);
  EXPECT_EQ(correlate.GetMaxIndex(), 17);
  EXPECT_NEAR(correlate.GetMaxMagnitude(), 3.0, 1e-4);
  EXPECT_NEAR(Degrees(correlate.GetMaxCoefficient()), 30.0, 1e-3);
}

// Several references at once, over several overlap-save blocks and a zero stretch: every lag holds
// the largest magnitude of the references' own coefficient correlations and the first reference
// that gave it; the peak is the largest of all. The type set and the coefficients stay.
TEST(CJCorrelate, BestOfReferencesMergesEachReferencesCorrelation) {
  const std::vector<CJComplex> a = RandomComplex(600, 5);
  const std::vector<CJComplex> b = RandomComplex(600, 6);
  std::vector<CJComplex> signal =
      SignalWith(20000, a, {{1000, Polar(2.0, 1.0)}, {12000, Polar(0.5, -2.0)}});
  std::copy(b.begin(), b.end(), signal.begin() + 15000);
  std::fill(signal.begin() + 5000, signal.begin() + 7000, CJComplex());
  const int n = static_cast<int>(signal.size());
  const int numLags = n - 600 + 1;
  CJCorrelate single;
  single.ComputeDefaultLags(signal.data(), n, a.data(), 600);
  const std::vector<CJComplex> fromA(single.GetCoefficients(), single.GetCoefficients() + numLags);
  single.ComputeDefaultLags(signal.data(), n, b.data(), 600);
  const std::vector<CJComplex> fromB(single.GetCoefficients(), single.GetCoefficients() + numLags);

  CJCorrelate merged;
  merged.SetNormalizationType(Normalization::ReferenceEnergy);
  const CJComplex* const references[] = {a.data(), b.data(), a.data()};
  std::vector<float> best(static_cast<std::size_t>(numLags));
  std::vector<unsigned char> index(best.size());
  merged.ComputeBestOfReferences(signal.data(), n, references, 600, best.data(), index.data());
  for (std::size_t k = 0; k < best.size(); ++k) {
    const float magnitudeA = fromA[k].Mag();
    const float magnitudeB = fromB[k].Mag();
    ASSERT_NEAR(best[k], std::max(magnitudeA, magnitudeB), 1e-5f) << k;
    if (std::fabs(magnitudeA - magnitudeB) > 1e-4f) {
      ASSERT_EQ(index[k], magnitudeA > magnitudeB ? 0 : 1) << k;
    }
  }
  EXPECT_EQ(index[15000], 1);
  EXPECT_EQ(merged.GetMaxIndex(), 1000);
  EXPECT_NEAR(merged.GetMaxMagnitude(), 1.0f, 1e-5f);
  EXPECT_EQ(merged.GetNumLags(), 0);
  merged.ComputeDefaultLags(signal.data(), n, a.data(), 600);
  EXPECT_NEAR(merged.GetMaxMagnitude(), 2.0f, 1e-4f);  // still the reference-energy type

  // The same lags computed a piece at a time, in transforms sized for the first piece: each piece
  // holds what the whole computation gave, and its own peak.
  std::vector<float> pieceBest(best.size(), -1.0f);
  std::vector<unsigned char> pieceIndex(best.size(), 9);
  merged.ComputeBestOfReferences(signal.data(), n, references, 600, pieceBest.data(),
                                 pieceIndex.data(), 2000);
  EXPECT_EQ(merged.GetMaxIndex(), 1000);
  const int pieces[][2] = {{2000, 1}, {2001, 9999}, {12000, 1}, {12001, numLags}};
  for (const auto& [first, count] : pieces) {
    merged.ComputeMoreOfReferences(first, count, pieceBest.data(), pieceIndex.data());
    if (first == 12000) {
      EXPECT_EQ(merged.GetMaxIndex(), 12000);
    }
  }
  for (std::size_t k = 0; k < best.size(); ++k) {
    ASSERT_NEAR(pieceBest[k], best[k], 1e-5f) << k;
    if (std::fabs(fromA[k].Mag() - fromB[k].Mag()) > 1e-4f) {
      ASSERT_EQ(pieceIndex[k], index[k]) << k;
    }
  }

  const char* const trail = "CJCorrelate::ComputeBestOfReferences\n";
  const ExpectedError cases[] = {
      {"no reference",
       [&] { merged.ComputeBestOfReferences(signal.data(), n, {}, 600, best.data(), index.data()); },
       0, "Null pointer to input array.", trail},
      {"short signal",
       [&] {
         merged.ComputeBestOfReferences(signal.data(), 599, references, 600, best.data(),
                                        index.data());
       },
       0, "Invalid number of time correlation points.", trail},
  };
  ExpectErrors(cases);
}

// Frames of 100 lags, each with one copy of the reference: the peaks above the threshold are
// averaged; a frame whose copy is spoilt falls below it and stays out of the average.
TEST(CJCorrelate, AveragesTheFramePeaksAboveTheThreshold) {
  const std::vector<CJComplex> reference = RandomComplex(32, 9);
  const double angle = 40.0 * std::numbers::pi / 180.0;
  std::vector<Placement> placements;
  for (int frame = 0; frame < 6; ++frame)
    placements.push_back({frame * 100 + 10, Polar(2.0, angle)});
  std::vector<CJComplex> signal = SignalWith(631, reference, placements);
  // Frame 3: a copy at another phase with half of it replaced by noise.
  for (int i = 0; i < 32; ++i) {
    signal[static_cast<std::size_t>(310 + i)] =
        i < 16 ? reference[i] * Polar(1.0, -2.0) : CJComplex(0.3f, -0.2f);
  }
  CJCorrelate correlate;
  correlate.ComputeDefaultLags(signal.data(), 631, reference.data(), 32);
  ASSERT_EQ(correlate.GetNumLags(), 600);
  float magnitude = -1.0f;
  float phase = -1.0f;
  ASSERT_TRUE(correlate.FindAvgMax(100, 0.9f, magnitude, phase));
  EXPECT_NEAR(magnitude, 1.0, 1e-5);
  EXPECT_NEAR(phase, angle, 1e-5);

  EXPECT_FALSE(correlate.FindAvgMax(601, 0.9f, magnitude, phase));
  EXPECT_EQ(magnitude, 0.0f);
  EXPECT_EQ(phase, 0.0f);
  EXPECT_FALSE(correlate.FindAvgMax(0, 0.9f, magnitude, phase));
  magnitude = phase = -1.0f;
  EXPECT_FALSE(correlate.FindAvgMax(100, 1.5f, magnitude, phase));
  EXPECT_EQ(magnitude, 0.0f);
  EXPECT_EQ(phase, 0.0f);
}

// A zero-padded capture: [zeros][noise of wide dynamic range][zeros][copy of the reference][zeros].
// The windows of exact zeros (and the running energy sum's residue where the noise stops) hold no
// energy: coefficient 0 there, not rounding noise blown up. The copy is found at its lag with
// magnitude 1 and its phase, down to 60 dB below the noise burst, and no coefficient exceeds 1.
TEST(CJCorrelate, ZeroStretchesGiveZeroCoefficients) {
  constexpr int kNoiseStart = 611;
  constexpr int kNoiseLength = 500;
  constexpr int kCopyLag = 1873;
  constexpr int kRefLength = 128;
  constexpr int kLength = 3100;
  const std::vector<CJComplex> reference = RandomComplex(kRefLength, 31);
  const std::vector<CJComplex> noise = RandomComplex(kNoiseLength, 32);
  const std::vector<float> spread = RandomReal(kNoiseLength, 33);
  const double angle = std::numbers::pi / 6.0;
  CJCorrelate correlate;
  for (const double gainDb : {0.0, -60.0}) {
    SCOPED_TRACE(gainDb);
    std::vector<CJComplex> signal(kLength);
    // Amplitudes spread over 60 dB, so that the running energy sum rounds.
    for (std::size_t i = 0; i < noise.size(); ++i) {
      const double amplitude = std::pow(10.0, 1.5 * (spread[i] - 1.0));
      signal[kNoiseStart + i] = noise[i] * Polar(amplitude, 0.0);
    }
    const CJComplex gain = Polar(std::pow(10.0, gainDb / 20.0), angle);
    for (std::size_t i = 0; i < reference.size(); ++i) signal[kCopyLag + i] = reference[i] * gain;
    correlate.ComputeDefaultLags(signal.data(), kLength, reference.data(), kRefLength);
    EXPECT_EQ(correlate.GetMaxIndex(), kCopyLag);
    EXPECT_NEAR(correlate.GetMaxMagnitude(), 1.0, 1e-5);
    EXPECT_NEAR(Degrees(correlate.GetMaxCoefficient()), 30.0, 1e-2);
    const std::span<const CJComplex> coefficients = Coefficients(correlate);
    for (int k = 0; k < correlate.GetNumLags(); ++k) {
      const bool zeroWindow = k + kRefLength <= kNoiseStart ||
                              (k >= kNoiseStart + kNoiseLength && k + kRefLength <= kCopyLag) ||
                              k >= kCopyLag + kRefLength;
      const float magnitude = coefficients[static_cast<std::size_t>(k)].Mag();
      ASSERT_LE(magnitude, zeroWindow ? 1e-6f : 1.0f + 1e-5f) << "lag " << k;
    }
  }
}

// A reference without energy matches nothing: coefficients 0 with either normalisation.
TEST(CJCorrelate, ZeroReferenceGivesZeroCoefficients) {
  const std::vector<CJComplex> signal = RandomComplex(300, 4);
  const std::vector<CJComplex> reference(20);
  CJCorrelate correlate;
  for (const Normalization type : {Normalization::Coefficient, Normalization::ReferenceEnergy}) {
    correlate.SetNormalizationType(type);
    correlate.ComputeDefaultLags(signal.data(), 300, reference.data(), 20);
    EXPECT_EQ(correlate.GetMaxMagnitude(), 0.0f);
    for (const CJComplex& c : Coefficients(correlate)) ASSERT_EQ(c, CJComplex());
  }
}

TEST(CJCorrelate, RejectsBadArguments) {
  const std::vector<CJComplex> s = RandomComplex(100, 3);
  CJCorrelate correlate;
  const char* const trail = "CJCorrelate::ComputeWithNormalization\n";
  const ExpectedError fresh[] = {
      {"find max first", [&] { correlate.FindMax(); }, 0, "No correlation coefficients.",
       "CJCorrelate::FindMax\n"},
  };
  ExpectErrors(fresh);
  float magnitude = 0.0f;
  float phase = 0.0f;
  EXPECT_FALSE(correlate.FindAvgMax(10, 0.5f, magnitude, phase));

  correlate.ComputeDefaultLags(s.data(), 100, s.data(), 10);
  EXPECT_EQ(correlate.GetNumLags(), 91);
  CJCorrelate wrongType;
  wrongType.SetNormalizationType(static_cast<Normalization>(3));
  const ExpectedError cases[] = {
      {"type 3 first", [&] { wrongType.ComputeWithNormalization(nullptr, 0, nullptr, 0, 0); }, 0,
       "Invalid type of normalization for computation of a correlation.", trail},
      {"null signal", [&] { correlate.ComputeWithNormalization(nullptr, 100, s.data(), 10, 1); }, 0,
       "Null pointer to input array.", trail},
      {"null reference", [&] { correlate.ComputeWithNormalization(s.data(), 100, nullptr, 10, 1); },
       0, "Null pointer to input array.", trail},
      {"no signal points",
       [&] { correlate.ComputeWithNormalization(s.data(), 0, s.data(), 10, 1); }, 0,
       "Invalid number of input points for an array.", trail},
      {"no lags", [&] { correlate.ComputeWithNormalization(s.data(), 100, s.data(), 10, 0); }, 0,
       "Invalid number of time correlation points.", trail},
      {"92 lags", [&] { correlate.ComputeWithNormalization(s.data(), 100, s.data(), 10, 92); }, 0,
       "Too few signal points for the requested number of correlation points.", trail},
      {"signal shorter than the reference",
       [&] { correlate.ComputeDefaultLags(s.data(), 10, s.data(), 11); }, 0,
       "Invalid number of time correlation points.", trail},
  };
  ExpectErrors(cases);
}

// A copy of the reference moved up by 3 bins at lag 40 is found at its lag and offset; an offset
// between bins goes to the nearest one.
TEST(CJCorrelateTimeFreq, FindsAnInjectedFrequencyOffset) {
  // N + M = 1128 gives L = 2048 and bins of 1 kHz at 2.048 MHz.
  const double sampleRate = 2.048e6;
  const std::vector<CJComplex> reference = RandomComplex(128, 21);
  CJCorrelateTimeFreq search;
  for (const double offsetHz : {3000.0, -7000.0, 5300.0}) {
    SCOPED_TRACE(offsetHz);
    std::vector<CJComplex> signal = SignalWith(1000, reference, {{40, Polar(0.5, 1.0)}});
    for (int i = 0; i < 1000; ++i) {
      signal[static_cast<std::size_t>(i)] =
          signal[static_cast<std::size_t>(i)] *
          Polar(1.0, 2.0 * std::numbers::pi * offsetHz * i / sampleRate);
    }
    search.Clear();
    search.SetStartFreq(-10e3);
    search.SetStopFreq(10e3);
    search.SetFreqStep(1e3);
    search.ComputeDefaultLags(signal.data(), 1000, reference.data(), 128, sampleRate);
    const double expectedHz = std::round(offsetHz / 1e3) * 1e3;
    EXPECT_DOUBLE_EQ(search.GetPeakFreq(), expectedHz);
    EXPECT_EQ(search.GetMaxIndex(), 40);
    if (expectedHz == offsetHz) {
      EXPECT_NEAR(search.GetMaxMagnitude(), 1.0, 1e-5);
    }
    const CJCArrayTD& out = *search.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), 873);
    EXPECT_DOUBLE_EQ(out.GetCenterFreq(), expectedHz);
    EXPECT_EQ(out.GetSampleRate(), sampleRate);
    EXPECT_EQ(out.GetData()[40], search.GetMaxCoefficient());
  }
}

// The grid snaps to bins of 1.5 kHz: -10 .. 10 kHz by 1 kHz becomes -10.5 .. 10.5 kHz by 1.5 kHz,
// and Clear keeps it.
TEST(CJCorrelateTimeFreq, SnapsTheGridToWholeBins) {
  const std::vector<CJComplex> signal = RandomComplex(900, 1);
  const std::vector<CJComplex> reference = RandomComplex(100, 2);
  CJCorrelateTimeFreq search;
  search.SetStartFreq(-10e3);
  search.SetStopFreq(10e3);
  search.SetFreqStep(1e3);
  search.ComputeDefaultLags(signal.data(), 900, reference.data(), 100, 1.536e6);
  EXPECT_DOUBLE_EQ(search.GetStartFreq(), -10.5e3);
  EXPECT_DOUBLE_EQ(search.GetStopFreq(), 10.5e3);
  EXPECT_DOUBLE_EQ(search.GetFreqStep(), 1.5e3);
  search.Clear();
  EXPECT_EQ(search.GetOutput()->GetNumPoints(), 0);
  EXPECT_DOUBLE_EQ(search.GetStartFreq(), -10.5e3);
  // A stop below the start is raised to it; limits are half the FFT length either side.
  search.SetStartFreq(1e9);
  search.SetStopFreq(-1e9);
  search.ComputeDefaultLags(signal.data(), 900, reference.data(), 100, 1.536e6);
  EXPECT_DOUBLE_EQ(search.GetStartFreq(), 512 * 1.5e3);
  EXPECT_DOUBLE_EQ(search.GetStopFreq(), 512 * 1.5e3);
  EXPECT_DOUBLE_EQ(search.GetPeakFreq(), 512 * 1.5e3);
}

TEST(CJCorrelateTimeFreq, RejectsBadArguments) {
  const std::vector<CJComplex> s = RandomComplex(100, 3);
  const std::vector<CJComplex> zeros(10);
  CJCorrelateTimeFreq search;
  const char* const trail = "CJCorrelateTimeFreq::Compute\n";
  const ExpectedError cases[] = {
      {"null signal", [&] { search.Compute(nullptr, 100, s.data(), 10, 1e6, 1); }, 0,
       "Null pointer to input array.", trail},
      {"no reference points", [&] { search.Compute(s.data(), 100, s.data(), 0, 1e6, 1); }, 0,
       "Invalid number of input points for an array.", trail},
      {"no lags", [&] { search.Compute(s.data(), 100, s.data(), 10, 1e6, 0); }, 0,
       "Invalid number of time correlation points.", trail},
      {"92 lags", [&] { search.Compute(s.data(), 100, s.data(), 10, 1e6, 92); }, 0,
       "Too few signal points for the requested number of time correlation points.", trail},
      {"rate 0", [&] { search.ComputeDefaultLags(s.data(), 100, s.data(), 10, 0.0); }, 0,
       "Invalid sample rate.", trail},
      {"zero reference", [&] { search.ComputeDefaultLags(s.data(), 100, zeros.data(), 10, 1e6); },
       0, "The waveform contains no signal.", trail},
  };
  ExpectErrors(cases);
}
