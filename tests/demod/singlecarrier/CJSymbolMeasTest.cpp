/*
 * Checks the error measurements on received symbols against values worked out from the impairment
 * put in. Ideal symbols come from a mapper, are degraded by noise, offset, imbalance or a fixed
 * error, and are then measured in one of two ways: against the symbols sent, or against the
 * decisions of a slicer, as a receiver has to. Noise-free blocks allow tight limits, while noisy
 * ones use fixed seeds so that their results repeat. The last test covers missing arrays and
 * symbol types the measurement refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJSymbolMeas.h"
#include "dsp/CJSymbol.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"
#include "support/SymbolBlocks.h"
#include "support/SymbolImpairments.h"
#include "support/SymbolMapper.h"

namespace {

constexpr double kSymbolMeasSymbolRate = 1.0e6;

// Measures received symbols against given ideal ones.
struct Measured {
  // The arrays live beside the measurement that is given their addresses, so those pointers stay
  // good as long as the object does. A copied object would still hold the addresses of the
  // original's arrays.
  SymbolArrays arrays;
  CJSymbolMeas meas;

  Measured(int type, const std::vector<CJComplex>& received,
           const std::vector<CJComplex>& decisions, bool imbalanceOn = true)
      : arrays(received, decisions, kSymbolMeasSymbolRate) {
    // Type, switch and both arrays have to be set before Compute, which the constructor runs so
    // that a test can read results at once from a const object.
    meas.SetSymbolType(type);
    meas.SetImbalanceOn(imbalanceOn);
    meas.SetSymbols(&arrays.symbols);
    meas.SetIdealSymbols(&arrays.ideal);
    meas.Compute();
  }
};

// Slices received symbols as the receivers do and measures them against the slicer's decisions.
struct SlicedAndMeasured {
  CJCArrayTD block;
  CJPSKIdealSymbolsFromSymbols slicer;
  CJSymbolMeas meas;

  SlicedAndMeasured(int type, const std::vector<CJComplex>& received) {
    FillSymbolArray(block, received, kSymbolMeasSymbolRate);
    slicer.SetSymbolType(type);
    slicer.SetInput(&block);
    // The slicer has to run first, because the measurement reads both its symbols and its
    // decisions. Both are given the same type, so that the decisions and the reference power
    // belong to one constellation.
    slicer.Compute();
    meas.SetSymbolType(type);
    meas.SetSymbols(&slicer.GetSymbols());
    meas.SetIdealSymbols(&slicer.GetIdealSymbols());
    meas.Compute();
  }
};

std::vector<CJComplex> WithNoise(const SymbolMapper& mapper, const std::vector<CJComplex>& ideal,
                                 double esNodB, std::uint32_t seed) {
  std::vector<CJComplex> received = ideal;
  // The noise is set against the mean power of the whole constellation, not of this block: 30 dB
  // means a thousandth of that mean power. The ideal symbols stay untouched, as the noise goes
  // onto a copy.
  AwgnSource(seed).AddExactPower(received, esNodB, mapper.GetMeanPower());
  return received;
}

}  // namespace

TEST(CJSymbolMeas, ErrorFreeSymbols) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_QPSK).RandomSymbols(200, 1);
  const Measured m(SYMBOL_QPSK, ideal, ideal);
  EXPECT_EQ(m.meas.GetMER(), 0.0f);
  EXPECT_EQ(m.meas.GetEVM(), 0.0f);
  // With no error the level in dB would be minus infinity; the measurement reports 0 instead, and
  // likewise for the IQ offset. Only the SNR becomes infinite.
  EXPECT_EQ(m.meas.GetEVMdB(), 0.0f);
  EXPECT_EQ(m.meas.GetIQOffset(), 0.0f);
  EXPECT_EQ(m.meas.GetPhaseError(), 0.0f);
  EXPECT_EQ(m.meas.GetSNR(), std::numeric_limits<float>::infinity());
}

// Es/No from the slicer's decisions follows the noise added to the symbols down to the level where
// decision errors start to hide part of the noise. Blocks use every point equally often and carry
// exactly the set noise power, so what remains is the measurement's own bias.
TEST(CJSymbolMeas, SNRFollowsTheAddedNoise) {
  struct Case {
    int type;
    std::vector<double> esNodB;
  };
  // The lowest level rises with the number of points, since closer points bring decision errors at
  // a higher Es/No.
  const Case cases[] = {
      {SYMBOL_BPSK, {15.0, 25.0, 40.0}},   {SYMBOL_QPSK, {15.0, 25.0, 40.0}},
      {SYMBOL_8PSK, {15.0, 25.0, 40.0}},   {SYMBOL_16APSK, {15.0, 25.0, 40.0}},
      {SYMBOL_16QAM, {20.0, 30.0, 40.0}},  {SYMBOL_64QAM, {25.0, 32.0, 40.0}},
      {SYMBOL_256QAM, {30.0, 35.0, 40.0}},
  };
  constexpr int kSymbols = 4096;
  std::uint32_t seed = 100;
  for (const Case& c : cases) {
    const SymbolMapper mapper(c.type);
    // The division leaves no remainder for these types, for example 4096 / 256 = 16 uses of each
    // point, so the block really holds kSymbols symbols and the mean power below may divide by
    // that constant.
    const std::vector<CJComplex> ideal =
        mapper.BalancedSymbols(kSymbols / mapper.GetNumPoints(), seed++);
    for (const double esNodB : c.esNodB) {
      SCOPED_TRACE(testing::Message()
                   << CJSymbol::TypeToString(c.type) << " at " << esNodB << " dB");
      const SlicedAndMeasured m(c.type, WithNoise(mapper, ideal, esNodB, seed++));
      EXPECT_NEAR(m.meas.GetSNR(), esNodB, 0.3);
      // EVM and MER relate the same error power to the reference and to the ideal power.
      double idealPower = 0.0;
      // The power is taken from the slicer's decisions rather than the symbols sent, because the
      // decisions are what the measurement was given as ideal.
      for (const CJComplex& d : m.slicer.GetIdealSymbols().GetSpan()) idealPower += d.MagSqr();
      idealPower /= kSymbols;
      const double reference = c.type == SYMBOL_16APSK ? 0.78516 : 1.0;
      // MER is a percentage of amplitude, hence the 20: an SNR of 40 dB gives 1 %. EVM differs
      // only by the root of ideal power over reference power, and its dB value first undoes the
      // percentage.
      EXPECT_NEAR(m.meas.GetMER(), 100.0 * std::pow(10.0, -m.meas.GetSNR() / 20.0), 1e-3);
      EXPECT_NEAR(m.meas.GetEVM(), m.meas.GetMER() * std::sqrt(idealPower / reference),
                  1e-4 * m.meas.GetEVM());
      EXPECT_NEAR(m.meas.GetEVMdB(), 20.0 * std::log10(m.meas.GetEVM() / 100.0), 1e-4);
    }
  }
}

// The mean error is the DC offset: removed before the error power, reported against the ideal
// power.
TEST(CJSymbolMeas, DCOffsetIsReportedAndLeavesTheEVM) {
  const SymbolMapper mapper(SYMBOL_QPSK);
  const std::vector<CJComplex> ideal = mapper.RandomSymbols(2000, 7);
  const std::vector<CJComplex> noisy = WithNoise(mapper, ideal, 30.0, 8);
  std::vector<CJComplex> offset = noisy;
  AddDCOffset(offset, {0.01f, 0.0f});
  const Measured clean(SYMBOL_QPSK, noisy, ideal);
  const Measured shifted(SYMBOL_QPSK, offset, ideal);
  // The noise has a small mean of its own: a power of 0.001 averaged over 2000 symbols leaves
  // about 5e-7, or -63 dB. That mean also adds to the 0.01 offset, which is why the next limit is
  // 0.2 dB and not tighter.
  EXPECT_LT(clean.meas.GetIQOffset(), -50.0f);
  EXPECT_NEAR(shifted.meas.GetIQOffset(), -40.0, 0.2);
  EXPECT_NEAR(shifted.meas.GetEVM(), clean.meas.GetEVM(), 1e-4);
  EXPECT_NEAR(shifted.meas.GetPhaseError(), clean.meas.GetPhaseError(), 1e-3);

  // Exactly -40 dB without noise.
  std::vector<CJComplex> pure = ideal;
  // 0.006 squared plus 0.008 squared is 1e-4, which is -40 dB against an ideal power of 1.
  AddDCOffset(pure, {0.006f, -0.008f});
  const Measured exact(SYMBOL_QPSK, pure, ideal);
  EXPECT_NEAR(exact.meas.GetIQOffset(), -40.0, 1e-3);
  EXPECT_LT(exact.meas.GetEVM(), 1e-3f);
}

// Gain imbalance and quadrature skew as the test kit applies them read back with the sign the
// measurement reports; the skew estimate is exact alone and close beside a gain imbalance.
TEST(CJSymbolMeas, GainImbalanceAndQuadratureErrorReadBack) {
  struct Impairment {
    double imbalancedB;
    double quadratureDeg;
  };
  const Impairment impairments[] = {{0.5, 0.0}, {0.0, 2.0}, {0.5, 2.0}, {-0.3, -1.5}};
  for (const int type : {SYMBOL_QPSK, SYMBOL_OQPSK, SYMBOL_8PSK, SYMBOL_DQPSK, SYMBOL_8PSK_ROTATED,
                         SYMBOL_16APSK, SYMBOL_16QAM, SYMBOL_64QAM, SYMBOL_256QAM}) {
    const SymbolMapper mapper(type);
    // Two uses of every point keep the data itself from favouring one axis, which a short random
    // block could do and which would look like a gain imbalance.
    const std::vector<CJComplex> ideal = mapper.BalancedSymbols(2, 4);
    for (const Impairment& i : impairments) {
      SCOPED_TRACE(testing::Message() << CJSymbol::TypeToString(type) << ", " << i.imbalancedB
                                      << " dB, " << i.quadratureDeg << " degrees");
      std::vector<CJComplex> received = ideal;
      ApplyIQImbalance(received, i.imbalancedB, i.quadratureDeg);
      const Measured m(type, received, ideal);
      EXPECT_NEAR(m.meas.GetIQImbalance(), i.imbalancedB, 0.01);
      EXPECT_NEAR(m.meas.GetQuadratureError(), i.quadratureDeg, 0.05);
      // The same impaired symbols with the switch off have to read exactly 0, so a zero here comes
      // from the switch and not from a lack of impairment.
      const Measured off(type, received, ideal, false);
      EXPECT_EQ(off.meas.GetIQImbalance(), 0.0f);
      EXPECT_EQ(off.meas.GetQuadratureError(), 0.0f);
    }
  }
}

TEST(CJSymbolMeas, BPSKReportsNoImbalance) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_BPSK).RandomSymbols(100, 3);
  std::vector<CJComplex> received = ideal;
  ApplyIQImbalance(received, 1.0, 5.0);
  const Measured m(SYMBOL_BPSK, received, ideal);
  EXPECT_EQ(m.meas.GetIQImbalance(), 0.0f);
  EXPECT_EQ(m.meas.GetQuadratureError(), 0.0f);
  // The distortion is still there and counts as error, although neither of the two figures reports
  // it.
  EXPECT_GT(m.meas.GetEVM(), 1.0f);
}

TEST(CJSymbolMeas, SixteenAPSKEVMIsRelativeToItsMeanPower) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_16APSK).BalancedSymbols(4, 2);
  std::vector<CJComplex> received = ideal;
  // The sign alternates over an even number of symbols, so the mean error is 0 and nothing is
  // removed as DC offset. The full 0.1 remains: 10 / sqrt(0.78516) gives an EVM of about 11.29 %.
  for (std::size_t k = 0; k < received.size(); ++k) received[k].re += k % 2 == 0 ? 0.1f : -0.1f;
  const Measured m(SYMBOL_16APSK, received, ideal);
  EXPECT_NEAR(m.meas.GetEVM(), 100.0 * 0.1 / std::sqrt(0.78516), 1e-3);
  EXPECT_NEAR(m.meas.GetMER(), 100.0 * 0.1 / std::sqrt(SymbolMapper(SYMBOL_16APSK).GetMeanPower()),
              1e-3);
}

TEST(CJSymbolMeas, ComparesOverTheShorterArray) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_8PSK).RandomSymbols(80, 5);
  std::vector<CJComplex> received = ideal;
  // The 20 extra symbols lie far from any ideal one, so including even one of them would make the
  // EVM nonzero.
  received.resize(100, CJComplex(5.0f, 5.0f));
  const Measured m(SYMBOL_8PSK, received, ideal);
  EXPECT_EQ(m.meas.GetEVM(), 0.0f);
}

// The DVB APSK types have their own reference power.
TEST(CJSymbolMeas, DvbAPSKReferencePower) {
  // These symbols have a power of 0.5 and need not be points of the constellations: EVM divides by
  // the type's reference power, not by the power of the block. The expected value is 5 /
  // sqrt(0.63657), about 6.27 %.
  const std::vector<CJComplex> ideal(10, CJComplex(0.5f, 0.5f));
  std::vector<CJComplex> received = ideal;
  for (std::size_t k = 0; k < received.size(); ++k) received[k].im += k % 2 == 0 ? 0.05f : -0.05f;
  for (const int type : {SYMBOL_32APSK, SYMBOL_64APSK, SYMBOL_256APSK}) {
    const Measured m(type, received, ideal);
    EXPECT_NEAR(m.meas.GetEVM(), 100.0 * 0.05 / std::sqrt(0.63657), 1e-3);
  }
}

TEST(CJSymbolMeas, Errors) {
  CJCArrayTD symbols;
  FillSymbolArray(symbols, std::vector<CJComplex>(4, CJComplex(1.0f, 0.0f)), kSymbolMeasSymbolRate);
  CJCArrayTD empty;
  CJSymbolMeas meas;
  const auto run = [&meas](const CJCArrayTD* s, const CJCArrayTD* d, int type) {
    // The pointers and the type are captured by value because the parameters of the outer lambda
    // are gone when a case runs. The cases share one measurement, so each sets all three inputs
    // and inherits nothing from the case before.
    return [&meas, s, d, type] {
      meas.SetSymbols(s);
      meas.SetIdealSymbols(d);
      meas.SetSymbolType(type);
      meas.Compute();
    };
  };
  const std::string trail = "CJSymbolMeas::Compute\n";
  const ExpectedError cases[] = {
      {"no symbols", run(nullptr, &symbols, SYMBOL_QPSK), 0, "Null pointer to input data.", trail},
      {"no ideal", run(&symbols, nullptr, SYMBOL_QPSK), 0, "Null pointer to input data.", trail},
      {"empty ideal", run(&symbols, &empty, SYMBOL_QPSK), 0, "Null pointer to input data.", trail},
      {"D8-PSK", run(&symbols, &symbols, SYMBOL_D8PSK), 0, "Unknown symbol type.", trail},
      {"Pi/2-BPSK", run(&symbols, &symbols, SYMBOL_PI2_BPSK), 0, "Unknown symbol type.", trail},
      {"type 0", run(&symbols, &symbols, 0), 0, "Unknown symbol type.", trail},
  };
  ExpectErrors(cases);
}
