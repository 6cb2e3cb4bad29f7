#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "ReceiveFront.h"
#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJPSKClockDetect.h"
#include "dsp/CJFFT.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/PNSequence.h"
#include "support/ShapedWaveform.h"

namespace {

constexpr double kPSKClockDetectSymbolRate = 1.0e6;

struct ClockCase {
  int symbolType;
  double samplesPerSymbol;
  double delaySymbols;
  double rollOff;
};

// Received and filtered as the receivers do before their clock detection.
struct FilteredWave {
  ShapedWaveform wave;
  CJCArrayTD filtered;
  int dropped = 0;

  explicit FilteredWave(const ClockCase& c)
      : wave([&c] {
          WaveformSettings s;
          s.symbolType = c.symbolType;
          s.numSymbols = 1500;
          s.symbolRateHz = kPSKClockDetectSymbolRate;
          s.samplesPerSymbol = c.samplesPerSymbol;
          s.rollOff = c.rollOff;
          s.delaySymbols = c.delaySymbols;
          s.esNodB = 30.0;
          s.seed = static_cast<std::uint32_t>(c.samplesPerSymbol * 100 + c.delaySymbols * 10);
          return s;
        }()) {
    dropped = ReceiveFilter(wave.block, kPSKClockDetectSymbolRate, static_cast<float>(c.rollOff), filtered);
  }

  // Symbols from the nearest symbol instant to the first output sample of a resampler that
  // starts at -timing from the filtered block's first sample.
  [[nodiscard]] double InstantError(double timingSec) const {
    const double startSec = dropped / wave.block.GetSampleRate() - timingSec;
    return SymbolInstantDistance(startSec, wave.firstSymbolTimeSec, kPSKClockDetectSymbolRate);
  }
};

// At 2 and 2.5 samples a symbol the block is squared at twice its rate: at 2 the line lies on
// fs / 2, where a quarter-symbol timing would cancel it.
const ClockCase kClockCases[] = {
    {SYMBOL_QPSK, 2.0, 0.0, 0.35},   {SYMBOL_QPSK, 2.0, 0.25, 0.35},
    {SYMBOL_16QAM, 2.0, 0.75, 0.25}, {SYMBOL_QPSK, 2.5, 0.3, 0.35},
    {SYMBOL_16QAM, 3.0, 0.77, 0.25}, {SYMBOL_8PSK, 4.0, 0.5, 0.35},
    {SYMBOL_64QAM, 5.3, 0.13, 0.35}, {SYMBOL_256QAM, 8.0, 0.91, 0.25},
};

std::string Name(const ClockCase& c) {
  return std::string(CJSymbol::TypeToString(c.symbolType)) + " at " +
         std::to_string(c.samplesPerSymbol) + " samples per symbol, delay " +
         std::to_string(c.delaySymbols);
}

}  // namespace

// Searched between 0.95 and 1.05 of the nominal rate, the rate comes within 0.05 fs / N of the
// true one; both modes give a timing that, as a resampling delay, lands sample 0 within 0.05
// symbol of a symbol instant.
TEST(CJPSKClockDetect, FindsRateAndTimingOfFilteredBlocks) {
  for (const ClockCase& c : kClockCases) {
    SCOPED_TRACE(Name(c));
    const FilteredWave w(c);
    const double fs = w.filtered.GetSampleRate();
    const int n = w.filtered.GetNumPoints();

    CJPSKClockDetect search;
    search.SetConstrained(true);
    search.SetMinFrequency(0.95 * kPSKClockDetectSymbolRate);
    search.SetMaxFrequency(1.05 * kPSKClockDetectSymbolRate);
    search.SetInput(&w.filtered);
    search.DoSearch();
    ASSERT_TRUE(search.IsFound());
    EXPECT_NEAR(search.GetSymbolRate(), kPSKClockDetectSymbolRate, 0.05 * fs / n);
    EXPECT_LE(w.InstantError(search.GetTimingOffset()), 0.05);

    CJPSKClockDetect exact;
    exact.SetUseExactRate(true);
    exact.SetKnownRate(kPSKClockDetectSymbolRate);
    exact.SetInput(w.filtered.GetData(), n, fs);
    exact.DoSingleFreq();
    ASSERT_TRUE(exact.IsFound());
    EXPECT_EQ(exact.GetSymbolRate(), kPSKClockDetectSymbolRate);
    EXPECT_LE(w.InstantError(exact.GetTimingOffset()), 0.05);
  }
}

