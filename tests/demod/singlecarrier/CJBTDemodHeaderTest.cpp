#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/CJBTDemodHeader.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr int kOversample = 4;
constexpr double kSampleRateHz = 4e6;

// One value per symbol: runs of alternating +-magnitude over [first, last], near 0 elsewhere.
struct Run {
  int first;
  int last;
  float magnitudeHz;
};

std::vector<float> SymbolFrequencies(int numSymbols, std::initializer_list<Run> runs) {
  std::vector<float> f(static_cast<std::size_t>(numSymbols), 500.0F);
  for (const Run& r : runs) {
    for (int k = r.first; k <= r.last; ++k) f[k] = (k % 3 == 0 ? -1.0F : 1.0F) * r.magnitudeHz;
  }
  return f;
}

// The frequency signal holding each symbol's value over its oversample samples.
void HeldSignal(const std::vector<float>& symbols, CJFArrayTD& signal) {
  std::vector<float> f;
  for (const float s : symbols) f.insert(f.end(), kOversample, s);
  signal.Set(f.data(), static_cast<int>(f.size()), kSampleRateHz, 0.0);
}

// Decides the symbols, each held over kOversample samples.
void Decide(const std::vector<float>& symbols, CJBTDemodHeader& header) {
  CJFArrayTD signal;
  HeldSignal(symbols, signal);
  header.SetInput(&signal);
  header.SetOversample(kOversample);
  header.Compute();
}

// Symbols of the bits 0001110100 over and over, on a carrier offset: a symbol between two equal
// neighbours sits on the settled level, every other one is pulled in to inner of it, as the
// Gaussian pulses and the frequency converter leave them.
std::vector<float> PatternedSymbols(int numSymbols, double offsetHz, float settledHz,
                                    float innerHz) {
  static constexpr int kPattern[] = {0, 0, 0, 1, 1, 1, 0, 1, 0, 0};
  const auto bit = [](int k) { return kPattern[k % 10]; };
  std::vector<float> f(static_cast<std::size_t>(numSymbols));
  for (int k = 0; k < numSymbols; ++k) {
    const bool settled = k > 0 && bit(k - 1) == bit(k) && bit(k + 1) == bit(k);
    const double magnitudeHz = settled ? settledHz : innerHz;
    f[k] = static_cast<float>(offsetHz + (bit(k) == 1 ? magnitudeHz : -magnitudeHz));
  }
  return f;
}

}  // namespace

