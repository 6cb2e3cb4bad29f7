/*
 * Runs CJDvbRcs2BurstGen for one waveform each of QPSK, rotated 8-PSK and 16-QAM and checks the
 * known symbols at both ends of a burst. Burst sets the waveform and rate and computes in its
 * constructor, so a test just reads the results. The tests cover counts and output order, then the
 * constellation points with the first labels decoded, and last the settings that are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvbRcs2BurstGen.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr double kDvbRcs2BurstGenSymbolRate = 2.0e6;

struct Burst {
  CJDvbRcs2BurstGen gen;

  explicit Burst(int waveformId) {
    gen.SetWaveformId(waveformId);
    gen.SetSymbolRate(kDvbRcs2BurstGenSymbolRate);
    gen.ComputePostAndPreamble();
  }
  [[nodiscard]] const CJComplex* Out() const { return gen.GetOutput().GetData(); }
};

// The result lies between -180 and 180 degrees, so a point at 202.5 degrees reads as -157.5.
double AngleDeg(const CJComplex& v) { return std::atan2(v.im, v.re) * 180.0 / std::numbers::pi; }

}  // namespace

// Counts of the known sequences, and the output: the postamble followed by the preamble.
TEST(CJDvbRcs2BurstGen, KnownSymbolCountsAndOrder) {
  struct Case {
    int waveformId;
    int symbolType;
    int preambleBits;
    int postambleBits;
    int preambleSymbols;
    int postambleSymbols;
  };
  // Symbols are bits divided by bits per symbol: 310 / 2 = 155 for QPSK, 27 / 3 = 9 for 8-PSK and
  // 36 / 4 = 9 for 16-QAM.
  const Case cases[] = {
      {1, SYMBOL_QPSK, 310, 54, 155, 27},
      {8, SYMBOL_8PSK_ROTATED, 30, 27, 10, 9},
      {11, SYMBOL_16QAM, 36, 36, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waveformId);
    const Burst burst(c.waveformId);
    EXPECT_EQ(burst.gen.GetSymbolType(), c.symbolType);
    EXPECT_EQ(burst.gen.GetPreambleBits().size(), static_cast<std::size_t>(c.preambleBits));
    EXPECT_EQ(burst.gen.GetPostambleBits().size(), static_cast<std::size_t>(c.postambleBits));
    // The sizes are asserted before the loops below index these sequences and the raw output
    // pointer, neither of which would stop at the end.
    ASSERT_EQ(burst.gen.GetPreambleSymbols().size(), static_cast<std::size_t>(c.preambleSymbols));
    ASSERT_EQ(burst.gen.GetPostambleSymbols().size(), static_cast<std::size_t>(c.postambleSymbols));
    const CJCArrayTD& out = burst.gen.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), c.preambleSymbols + c.postambleSymbols);
    EXPECT_DOUBLE_EQ(out.GetSampleRate(), kDvbRcs2BurstGenSymbolRate);
    for (int k = 0; k < c.postambleSymbols; ++k)
      EXPECT_EQ(burst.Out()[k], burst.gen.GetPostambleSymbols()[static_cast<std::size_t>(k)]);
    for (int k = 0; k < c.preambleSymbols; ++k)
      EXPECT_EQ(burst.Out()[c.postambleSymbols + k], burst.gen.GetPreambleSymbols()[static_cast<std::size_t>(k)]);
  }
}

TEST(CJDvbRcs2BurstGen, SymbolsLieOnTheirConstellations) {
  {
    SCOPED_TRACE("waveform 1: QPSK");
    const Burst burst(1);
    // 182 is the whole output, 27 postamble and 155 preamble symbols.
    for (int k = 0; k < 182; ++k) {
      EXPECT_NEAR(std::fabs(burst.Out()[k].re), 0.70710677f, 1e-6f) << k;
      EXPECT_NEAR(std::fabs(burst.Out()[k].im), 0.70710677f, 1e-6f) << k;
    }
    // The pattern opens with 0x33: bits 00 11 00 11.
    const auto pre = burst.gen.GetPreambleSymbols();
    // Bits 00 put both parts above zero and bits 11 both below, which tells the first two symbols
    // apart.
    EXPECT_GT(pre[0].re, 0.0f);
    EXPECT_GT(pre[0].im, 0.0f);
    EXPECT_LT(pre[1].re, 0.0f);
    EXPECT_LT(pre[1].im, 0.0f);
  }
  {
    SCOPED_TRACE("waveform 8: 8-PSK rotated");
    const Burst burst(8);
    for (int k = 0; k < 19; ++k) {
      const CJComplex v = burst.Out()[k];
      EXPECT_NEAR(v.Mag(), 1.0f, 1e-6f) << k;
      // Counts 45-degree steps from the 22.5-degree point, so a point of the constellation gives a
      // whole number: -157.5 degrees gives -4.
      const double steps = (AngleDeg(v) - 22.5) / 45.0;
      EXPECT_NEAR(steps, std::round(steps), 1e-5) << k;
    }
    // 0xDB opens the preamble: labels 110, 110; label 110 lies at 180 + 22.5 degrees. The
    // postamble starts at bit 33 of the pattern (0x60 from bit 32): label 110 again.
    EXPECT_NEAR(AngleDeg(burst.gen.GetPreambleSymbols()[0]), -157.5, 1e-4);
    EXPECT_NEAR(AngleDeg(burst.gen.GetPreambleSymbols()[1]), -157.5, 1e-4);
    EXPECT_NEAR(AngleDeg(burst.gen.GetPostambleSymbols()[0]), -157.5, 1e-4);
  }
  {
    SCOPED_TRACE("waveform 11: 16-QAM");
    const Burst burst(11);
    for (int k = 0; k < 18; ++k) {
      for (const float part : {burst.Out()[k].re, burst.Out()[k].im}) {
        // Compared exactly, without a tolerance, so the symbols must carry these same float
        // constants and not levels worked out by a slightly different route.
        const float level = std::fabs(part);
        EXPECT_TRUE(level == 0.31623f || level == 0.94869f) << k << ": " << part;
      }
    }
    // 0x4E: labels 0100 (I -0.94869, Q -0.31623) and 1110 (I 0.94869, Q 0.31623).
    EXPECT_EQ(burst.gen.GetPreambleSymbols()[0], CJComplex(-0.94869f, -0.31623f));
    EXPECT_EQ(burst.gen.GetPreambleSymbols()[1], CJComplex(0.94869f, 0.31623f));
  }
}

TEST(CJDvbRcs2BurstGen, InvalidSettingsAreRefused) {
  // Each run makes its own generator, so no setting or result carries over between the cases.
  const auto compute = [](int waveformId, double symbolRate) {
    return [waveformId, symbolRate] {
      CJDvbRcs2BurstGen gen;
      gen.SetWaveformId(waveformId);
      gen.SetSymbolRate(symbolRate);
      gen.ComputePostAndPreamble();
    };
  };
  // Calls MakeSpecialSymbols directly, without ComputePostAndPreamble, so its own check of the
  // waveform is reached and the call stack holds its name alone.
  const auto special = [](int waveformId) {
    return [waveformId] {
      CJDvbRcs2BurstGen gen;
      gen.SetWaveformId(waveformId);
      gen.MakeSpecialSymbols();
    };
  };
  const std::string trail = "CJDvbRcs2BurstGen::ComputePostAndPreamble\n";
  const ExpectedError cases[] = {
      {"rate 0", compute(1, 0.0), 0, "Invalid symbol rate.", trail},
      {"waveform 2", compute(2, 1e6), 0, "The DVB-RCS2 waveform ID is not valid.", trail},
      {"special symbols of waveform 0", special(0), 0, "Invalid waveform ID.",
       "CJDvbRcs2BurstGen::MakeSpecialSymbols\n"},
  };
  ExpectErrors(cases);
}