// The squared magnitude of 1 + 0.2 cos(2 pi f t) has its line at f = fs / 200: below fs / 64,
// where an unconstrained search never looks, and found by a search constrained around it.
// A constant magnitude has no line at all, at a known rate neither: the single-frequency measure
// gives its rate but does not report it found.
TEST(CJPSKClockDetect, SearchRangeAndLinelessBlocks) {
  constexpr int kN = 4096;
  constexpr double kFs = 1.0e6;
  const double f = kFs / 200.0;
  std::vector<CJComplex> am(kN);
  std::vector<CJComplex> constant(kN);
  for (int i = 0; i < kN; ++i) {
    am[i].Set(1.0 + 0.2 * std::cos(2.0 * std::numbers::pi * f * i / kFs), 0.0);
    constant[i].Set(1.0f, 0.0f);
  }
  CJPSKClockDetect detector;
  detector.SetInput(am.data(), kN, kFs);
  detector.DoSearch();
  EXPECT_FALSE(detector.IsFound());
  EXPECT_GE(detector.GetSymbolRate(), kFs / 64.0);

  detector.SetConstrained(true);
  detector.SetMinFrequency(0.9 * f);
  detector.SetMaxFrequency(1.1 * f);
  detector.DoSearch();
  ASSERT_TRUE(detector.IsFound());
  EXPECT_NEAR(detector.GetSymbolRate(), f, 0.05 * kFs / kN);
  // The line peaks at t = 0: a timing offset of 0 periods.
  EXPECT_NEAR(detector.GetTimingOffset() * f, 0.0, 0.05);

  // A range narrower than one bin still compares two bins, the lower one first.
  const double bin = kFs / CJFFT::NextPowerOf2(kN);
  detector.SetInput(constant.data(), kN, kFs);
  detector.SetMinFrequency(100.2 * bin);
  detector.SetMaxFrequency(100.4 * bin);
  detector.DoSearch();
  EXPECT_FALSE(detector.IsFound());
  EXPECT_DOUBLE_EQ(detector.GetSymbolRate(), 100 * bin);

  detector.SetKnownRate(1.0e5);
  detector.DoSingleFreq();
  EXPECT_FALSE(detector.IsFound());
  EXPECT_EQ(detector.GetSymbolRate(), 1.0e5);
}

TEST(CJPSKClockDetect, Errors) {
  const std::vector<CJComplex> x(100, CJComplex(1.0f, 0.0f));
  CJPSKClockDetect detector;
  const auto set = [&detector](const CJComplex* data, int n, double fs) {
    return [&detector, data, n, fs] { detector.SetInput(data, n, fs); };
  };
  const auto search = [&detector](double minHz, double maxHz) {
    return [&detector, minHz, maxHz] {
      detector.SetConstrained(true);
      detector.SetMinFrequency(minHz);
      detector.SetMaxFrequency(maxHz);
      detector.DoSearch();
    };
  };
  const std::string setTrail = "CJPSKClockDetect::SetInput\n";
  const std::string searchTrail = "CJPSKClockDetect::DoSearch\n";
  const std::string constraints = "Invalid frequency constraints for clock detection.";
  const ExpectedError beforeInput[] = {
      {"search without input", search(0.95e6, 1.05e6), 0, "Null pointer to input data.",
       searchTrail},
      {"single frequency without input", [&detector] { detector.DoSingleFreq(); }, 0,
       "Null pointer to input data.", "CJPSKClockDetect::DoSingleFreq\n"},
      {"null data", set(nullptr, 100, 1e6), 0, "Null pointer to input data.", setTrail},
      {"no points", set(x.data(), 0, 1e6), 0, "Invalid number of input points.", setTrail},
      {"no rate", set(x.data(), 100, 0.0), 0, "Invalid sample rate.", setTrail},
      {"null block", [&detector] { detector.SetInput(static_cast<const CJCArrayTD*>(nullptr)); }, 0,
       "Null pointer to input data.", setTrail},
  };
  ExpectErrors(beforeInput);

  detector.SetInput(x.data(), 100, 4e6);
  const ExpectedError withInput[] = {
      {"minimum above maximum", search(1.05e6, 0.95e6), 0, constraints, searchTrail},
      {"maximum 0", search(0.0, 0.0), 0, constraints, searchTrail},
      {"negative minimum", search(-1.0, 1.05e6), 0, constraints, searchTrail},
      {"equal limits", search(1e6, 1e6), 0, constraints, searchTrail},
      {"no known rate", [&detector] { detector.DoSingleFreq(); }, 0, "Invalid symbol rate.",
       "CJPSKClockDetect::DoSingleFreq\n"},
  };
  ExpectErrors(withInput);
}

