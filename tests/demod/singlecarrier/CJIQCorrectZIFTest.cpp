#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJIQCorrectZIF.h"
#include "demod/singlecarrier/CJSymbolMeas.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/SymbolBlocks.h"
#include "support/SymbolImpairments.h"
#include "support/SymbolMapper.h"

namespace {

constexpr double kIQCorrectZIFSymbolRate = 1.0e6;

struct Corrected {
  SymbolArrays arrays;
  CJIQCorrectZIF iq;

  Corrected(int type, const std::vector<CJComplex>& received,
            const std::vector<CJComplex>& decisions, bool offsetOn, bool imbalanceOn,
            int movingAveragePoints = 101)
      : arrays(received, decisions, kIQCorrectZIFSymbolRate) {
    iq.SetSymbolType(type);
    iq.SetOffsetCorrectionOn(offsetOn);
    iq.SetImbalanceCorrectionOn(imbalanceOn);
    iq.SetMovingAveragePoints(movingAveragePoints);
    iq.SetSymbols(&arrays.symbols);
    iq.SetIdealSymbols(&arrays.ideal);
    iq.Compute();
  }
};

// Gaussian window of w points with alpha 2.78, scaled to mean 1, in double precision.
std::vector<double> OffsetWindow(int w) {
  const double b = (w - 1) / 2.0;
  std::vector<double> values(static_cast<std::size_t>(w));
  double sum = 0.0;
  for (int i = 0; i < w; ++i) {
    const double u = (i - b) * 2.78 / b;
    values[i] = std::exp(-0.5 * u * u);
    sum += values[i];
  }
  for (double& v : values) v /= sum / w;
  return values;
}

}  // namespace

// Equal symbols per quadrant with Q scaled by 1.1: the gains read 1 and 1.1, the skew terms of
// opposite quadrants cancel, and Q comes back divided by 1.1.
TEST(CJIQCorrectZIF, QGainIsUndone) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_QPSK).BalancedSymbols(25, 6);
  std::vector<CJComplex> received = ideal;
  for (CJComplex& v : received) v.im *= 1.1f;
  const Corrected c(SYMBOL_QPSK, received, ideal, false, true);
  ASSERT_EQ(c.iq.GetOutput().GetNumPoints(), 100);
  for (std::size_t k = 0; k < ideal.size(); ++k) {
    EXPECT_NEAR(c.iq.GetOutput().GetData()[k].re, received[k].re, 1e-5);
    EXPECT_NEAR(c.iq.GetOutput().GetData()[k].im, received[k].im / 1.1, 1e-5);
  }
  for (std::size_t k = 0; k < ideal.size(); ++k) {
    EXPECT_EQ(c.iq.GetError().GetData()[k], received[k] - ideal[k]);
  }
}

// A constant offset meets the whole window (mean weight 1) in the middle of the block and is
// removed there; within half a window of either end fewer errors are averaged, they meet only the
// window's first weights, and the residual is the offset times one minus the mean of those.
TEST(CJIQCorrectZIF, ConstantOffsetAndTheWindowAtTheEnds) {
  const CJComplex offset(0.05f, -0.03f);
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_16QAM).RandomSymbols(400, 12);
  std::vector<CJComplex> received = ideal;
  AddDCOffset(received, offset);
  for (const int points : {101, 100, 21}) {
    SCOPED_TRACE(points);
    const Corrected c(SYMBOL_16QAM, received, ideal, true, false, points);
    const int w = points % 2 == 0 ? points + 1 : points;
    const int half = w / 2;
    const std::vector<double> window = OffsetWindow(w);
    const int n = static_cast<int>(ideal.size());
    ASSERT_EQ(c.iq.GetOutput().GetNumPoints(), n);
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      const int count = std::min(n, k + half + 1) - std::max(0, k - half);
      double meanWeight = 0.0;
      for (int j = 0; j < count; ++j) meanWeight += window[j];
      meanWeight /= count;
      const double residual = 1.0 - meanWeight;
      if (k >= half && k < n - half) {
        EXPECT_NEAR(residual, 0.0, 1e-12);
      }
      const CJComplex out = c.iq.GetOutput().GetData()[k];
      EXPECT_NEAR(out.re - ideal[k].re, offset.re * residual, 2e-7);
      EXPECT_NEAR(out.im - ideal[k].im, offset.im * residual, 2e-7);
    }
    // The first symbol's errors meet the window from its first weight up to its peak only.
    EXPECT_GT(std::fabs(c.iq.GetOutput().GetData()[0].re - ideal[0].re), 0.005f * offset.re);
  }
}