// Which symbols form the header run, and whether its fit is good enough to count.
TEST(CJBTDemodHeader, DecidesTheFirstRunOfHeaderSymbols) {
  struct Case {
    const char* what;
    std::vector<float> symbols;
    bool valid;
    int firstSymbol;  // of the decided run
    int numDecided;
  };
  std::vector<float> spread = SymbolFrequencies(40, {});
  for (int k = 5; k <= 20; ++k) spread[k] = (k % 2 == 0 ? 1.0F : -1.0F) * (k % 4 < 2 ? 8e4F : 3e5F);
  // Alternating +-80 kHz over symbols 5 to 20, then +-79999 Hz: the carrier lies at 0 Hz exactly.
  std::vector<float> edges = SymbolFrequencies(40, {});
  for (int k = 5; k <= 22; ++k) {
    edges[k] = (k % 2 == 0 ? 1.0F : -1.0F) * (k <= 20 ? 8e4F : 79999.0F);
  }
  std::vector<float> upperEdge = SymbolFrequencies(40, {{5, 20, 3e5F}});
  upperEdge[21] = 300001.0F;
  const Case cases[] = {
      {"symbols 5 to 60", SymbolFrequencies(80, {{5, 60, 160e3F}}), true, 5, 56},
      {"a blip of two first", SymbolFrequencies(80, {{2, 3, 160e3F}, {5, 60, 160e3F}}), true, 5,
       56},
      {"a run from symbol 0", SymbolFrequencies(80, {{0, 40, 160e3F}}), true, 1, 40},
      {"a run to the end", SymbolFrequencies(80, {{10, 79, 160e3F}}), true, 10, 70},
      {"80 kHz counts, 79999 Hz ends", edges, true, 5, 16},
      {"300 kHz counts, 300001 Hz ends", upperEdge, true, 5, 16},
      {"no run", SymbolFrequencies(80, {}), false, 0, 0},
      {"only three symbols", SymbolFrequencies(3, {{0, 2, 160e3F}}), false, 0, 0},
      {"the run starts too late", SymbolFrequencies(20, {{18, 19, 160e3F}}), false, 0, 0},
      {"levels spread beyond a third of the deviation", spread, false, 5, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CJBTDemodHeader header;
    Decide(c.symbols, header);
    EXPECT_EQ(header.IsValid(), c.valid);
    EXPECT_EQ(header.GetSymbolType(), c.numDecided > 0 ? SYMBOL_FSK2 : 0);
    EXPECT_EQ(header.GetFirstSymbol(), c.firstSymbol);
    const CJCArrayTD& ideal = header.GetIdealSymbols();
    ASSERT_EQ(ideal.GetNumPoints(), c.numDecided);
    ASSERT_EQ(header.GetSymbols().GetNumPoints(), c.numDecided);
    if (c.numDecided == 0) continue;
    EXPECT_EQ(ideal.GetSampleRate(), kSampleRateHz / kOversample);
    EXPECT_EQ(ideal.GetTimeOrigin(), 0.0);
    for (int j = 0; j < c.numDecided; ++j) {
      EXPECT_EQ(ideal.GetData()[j].re, c.symbols[c.firstSymbol + j] > 0.0F ? 1.0F : -1.0F) << j;
      EXPECT_EQ(ideal.GetData()[j].im, 0.0F);
    }
  }
}

TEST(CJBTDemodHeader, FitsOffsetAndDeviationOfTheRun) {
  std::vector<float> symbols = SymbolFrequencies(80, {{5, 60, 160e3F}});
  for (int k = 5; k <= 60; ++k) symbols[k] += 4e3F;
  CJBTDemodHeader header;
  Decide(symbols, header);
  ASSERT_TRUE(header.IsValid());
  EXPECT_NEAR(header.GetFrequencyOffset(), 4e3, 0.1);
  EXPECT_NEAR(header.GetFrequencyDeviation(), 160e3, 0.1);
  EXPECT_NEAR(header.GetFrequencyError(), 0.0, 0.1);
  EXPECT_NEAR(header.GetSymbols().GetData()[0].re, 1.0F, 1e-5F);  // symbol 5
}

TEST(CJBTDemodHeader, RefusesBadInput) {
  const std::vector<float> f(64, 1e5F);
  CJFArrayTD in;
  in.Set(f.data(), 64, kSampleRateHz, 0.0);
  const auto run = [&in](bool withInput, int oversample) {
    return [&in, withInput, oversample] {
      CJBTDemodHeader h;
      if (withInput) h.SetInput(&in);
      h.SetOversample(oversample);
      h.Compute();
    };
  };
  const std::string trail = "CJBTDemodHeader::Compute\n";
  const ExpectedError cases[] = {
      {"no input", run(false, 4), 0, "Null pointer to input data.", trail},
      {"oversample", run(true, 0), 0, "Invalid symbol oversample rate.", trail},
      {"null signal", [] { CJBTDemodHeader().SetInput(nullptr); }, 0, "Null pointer to input data.",
       "CJBTDemodHeader::SetInput\n"},
      {"null run",
       [] {
         std::vector<float> d(1);
         CJBTDemodHeader::Demod2Level({}, d);
         CJBTDemodHeader::Demod2Level(std::span<float>(static_cast<float*>(nullptr), 2), d);
       },
       0, "Null pointer to input data.", "CJBTDemodHeader::Demod2Level\n"},
  };
  ExpectErrors(cases);
}

// The header range is judged about the packet's own carrier, so a run whose inner symbols lie
// below 80 kHz from 0 Hz is decided whole at any offset up to 75 kHz; offset and deviation are
// those of the settled levels, which the data's uneven mix of inner symbols does not move.
TEST(CJBTDemodHeader, JudgesTheRangeAboutThePacketsCarrierAndFitsTheSettledLevels) {
  for (const double offsetHz : {0.0, 4e3, 45e3, -75e3}) {
    SCOPED_TRACE(offsetHz);
    std::vector<float> symbols = PatternedSymbols(100, offsetHz, 160e3F, 120e3F);
    symbols[0] = symbols[1] = static_cast<float>(offsetHz);  // unmodulated ramp-up
    CJBTDemodHeader header;
    Decide(symbols, header);
    ASSERT_TRUE(header.IsValid());
    EXPECT_EQ(header.GetFirstSymbol(), 2);
    ASSERT_EQ(header.GetIdealSymbols().GetNumPoints(), 98);
    EXPECT_NEAR(header.GetFrequencyOffset(), offsetHz, 1.0);
    EXPECT_NEAR(header.GetFrequencyDeviation(), 160e3, 1.0);
    // The RMS distance of the symbols from the settled levels.
    double sumSquares = 0.0;
    for (int k = 2; k < 100; ++k) {
      sumSquares += std::pow(std::abs(symbols[k] - offsetHz) - 160e3, 2);
    }
    EXPECT_NEAR(header.GetFrequencyError(), std::sqrt(sumSquares / 98), 1.0);
    for (int j = 0; j < 98; ++j) {
      ASSERT_EQ(header.GetIdealSymbols().GetData()[j].re,
                symbols[2 + j] > offsetHz ? 1.0F : -1.0F) << j;
    }
  }
}