// The zoom's grid alone would leave the rate up to half a step, 0.025 fs / N, off; the line is
// found between its outputs. The squared magnitude 1 + 0.2 cos(2 pi f (t - t0)) with f a fifth of
// a step apart: the rate within a tenth of a step (the constant part's leakage pulls the line by
// about a twentieth) and the timing within 0.002 period of t0.
TEST(CJPSKClockDetect, FindsTheLineBetweenTheZoomOutputs) {
  constexpr int kN = 4000;
  constexpr double kFs = 4.0e6;
  const double step = 0.05 * kFs / kN;
  CJPSKClockDetect detector;
  detector.SetConstrained(true);
  detector.SetMinFrequency(0.95e6);
  detector.SetMaxFrequency(1.05e6);
  std::vector<CJComplex> am(kN);
  for (int k = 0; k <= 5; ++k) {
    const double f = 1.0e6 + 7.0 + 0.2 * k * step;
    const double t0 = 0.3 / f;
    SCOPED_TRACE(f);
    for (int i = 0; i < kN; ++i) {
      am[i].Set(std::sqrt(1.0 + 0.2 * std::cos(2.0 * std::numbers::pi * f * (i / kFs - t0))), 0.0);
    }
    detector.SetInput(am.data(), kN, kFs);
    detector.DoSearch();
    ASSERT_TRUE(detector.IsFound());
    EXPECT_NEAR(detector.GetSymbolRate(), f, step / 10.0);
    EXPECT_NEAR(std::remainder(detector.GetTimingOffset() * f + 0.3, 1.0), 0.0, 0.002);
  }
}

namespace {

constexpr int kLineBlockPoints = 4096;
// At 4 MS/s bin 1024 of a 4096-point block is 1 MHz.
constexpr double kLineBlockRateHz = 4.0e6;

// A block whose squared magnitude is 1 plus a cosine of the given amplitude and phase on each given
// bin: a line spectrum laid out bin by bin.
struct BinLine {
  int bin;
  double amplitude;
  double phaseRad = 0.0;
};

std::vector<CJComplex> BlockOfLines(const std::vector<BinLine>& lines) {
  std::vector<CJComplex> x(kLineBlockPoints);
  for (int i = 0; i < kLineBlockPoints; ++i) {
    double m = 1.0;
    for (const BinLine& line : lines) {
      const double turns = static_cast<double>(line.bin) * i / kLineBlockPoints;
      m += line.amplitude * std::cos(2.0 * std::numbers::pi * turns + line.phaseRad);
    }
    x[i].Set(std::sqrt(std::max(m, 0.0)), 0.0);
  }
  return x;
}

}  // namespace