// Offset, gain imbalance and skew together are removed well enough that the quality measurement no
// longer sees them: the offset drops from -33 dB below -50 dB although the offset window also
// averages the errors that the imbalance leaves before it is corrected.
TEST(CJIQCorrectZIF, RemovesOffsetImbalanceAndSkewTogether) {
  for (const int type : {SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_16APSK, SYMBOL_16QAM, SYMBOL_64QAM}) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const std::vector<CJComplex> ideal = SymbolMapper(type).RandomSymbols(2000, 13);
    std::vector<CJComplex> received = ideal;
    ApplyIQImbalance(received, 0.4, 1.5);
    AddDCOffset(received, {0.02f, 0.01f});  // -33 dB
    const Corrected c(type, received, ideal, true, true);
    CJSymbolMeas meas;
    meas.SetSymbolType(type);
    meas.SetSymbols(&c.iq.GetOutput());
    meas.SetIdealSymbols(&c.arrays.ideal);
    meas.Compute();
    EXPECT_NEAR(meas.GetIQImbalance(), 0.0, 0.01);
    EXPECT_NEAR(meas.GetQuadratureError(), 0.0, 0.05);
    EXPECT_LT(meas.GetIQOffset(), -50.0f);
  }
}

TEST(CJIQCorrectZIF, BothCorrectionsOffPassTheShorterBlock) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_8PSK).RandomSymbols(60, 2);
  std::vector<CJComplex> received = SymbolMapper(SYMBOL_8PSK).RandomSymbols(80, 3);
  const Corrected c(SYMBOL_8PSK, received, ideal, false, false, 0);
  ASSERT_EQ(c.iq.GetOutput().GetNumPoints(), 60);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(c.iq.GetOutput().GetData()[k], received[k]);
  EXPECT_DOUBLE_EQ(c.iq.GetOutput().GetSampleRate(), kIQCorrectZIFSymbolRate);
}

TEST(CJIQCorrectZIF, BPSKImbalanceCorrectionChangesNothing) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_BPSK).RandomSymbols(50, 2);
  std::vector<CJComplex> received = ideal;
  ApplyIQImbalance(received, 1.0, 3.0);
  const Corrected c(SYMBOL_BPSK, received, ideal, false, true);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(c.iq.GetOutput().GetData()[k], received[k]);
}

TEST(CJIQCorrectZIF, Errors) {
  CJCArrayTD symbols;
  FillSymbolArray(symbols, std::vector<CJComplex>(10, CJComplex(1.0f, 0.0f)), kIQCorrectZIFSymbolRate);
  CJCArrayTD noRate;
  noRate.Set(symbols.GetData(), 10);
  CJCArrayTD empty;
  CJIQCorrectZIF iq;
  const auto run = [&iq](const CJCArrayTD* s, const CJCArrayTD* d, int type, bool offsetOn,
                         int points) {
    return [&iq, s, d, type, offsetOn, points] {
      iq.SetSymbols(s);
      iq.SetIdealSymbols(d);
      iq.SetSymbolType(type);
      iq.SetOffsetCorrectionOn(offsetOn);
      iq.SetMovingAveragePoints(points);
      iq.Compute();
    };
  };
  const std::string trail = "CJIQCorrectZIF::Compute\n";
  const ExpectedError cases[] = {
      {"no symbols", run(nullptr, &symbols, SYMBOL_QPSK, true, 101), 0,
       "Null pointer to input data.", trail},
      {"empty ideal", run(&symbols, &empty, SYMBOL_QPSK, true, 101), 0,
       "Null pointer to input data.", trail},
      {"no rate", run(&noRate, &symbols, SYMBOL_QPSK, true, 101), 0,
       "Invalid symbol rate for the input data.", trail},
      {"DQPSK", run(&symbols, &symbols, SYMBOL_DQPSK, true, 101), 0, "Unknown symbol type.", trail},
      {"D8-PSK", run(&symbols, &symbols, SYMBOL_D8PSK, true, 101), 0, "Unknown symbol type.",
       trail},
      {"type 15", run(&symbols, &symbols, 15, true, 101), 0, "Unknown symbol type.", trail},
      {"type 0", run(&symbols, &symbols, 0, true, 101), 0, "Unknown symbol type.", trail},
      {"window 0", run(&symbols, &symbols, SYMBOL_QPSK, true, 0), 0,
       "Invalid number of moving average points for DC offset measurement.", trail},
  };
  ExpectErrors(cases);
  EXPECT_NO_THROW(run(&symbols, &symbols, SYMBOL_QPSK, false, 0)());
  ASSERT_EQ(iq.GetOutput().GetNumPoints(), 10);
  // A failed correction leaves no stale result behind.
  EXPECT_THROW(run(&symbols, &symbols, SYMBOL_DQPSK, false, 0)(), CJError);
  EXPECT_EQ(iq.GetOutput().GetNumPoints(), 0);
  EXPECT_EQ(iq.GetError().GetNumPoints(), 0);
}