// Symbols repeating every P symbols put lines every Rs / P beside the clock line, each the sum of
// pairs of frequencies at random phases, whereas the pairs of the clock line all share the timing's
// phase. PN127 QPSK at roll-off 0.2, filtered for a rate 3 % low, which cuts the band's edges whose
// pairs make the clock line: a line of the repetition 8 / 127 below it stands stronger. Searched
// around the rate set, the clock line is taken; searched where only the repetition's lines lie,
// none is.
TEST(CJPSKClockDetect, TakesTheClockLineOverStrongerLinesOfRepeatingSymbols) {
  WaveformSettings w;
  w.numSymbols = 4000;
  w.rollOff = 0.2;
  w.delaySymbols = 0.3;
  w.esNodB = 30.0;
  const ShapedWaveform wave(w, PNSymbols(SYMBOL_QPSK, 7, w.numSymbols));
  const double setRateHz = 0.97 * w.symbolRateHz;
  CJCArrayTD filtered;
  ReceiveFilter(wave.block, setRateHz, static_cast<float>(w.rollOff), filtered);
  const double binHz = filtered.GetSampleRate() / CJFFT::NextPowerOf2(filtered.GetNumPoints());
  CJPSKClockDetect detector;
  detector.SetConstrained(true);
  detector.SetKnownRate(setRateHz);
  detector.SetMinFrequency(0.95 * setRateHz);
  detector.SetMaxFrequency(1.05 * setRateHz);
  detector.SetInput(&filtered);
  detector.DoSearch();
  ASSERT_TRUE(detector.IsFound());
  EXPECT_NEAR(detector.GetSymbolRate(), w.symbolRateHz, 0.5 * binHz);

  detector.SetMinFrequency(0.9 * w.symbolRateHz);
  detector.SetMaxFrequency(0.99 * w.symbolRateHz);
  detector.DoSearch();
  EXPECT_FALSE(detector.IsFound()) << detector.GetSymbolRate();
}

// A clock line 9.4 times above its neighbourhood (BPSK of 500 symbols at roll-off 0.2, Es/No 8 dB):
// too little for a line anywhere in a search of 52 bins (ln 52 + 7 = 11.0), enough at the known
// rate (ln 2 + 7 = 7.7, as DoSingleFreq asks), since its frequency pairs stand in phase. A line as
// high made of one pair of frequencies, as a line of noise at the known rate may be, is no clock:
// each other bin of that block holds a cosine of a fifth of its amplitude at a random phase.
TEST(CJPSKClockDetect, ALineAtTheKnownRateNeedsTheEvidenceOfTheKnownRate) {
  WaveformSettings w;
  w.symbolType = SYMBOL_BPSK;
  w.numSymbols = 500;
  w.rollOff = 0.2;
  w.delaySymbols = 0.3;
  w.esNodB = 8.0;
  w.seed = 6;
  const ShapedWaveform wave(w);
  CJCArrayTD clock;
  ReceiveFilter(wave.block, w.symbolRateHz, static_cast<float>(w.rollOff), clock);
  const double clockBinHz = clock.GetSampleRate() / CJFFT::NextPowerOf2(clock.GetNumPoints());

  std::vector<BinLine> lines{{1024, 0.0347}};
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
  for (int bin = 900; bin <= 1150; ++bin) {
    if (bin != 1024) lines.push_back({bin, 0.01, phase(gen)});
  }
  const std::vector<CJComplex> onePair = BlockOfLines(lines);
  CJCArrayTD noiseLine;
  noiseLine.Set(onePair.data(), kLineBlockPoints, kLineBlockRateHz, 0.0);

  struct Case {
    const char* name;
    const CJCArrayTD* block;
    double knownRateHz;
    bool found;
  };
  const Case cases[] = {
      {"clock line at the known rate", &clock, 1.0e6, true},
      {"clock line without a known rate", &clock, 0.0, false},
      {"clock line away from the known rate", &clock, 0.97e6, false},
      {"one pair at the known rate", &noiseLine, 1.0e6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJPSKClockDetect detector;
    detector.SetKnownRate(c.knownRateHz);
    detector.SetConstrained(true);
    detector.SetMinFrequency(0.95e6);
    detector.SetMaxFrequency(1.05e6);
    detector.SetInput(c.block);
    detector.DoSearch();
    EXPECT_EQ(detector.IsFound(), c.found);
    if (c.found) {
      EXPECT_NEAR(detector.GetSymbolRate(), 1.0e6, 0.5 * clockBinHz);
    }
  }
}
