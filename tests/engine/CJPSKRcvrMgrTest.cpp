#include "engine/CJPSKRcvrMgr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "PSKTestReceiver.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJSymbol.h"
#include "support/PNSequence.h"
#include "support/ShapedWaveform.h"
#include "support/SymbolMapper.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> Snapshot(const CJCArrayTD& block) {
  auto copy = std::make_unique<CJCArrayTD>();
  copy->Set(&block);
  return MakeSnapshot(std::move(copy));
}

CJSnapshot<CJCArrayTD> Noise(int n, double rateHz) {
  std::mt19937 gen(7);
  std::normal_distribution<float> normal;
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (CJComplex& x : samples) x = CJComplex(normal(gen), normal(gen));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

// The shaped capture of w.
CJSnapshot<CJCArrayTD> Shaped(const WaveformSettings& w) { return Snapshot(ShapedWaveform(w).block); }

// Measures block with the receiver as it stands.
const CJPSKMeasResults& MeasureBlock(CJPSKRcvrMgr& mgr, const CJSnapshot<CJCArrayTD>& block) {
  mgr.SetInputData(block);
  mgr.ComputeAll();
  return mgr.GetResults();
}

// Measures block with a receiver set for the test captures (PSKTestReceiver) with the symbol type,
// roll-off and clock mode given.
const CJPSKMeasResults& MeasureWith(CJPSKRcvrMgr& mgr, int symbolType, double rollOff,
                                    bool exactRate, const CJSnapshot<CJCArrayTD>& block) {
  CJPSKRcvrMgrSettings s = PSKTestReceiver(symbolType);
  s.receiveFilterParameter = static_cast<float>(rollOff);
  s.useExactSymbolRate = exactRate;
  mgr.SetSettings(s);
  return MeasureBlock(mgr, block);
}

// What a No Demod block must look like: no decisions, and the remote answer says so alone.
void ExpectNoDemod(const CJPSKRcvrMgr& mgr) {
  const CJPSKMeasResults& r = mgr.GetResults();
  EXPECT_FALSE(r.IsDemodulated()) << r.MakeResultsString();
  EXPECT_EQ(r.MakeResultsString(), "Status No Demod");
  EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 0);
  EXPECT_EQ(mgr.GetIdealSymbols().GetNumPoints(), 0);
}

// The symbol type's name as a test name may hold it: "8-PSK" becomes "8PSK".
std::string TypeName(int symbolType) {
  std::string name;
  for (const char ch : CJSymbol::TypeToString(symbolType)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

// The carrier search's reach, +-Rs / (8 M), M the power that strips the modulation: 2 for BPSK, 8
// for 8-PSK and 4 for QPSK and the QAMs.
double CarrierSearchRangeHz(int symbolType, double symbolRateHz) {
  const int power = symbolType == SYMBOL_BPSK ? 2 : (symbolType == SYMBOL_8PSK ? 8 : 4);
  return symbolRateHz / (8.0 * power);
}

// MER over the noise's own, in dB: 0 for a receiver that sees exactly the set Es/No.
double MERAboveNoisedB(const CJPSKMeasResults& r, double esNodB) {
  return 20.0 * std::log10(r.merPercent / 100.0) + esNodB;
}

}  // namespace

// A 4 MS/s block of 1 Msym/s QPSK: 8 samples go from each end after the root-raised-cosine
// filter and, with 4 samples per symbol, 8 more after resampling; then every symbol is measured.
TEST(CJPSKRcvrMgr, MeasuresAShapedQpskBlock) {
  WaveformSettings w;
  w.numSymbols = 2000;
  w.rollOff = 0.35;
  w.delaySymbols = 0.3;
  w.carrierOffsetHz = 2000.0;
  w.esNodB = 30.0;
  const ShapedWaveform wave(w);
  CJPSKRcvrMgr mgr;
  const CJPSKRcvrMgrSettings s = PSKTestReceiver();
  mgr.SetSettings(s);
  mgr.SetInputData(Snapshot(wave.block));
  mgr.ComputeAll();
  const CJPSKMeasResults& r = mgr.GetResults();
  ASSERT_TRUE(r.clockFound);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.symbolRateSps, 1.0e6, 100.0);
  EXPECT_NEAR(r.esNodB, 30.0, 0.5);
  EXPECT_FLOAT_EQ(r.ebNodB, r.esNodB - 3.0103F);
  EXPECT_NEAR(r.carrierFreqHz, 2000.0, 50.0);
  EXPECT_EQ(r.symbolType, SYMBOL_QPSK);
  // The block less 2 x 8 samples after the filter and 2 x 8 after resampling, at 4 per symbol.
  const int n = wave.block.GetNumPoints();
  EXPECT_NEAR(mgr.GetSymbols().GetNumPoints(), (n - 32) / 4, 1);
  EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), mgr.GetIdealSymbols().GetNumPoints());
  EXPECT_EQ(mgr.GetProcessed().GetNumPoints(), n);
}

// The equaliser and both IQ corrections leave a clean block clean.
TEST(CJPSKRcvrMgr, EqualiserAndIQCorrectionKeepACleanBlockClean) {
  WaveformSettings w;
  w.symbolType = SYMBOL_16QAM;
  w.numSymbols = 3000;
  w.esNodB = 30.0;
  const ShapedWaveform wave(w);
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.symbolType = SYMBOL_16QAM;
  s.adaptiveEqOn = s.iqOffsetCorrectionOn = s.iqImbalanceCorrectionOn = true;
  mgr.SetSettings(s);
  mgr.SetInputData(Snapshot(wave.block));
  mgr.ComputeAll();
  EXPECT_TRUE(mgr.GetResults().carrierFound);
  EXPECT_GT(mgr.GetResults().esNodB, 28.0F);
}

// No burst and no clock are no errors: the results just stay invalid.
TEST(CJPSKRcvrMgr, FindFrameOnNoiseIsInvalidWithoutError) {
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.findFrameOn = true;
  mgr.SetSettings(s);
  mgr.SetInputData(Noise(8000, 4.0e6));
  EXPECT_NO_THROW(mgr.ComputeAll());
  EXPECT_FALSE(mgr.GetResults().clockFound);
  EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 0);
}

// Blocks with no signal at the receiver's symbol rate, or with a carrier beyond the search of the
// carrier detector (+-Rs / 32 for QPSK): "Status No Demod", with the exact rate on and off. The
// captures are 1 Msym/s QPSK at 8 samples per symbol unless the case says otherwise.
struct NoDemodCase {
  const char* name;
  enum class Block { Noise, Tone, Zeros, Capture } block;
  int symbolType;
  double receiverRateSps;
  double captureRateSps = 1.0e6;
  double carrierOffsetHz = 1000.0;
};

class CJPSKRcvrMgrNoDemod : public testing::TestWithParam<NoDemodCase> {
 protected:
  [[nodiscard]] static CJSnapshot<CJCArrayTD> MakeBlock(const NoDemodCase& c) {
    constexpr int kSamples = 32000;
    constexpr double kRateHz = 8.0e6;
    std::vector<CJComplex> samples(kSamples);
    switch (c.block) {
      case NoDemodCase::Block::Noise:
        return Noise(kSamples, kRateHz);
      case NoDemodCase::Block::Tone:
        for (int i = 0; i < kSamples; ++i) {
          const double phase = 2.0 * std::numbers::pi * 123.4e3 * i / kRateHz;
          samples[i] = CJComplex(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
        }
        break;
      case NoDemodCase::Block::Zeros:
        break;
      case NoDemodCase::Block::Capture: {
        WaveformSettings w;
        w.numSymbols = 4000;
        w.symbolRateHz = c.captureRateSps;
        w.samplesPerSymbol = 8.0;
        w.carrierOffsetHz = c.carrierOffsetHz;
        w.carrierPhaseDeg = 20.0;
        w.esNodB = 30.0;
        return Shaped(w);
      }
    }
    CJCArrayTD block;
    block.Set(samples.data(), kSamples, kRateHz, 0.0);
    return Snapshot(block);
  }
};

TEST_P(CJPSKRcvrMgrNoDemod, GivesSpectrumFiguresOnly) {
  const NoDemodCase& c = GetParam();
  const CJSnapshot<CJCArrayTD> block = MakeBlock(c);
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact rate" : "clock search");
    CJPSKRcvrMgr mgr;
    CJPSKRcvrMgrSettings s = PSKTestReceiver(c.symbolType);
    s.symbolRateSps = c.receiverRateSps;
    s.useExactSymbolRate = exact;
    mgr.SetSettings(s);
    MeasureBlock(mgr, block);
    ExpectNoDemod(mgr);
  }
}

using NoDemodBlock = NoDemodCase::Block;
INSTANTIATE_TEST_SUITE_P(
    Blocks, CJPSKRcvrMgrNoDemod,
    testing::Values(NoDemodCase{"NoiseQPSK100ksps", NoDemodBlock::Noise, SYMBOL_QPSK, 1.0e5},
                    NoDemodCase{"Noise16QAM", NoDemodBlock::Noise, SYMBOL_16QAM, 1.0e6},
                    NoDemodCase{"Tone", NoDemodBlock::Tone, SYMBOL_QPSK, 1.0e6},
                    NoDemodCase{"Zeros", NoDemodBlock::Zeros, SYMBOL_64QAM, 1.0e6},
                    NoDemodCase{"Rate250k", NoDemodBlock::Capture, SYMBOL_QPSK, 2.5e5},
                    NoDemodCase{"Rate500k", NoDemodBlock::Capture, SYMBOL_QPSK, 5.0e5},
                    NoDemodCase{"Rate750k", NoDemodBlock::Capture, SYMBOL_QPSK, 7.5e5},
                    NoDemodCase{"Rate900k", NoDemodBlock::Capture, SYMBOL_QPSK, 9.0e5},
                    NoDemodCase{"Rate1250k", NoDemodBlock::Capture, SYMBOL_QPSK, 1.25e6},
                    NoDemodCase{"Rate1500k", NoDemodBlock::Capture, SYMBOL_QPSK, 1.5e6},
                    NoDemodCase{"CarrierPlus8k", NoDemodBlock::Capture, SYMBOL_QPSK, 2.5e5, 2.5e5, 8.0e3},
                    NoDemodCase{"CarrierMinus8k", NoDemodBlock::Capture, SYMBOL_QPSK, 2.5e5, 2.5e5, -8.0e3},
                    NoDemodCase{"CarrierPlus20k", NoDemodBlock::Capture, SYMBOL_QPSK, 2.5e5, 2.5e5, 2.0e4},
                    NoDemodCase{"CarrierPlus50k", NoDemodBlock::Capture, SYMBOL_QPSK, 2.5e5, 2.5e5, 5.0e4}),
    [](const testing::TestParamInfo<NoDemodCase>& info) { return std::string(info.param.name); });

// Shaped captures at Es/No 30 dB with a carrier offset and 20 degrees of phase: the MER comes within
// 0.5 dB of the noise's own (3.16 %) from 2,000 symbols on, the residual carrier of a short block
// followed; the same captures at 10 dB still demodulate at their rate and carrier (16-APSK, whose
// carrier line is that of the 12th power, at 20 dB).
struct EVMCase {
  const char* name;
  int symbolType;
  double samplesPerSymbol;
  int numSymbols;
  double carrierOffsetHz;
  double lowEsNodB = 10.0;
};

class CJPSKRcvrMgrEVM : public testing::TestWithParam<EVMCase> {};

TEST_P(CJPSKRcvrMgrEVM, ComesWithinHalfADecibelOfTheNoise) {
  const EVMCase& c = GetParam();
  for (const double esNodB : {30.0, c.lowEsNodB}) {
    SCOPED_TRACE(esNodB);
    WaveformSettings w = PSKTestCapture(c.symbolType);
    w.samplesPerSymbol = c.samplesPerSymbol;
    w.numSymbols = c.numSymbols;
    w.carrierOffsetHz = c.carrierOffsetHz;
    w.carrierPhaseDeg = 20.0;
    w.esNodB = esNodB;
    CJPSKRcvrMgr mgr;
    mgr.SetSettings(PSKTestReceiver(c.symbolType));
    const CJPSKMeasResults& r = MeasureBlock(mgr, Shaped(w));
    ASSERT_TRUE(r.IsDemodulated());
    EXPECT_NEAR(r.symbolRateSps, 1.0e6, 50.0);
    EXPECT_NEAR(r.carrierFreqHz, c.carrierOffsetHz, 50.0);
    if (esNodB == 30.0) {
      EXPECT_NEAR(MERAboveNoisedB(r, esNodB), 0.0, 0.5) << r.merPercent;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Captures, CJPSKRcvrMgrEVM,
    testing::Values(EVMCase{"QPSK8sps8000", SYMBOL_QPSK, 8.0, 8000, 3000.0},
                    EVMCase{"QAM16x4sps2000", SYMBOL_16QAM, 4.0, 2000, 0.0},
                    EVMCase{"QAM16x4sps32000", SYMBOL_16QAM, 4.0, 32000, 300.0},
                    EVMCase{"QAM64x4sps2000", SYMBOL_64QAM, 4.0, 2000, 300.0},
                    EVMCase{"QAM64x8sps2000", SYMBOL_64QAM, 8.0, 2000, 3000.0},
                    EVMCase{"QAM64x4sps8000", SYMBOL_64QAM, 4.0, 8000, 0.0},
                    EVMCase{"APSK16x4sps2000", SYMBOL_16APSK, 4.0, 2000, 300.0, 20.0}),
    [](const testing::TestParamInfo<EVMCase>& info) { return std::string(info.param.name); });

// Captures that the receiver once measured on a wrong clock, at the rate set rather than the rate
// found, or with its carrier offset pushing the signal into the receive filter's slope, at Es/No
// 30 dB: the rate within 0.1 % of the true one and the MER within 1 dB of the noise's own.
// - Symbols that repeat every period symbols (a generator playing a short sequence) put lines every
//   Rs / period beside the clock line; over a long block they lie far enough apart to stand each as
//   high above its neighbourhood as the clock line does.
// - At 2 samples a symbol the clock line lies on fs / 2, where a quarter-symbol timing cancels it.
// - The rate set 3 or 5 % off the true one, inside the clock search; over 500 symbols with the
//   carrier half-way or more into its range, a clock searched through the filter made for the rate
//   set read its rate and timing off by enough to cost 1 to 2.5 dB.
// - Roll-off 0.2 with the carrier at 80 or 90 % of the carrier search range +-Rs / (8 M).
struct ClockCase {
  const char* name;
  int type = SYMBOL_QPSK;
  double sps = 4.0;  // samples per symbol
  double delay = 0.3;  // symbols
  int period = 0;  // 0: no repetition
  std::uint32_t seed = 1;
  int numSymbols = 2000;
  double setRateShare = 1.0;  // the receiver's rate over the capture's
  double rollOff = 0.35;
  double carrierShare = 0.0;  // the carrier offset over the carrier search range
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class CJPSKRcvrMgrClock : public testing::TestWithParam<ClockCase> {
 protected:
  static constexpr double kEsNodB = 30.0;

  [[nodiscard]] static WaveformSettings Capture(const ClockCase& c) {
    WaveformSettings w;
    w.symbolType = c.type;
    w.numSymbols = c.numSymbols;
    w.samplesPerSymbol = c.sps;
    w.rollOff = c.rollOff;
    w.delaySymbols = c.delay;
    w.esNodB = kEsNodB;
    w.seed = c.seed;
    w.carrierOffsetHz = c.carrierShare * CarrierSearchRangeHz(c.type, w.symbolRateHz);
    w.carrierPhaseDeg = 20.0;
    return w;
  }

  // The capture of c: its own random symbols, or a random sequence of c.period symbols played over
  // and over.
  [[nodiscard]] static CJSnapshot<CJCArrayTD> Block(const ClockCase& c) {
    const WaveformSettings w = Capture(c);
    if (c.period == 0) return Shaped(w);
    const std::vector<CJComplex> sequence = SymbolMapper(c.type).RandomSymbols(c.period, c.seed);
    std::vector<CJComplex> symbols(static_cast<std::size_t>(c.numSymbols));
    for (std::size_t k = 0; k < symbols.size(); ++k) symbols[k] = sequence[k % sequence.size()];
    return Snapshot(ShapedWaveform(w, std::move(symbols)).block);
  }
};

TEST_P(CJPSKRcvrMgrClock, MeasuresTheSymbolClockWithAFilterThatFits) {
  const ClockCase& c = GetParam();
  const WaveformSettings w = Capture(c);
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver(c.type);
  s.symbolRateSps = c.setRateShare * w.symbolRateHz;
  s.receiveFilterParameter = static_cast<float>(c.rollOff);
  mgr.SetSettings(s);
  const CJPSKMeasResults& r = MeasureBlock(mgr, Block(c));
  ASSERT_TRUE(r.IsDemodulated()) << r.MakeResultsString();
  EXPECT_NEAR(r.symbolRateSps, w.symbolRateHz, 1e-3 * w.symbolRateHz);
  EXPECT_NEAR(MERAboveNoisedB(r, kEsNodB), 0.0, 1.0) << r.merPercent;
}

const ClockCase kClockCases[] = {
    {.name = "Period127a", .period = 127, .seed = 1},
    {.name = "Period127b", .period = 127, .seed = 2},
    {.name = "Period127c", .period = 127, .seed = 3},
    {.name = "Period255a", .period = 255, .seed = 1},
    {.name = "Period255b", .period = 255, .seed = 2},
    {.name = "Period255c", .period = 255, .seed = 3},
    {.name = "Period511a", .period = 511, .seed = 1},
    {.name = "Period511b", .period = 511, .seed = 2},
    {.name = "Period511c", .period = 511, .seed = 3},
    {.name = "Period1023a", .period = 1023, .seed = 1},
    {.name = "Period1023b", .period = 1023, .seed = 2},
    {.name = "Period1023c", .period = 1023, .seed = 3},
    {.name = "Period127Over4000b", .period = 127, .seed = 2, .numSymbols = 4000},
    {.name = "Period127Over4000c", .period = 127, .seed = 3, .numSymbols = 4000},
    {.name = "Period255Over8000c", .period = 255, .seed = 3, .numSymbols = 8000},
    {.name = "TwoSpsQPSKAt0", .sps = 2.0, .delay = 0.0},
    {.name = "TwoSpsQPSKAtQuarter", .sps = 2.0, .delay = 0.25},
    {.name = "TwoSpsQPSKAtHalf", .sps = 2.0, .delay = 0.5},
    {.name = "TwoSpsQPSKAtThreeQuarters", .sps = 2.0, .delay = 0.75},
    {.name = "TwoSps16QAMAt0", .type = SYMBOL_16QAM, .sps = 2.0, .delay = 0.0},
    {.name = "TwoSps16QAMAtQuarter", .type = SYMBOL_16QAM, .sps = 2.0, .delay = 0.25},
    {.name = "TwoSps16QAMAtHalf", .type = SYMBOL_16QAM, .sps = 2.0, .delay = 0.5},
    {.name = "TwoSps16QAMAtThreeQuarters", .type = SYMBOL_16QAM, .sps = 2.0, .delay = 0.75},
    {.name = "RateSet3PercentHigh", .setRateShare = 1.03},
    {.name = "RateSet3PercentLow", .setRateShare = 0.97},
    {.name = "RateSet5PercentHigh", .setRateShare = 1.05},
    {.name = "RateSet5PercentLow", .setRateShare = 1.0 / 1.047},
    {.name = "RateSet3PercentLow8PSKOver500", .type = SYMBOL_8PSK, .sps = 8.0, .seed = 3,
     .numSymbols = 500, .setRateShare = 0.97, .rollOff = 0.2, .carrierShare = 0.74},
    {.name = "RateSet3PercentLow16QAMOver500", .type = SYMBOL_16QAM, .sps = 8.0, .delay = 0.1,
     .seed = 2, .numSymbols = 500, .setRateShare = 0.97, .rollOff = 0.2, .carrierShare = 0.49},
    {.name = "BPSKCarrierAt80Percent", .type = SYMBOL_BPSK, .rollOff = 0.2, .carrierShare = 0.8},
    {.name = "BPSKCarrierAt90Percent", .type = SYMBOL_BPSK, .rollOff = 0.2, .carrierShare = 0.9},
    {.name = "QPSKCarrierAt80Percent", .rollOff = 0.2, .carrierShare = 0.8},
    {.name = "QPSKCarrierAtMinus90Percent", .rollOff = 0.2, .carrierShare = -0.9},
};

INSTANTIATE_TEST_SUITE_P(Captures, CJPSKRcvrMgrClock, testing::ValuesIn(kClockCases),
                         [](const testing::TestParamInfo<ClockCase>& info) {
                           return std::string(info.param.name);
                         });

// Real signals at Es/No 10 dB that a stricter clock test once turned away: BPSK and QPSK of 500
// symbols at roll-off 0.2, whose clock line stands only 8 to 15 times above its neighbourhood, and
// 2 samples a symbol at any timing. Each is demodulated at its rate and carrier, with the exact
// rate and with the clock searched.
struct LowEsNoCase {
  const char* name;
  int symbolType;
  double samplesPerSymbol;
  double delaySymbols;
  std::uint32_t seed;
  int numSymbols = 500;
  double rollOff = 0.2;
};

void PrintTo(const LowEsNoCase& c, std::ostream* os) { *os << c.name; }

class CJPSKRcvrMgrLowEsNo : public testing::TestWithParam<LowEsNoCase> {};

TEST_P(CJPSKRcvrMgrLowEsNo, DemodulatesRealSignalsAtTenDecibels) {
  const LowEsNoCase& c = GetParam();
  WaveformSettings w;
  w.symbolType = c.symbolType;
  w.numSymbols = c.numSymbols;
  w.samplesPerSymbol = c.samplesPerSymbol;
  w.rollOff = c.rollOff;
  w.delaySymbols = c.delaySymbols;
  w.esNodB = 10.0;
  w.seed = c.seed;
  w.carrierOffsetHz = 2000.0;
  w.carrierPhaseDeg = 20.0;
  const CJSnapshot<CJCArrayTD> block = Shaped(w);
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact rate" : "clock search");
    CJPSKRcvrMgr mgr;
    const CJPSKMeasResults& r = MeasureWith(mgr, c.symbolType, c.rollOff, exact, block);
    ASSERT_TRUE(r.IsDemodulated());
    EXPECT_NEAR(r.symbolRateSps, w.symbolRateHz, 1e-3 * w.symbolRateHz);
    EXPECT_NEAR(r.carrierFreqHz, w.carrierOffsetHz, 200.0);
    EXPECT_NEAR(MERAboveNoisedB(r, w.esNodB), 0.0, 1.0) << r.merPercent;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Captures, CJPSKRcvrMgrLowEsNo,
    testing::Values(LowEsNoCase{"BPSK4sps500a", SYMBOL_BPSK, 4.0, 0.588, 1027},
                    LowEsNoCase{"BPSK4sps500b", SYMBOL_BPSK, 4.0, 0.882, 1032},
                    LowEsNoCase{"BPSK4sps500c", SYMBOL_BPSK, 4.0, 0.647, 1062},
                    LowEsNoCase{"BPSK8sps500", SYMBOL_BPSK, 8.0, 0.471, 1059},
                    LowEsNoCase{"QPSK4sps500", SYMBOL_QPSK, 4.0, 0.3, 1003},
                    LowEsNoCase{"BPSK2spsAt0", SYMBOL_BPSK, 2.0, 0.0, 7, 2000, 0.35},
                    LowEsNoCase{"BPSK2spsAtQuarter", SYMBOL_BPSK, 2.0, 0.25, 7, 2000, 0.35},
                    LowEsNoCase{"QPSK2spsAtHalf", SYMBOL_QPSK, 2.0, 0.5, 7, 2000, 0.35},
                    LowEsNoCase{"QPSK2spsAtThreeQuarters", SYMBOL_QPSK, 2.0, 0.75, 7, 2000, 0.35},
                    LowEsNoCase{"QPSK2sps500", SYMBOL_QPSK, 2.0, 0.294, 1005}),
    [](const testing::TestParamInfo<LowEsNoCase>& info) { return std::string(info.param.name); });

// Captures below 2 samples a symbol at Es/No 30 dB, on a symbol instant and half-way between, with
// the clock searched and at the exact rate: where the signal's band, (1 + roll-off) x the symbol
// rate, fits within the sample rate, they are measured at their rate within 1 dB of the noise;
// where it does not, the samples alias and the answer is "Status No Demod", never a figure of the
// aliased block. From 2 samples a symbol on every capture is measured.
struct SparseCase {
  double sps;  // samples per symbol
  int type;
  double rollOff;
  double delay;  // symbols

  [[nodiscard]] bool BandFits() const { return (1.0 + rollOff) <= sps; }
};

void PrintTo(const SparseCase& c, std::ostream* os) {
  *os << CJSymbol::TypeToString(c.type) << " at " << c.sps << " samples a symbol, roll-off "
      << c.rollOff << ", delay " << c.delay;
}

std::vector<SparseCase> SparseCases() {
  std::vector<SparseCase> cases;
  for (const double sps : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
    for (const int type : {SYMBOL_QPSK, SYMBOL_16QAM}) {
      for (const double rollOff : {0.2, 0.35}) {
        for (const double delay : {0.0, 0.5}) cases.push_back({sps, type, rollOff, delay});
      }
    }
  }
  return cases;
}

class CJPSKRcvrMgrSparse : public testing::TestWithParam<SparseCase> {};

TEST_P(CJPSKRcvrMgrSparse, MeasuresWhereTheBandFitsAndElseIsNoDemod) {
  const SparseCase& c = GetParam();
  WaveformSettings w = PSKTestCapture(c.type);
  w.numSymbols = 2000;
  w.samplesPerSymbol = c.sps;
  w.rollOff = c.rollOff;
  w.delaySymbols = c.delay;
  w.carrierOffsetHz = 1000.0;
  const CJSnapshot<CJCArrayTD> block = Shaped(w);
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact rate" : "clock search");
    CJPSKRcvrMgr mgr;
    const CJPSKMeasResults& r = MeasureWith(mgr, c.type, c.rollOff, exact, block);
    if (!c.BandFits()) {
      ExpectNoDemod(mgr);
      continue;
    }
    ASSERT_TRUE(r.IsDemodulated()) << r.MakeResultsString();
    EXPECT_NEAR(r.symbolRateSps, w.symbolRateHz, 1e-3 * w.symbolRateHz);
    EXPECT_NEAR(MERAboveNoisedB(r, w.esNodB), 0.0, 1.0) << r.merPercent;
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, CJPSKRcvrMgrSparse, testing::ValuesIn(SparseCases()),
                         [](const testing::TestParamInfo<SparseCase>& info) {
                           const SparseCase& c = info.param;
                           return TypeName(c.type) + "x" +
                                  std::to_string(RoundToInt(100 * c.sps)) + "spsRollOff" +
                                  std::to_string(RoundToInt(100 * c.rollOff)) + "At" +
                                  std::to_string(RoundToInt(10 * c.delay));
                         });

// PN data repeats every 127 or 255 symbols and puts lines every Rs / 127 or Rs / 255 beside the
// clock line, inside the clock search when the rate set is 3 % off the true one. At Es/No 15 dB,
// with the carrier at 41 % of its search range, each capture is measured at its own rate within
// 1 dB of the noise, or is "Status No Demod": never at the rate of a repetition line, which lies
// 0.39 % (PN255) or more off.
struct RepeatingCase {
  int degree;  // of the PN sequence
  double setRateShare;  // the receiver's rate over the capture's
  double rollOff;
  double sps;
  int type = SYMBOL_QPSK;
};

void PrintTo(const RepeatingCase& c, std::ostream* os) {
  *os << "PN" << ((1 << c.degree) - 1) << " " << CJSymbol::TypeToString(c.type) << ", rate set x"
      << c.setRateShare << ", roll-off " << c.rollOff << ", " << c.sps << " samples a symbol";
}

std::vector<RepeatingCase> RepeatingCases() {
  std::vector<RepeatingCase> cases;
  for (const int degree : {7, 8}) {
    for (const double share : {0.97, 1.03}) {
      for (const double rollOff : {0.2, 0.35}) {
        for (const double sps : {3.0, 4.0, 8.0}) cases.push_back({degree, share, rollOff, sps});
      }
    }
  }
  for (const int type : {SYMBOL_BPSK, SYMBOL_8PSK, SYMBOL_16QAM}) {
    for (const double sps : {3.0, 8.0}) cases.push_back({7, 0.97, 0.2, sps, type});
  }
  return cases;
}

class CJPSKRcvrMgrRepeating : public testing::TestWithParam<RepeatingCase> {};

TEST_P(CJPSKRcvrMgrRepeating, MeasuresTheSignalsOwnClockOrIsNoDemod) {
  const RepeatingCase& c = GetParam();
  constexpr double kEsNodB = 15.0;
  WaveformSettings w;
  w.numSymbols = 4000;
  w.samplesPerSymbol = c.sps;
  w.rollOff = c.rollOff;
  w.delaySymbols = 0.3;
  w.esNodB = kEsNodB;
  w.carrierOffsetHz = 0.41 * CarrierSearchRangeHz(c.type, w.symbolRateHz);
  w.carrierPhaseDeg = 20.0;
  const ShapedWaveform wave(w, PNSymbols(c.type, c.degree, w.numSymbols));
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver(c.type);
  s.symbolRateSps = c.setRateShare * w.symbolRateHz;
  s.receiveFilterParameter = static_cast<float>(c.rollOff);
  mgr.SetSettings(s);
  const CJPSKMeasResults& r = MeasureBlock(mgr, Snapshot(wave.block));
  if (!r.IsDemodulated()) {
    ExpectNoDemod(mgr);
    return;
  }
  EXPECT_NEAR(r.symbolRateSps, w.symbolRateHz, 1e-3 * w.symbolRateHz);
  EXPECT_NEAR(MERAboveNoisedB(r, kEsNodB), 0.0, 1.0) << r.merPercent;
}

INSTANTIATE_TEST_SUITE_P(Captures, CJPSKRcvrMgrRepeating, testing::ValuesIn(RepeatingCases()),
                         [](const testing::TestParamInfo<RepeatingCase>& info) {
                           const RepeatingCase& c = info.param;
                           return "PN" + std::to_string((1 << c.degree) - 1) +
                                  TypeName(c.type) + "Set" +
                                  std::to_string(RoundToInt(100 * c.setRateShare)) + "RollOff" +
                                  std::to_string(RoundToInt(100 * c.rollOff)) + "x" +
                                  std::to_string(RoundToInt(c.sps)) + "sps";
                         });

// Capture A, then B of another length and symbol rate whose resampled rate lies within a hertz of
// A's, then A again, in one receiver: A measures the same both times, and B as in a receiver of its
// own. The exact rate makes the resampled rates known: 8 x 1 MHz for A, 16 x 500,000.05 Hz for B.
TEST(CJPSKRcvrMgr, AResultNeverDependsOnTheBlockBefore) {
  const auto capture = [](double rateSps, double samplesPerSymbol, int numSymbols) {
    WaveformSettings w = PSKTestCapture(SYMBOL_16QAM);
    w.symbolRateHz = rateSps;
    w.samplesPerSymbol = samplesPerSymbol;
    w.numSymbols = numSymbols;
    return Shaped(w);
  };
  const auto receiver = [](double rateSps) {
    CJPSKRcvrMgrSettings s = PSKTestReceiver(SYMBOL_16QAM);
    s.symbolRateSps = rateSps;
    s.useExactSymbolRate = true;
    return s;
  };
  const CJSnapshot<CJCArrayTD> a = capture(1.0e6, 8.0, 8000);
  const CJSnapshot<CJCArrayTD> b = capture(5.0e5, 16.0, 2000);
  CJPSKRcvrMgr mgr;
  mgr.SetSettings(receiver(1.0e6));
  const CJPSKMeasResults first = MeasureBlock(mgr, a);
  ASSERT_TRUE(first.IsDemodulated());
  mgr.SetSettings(receiver(500000.05));
  const CJPSKMeasResults afterA = MeasureBlock(mgr, b);
  mgr.SetSettings(receiver(1.0e6));
  EXPECT_EQ(MeasureBlock(mgr, a), first);
  CJPSKRcvrMgr fresh;
  fresh.SetSettings(receiver(500000.05));
  EXPECT_EQ(MeasureBlock(fresh, b), afterA);
  EXPECT_NEAR(MERAboveNoisedB(afterA, 30.0), 0.0, 0.5);
}

struct PSKRcvrRefusal {
  int symbolType;
  double symbolRateSps;
  const char* message;
};

class CJPSKRcvrMgrRefusal : public testing::TestWithParam<PSKRcvrRefusal> {};

TEST_P(CJPSKRcvrMgrRefusal, NamesTheFaultOnTheTrail) {
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.symbolType = GetParam().symbolType;
  s.symbolRateSps = GetParam().symbolRateSps;
  mgr.SetSettings(s);
  mgr.SetInputData(Noise(400, 4.0e6));
  try {
    mgr.ComputeAll();
    FAIL() << "no error";
  } catch (const CJError& e) {
    EXPECT_EQ(e.GetMessage(), GetParam().message);
    EXPECT_EQ(e.GetCallStack(), "CJPSKRcvrMgr::ComputeIncremental\nCJPSKRcvrMgr::ComputeAll\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, CJPSKRcvrMgrRefusal,
                         testing::Values(PSKRcvrRefusal{0, 1e6, "Invalid symbol type."},
                                         PSKRcvrRefusal{3, 1e6, "Invalid symbol type."},
                                         PSKRcvrRefusal{6, 1e6, "Invalid symbol type."},
                                         PSKRcvrRefusal{15, 1e6, "Invalid symbol type."},
                                         PSKRcvrRefusal{2, 0.0, "Invalid symbol rate."}));

TEST(CJPSKRcvrMgr, CopyInIgnoresChangesWithinTheTolerances) {
  CJPSKRcvrMgr mgr;
  EXPECT_FLOAT_EQ(mgr.GetSettings().receiveFilterParameter, 0.5F);
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  mgr.SetSettings(s);
  CJPSKRcvrMgrSettings nearly = s;
  nearly.symbolRateSps += 0.9;
  nearly.receiveFilterParameter += 0.009F;
  mgr.SetSettings(nearly);
  EXPECT_EQ(mgr.GetSettings(), s);
  nearly.symbolRateSps += 0.2;
  nearly.receiveFilterParameter += 0.002F;
  mgr.SetSettings(nearly);
  EXPECT_EQ(mgr.GetSettings(), nearly);
}

TEST(CJPSKRcvrMgr, SwitchingTheOffsetCarrierOffSaysWhetherItWasOn) {
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.offsetCarrierOn = true;
  mgr.SetSettings(s);
  EXPECT_TRUE(mgr.SwitchOffsetCarrierOff());
  EXPECT_FALSE(mgr.GetSettings().offsetCarrierOn);
  EXPECT_FALSE(mgr.SwitchOffsetCarrierOff());
}

// The offset stage, which the engine never runs, shifts by the clamped offset and decimates to the
// span.
TEST(CJPSKRcvrMgr, OffsetStageShiftsByTheClampedOffsetAndDecimates) {
  WaveformSettings w;
  w.numSymbols = 2000;
  w.samplesPerSymbol = 8.0;
  w.esNodB = 30.0;
  const ShapedWaveform wave(w);
  CJPSKRcvrMgr mgr;
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.offsetCarrierOn = true;
  s.offsetFreqShiftHz = 9.0e6;  // above fs / 2
  s.offsetSpanHz = 4.0e6;
  mgr.SetSettings(s);
  mgr.SetInputData(Snapshot(wave.block));
  mgr.ComputeAll();
  EXPECT_DOUBLE_EQ(mgr.GetSettings().offsetFreqShiftHz, 4.0e6);
  EXPECT_EQ(mgr.GetProcessed().GetNumPoints(), wave.block.GetNumPoints() / 2);
  EXPECT_DOUBLE_EQ(mgr.GetProcessed().GetSampleRate(), 4.0e6);
}

// A span of 0 or below names no band to narrow to: the block keeps its rate and is measured.
TEST(CJPSKRcvrMgr, OffsetStageWithoutASpanDoesNotDecimate) {
  WaveformSettings w;
  w.numSymbols = 2000;
  w.esNodB = 30.0;
  const ShapedWaveform wave(w);
  for (const double span : {0.0, -1.0e6}) {
    SCOPED_TRACE(span);
    CJPSKRcvrMgr mgr;
    CJPSKRcvrMgrSettings s = PSKTestReceiver();
    s.offsetCarrierOn = true;
    s.offsetSpanHz = span;
    mgr.SetSettings(s);
    mgr.SetInputData(Snapshot(wave.block));
    mgr.ComputeAll();
    EXPECT_EQ(mgr.GetProcessed().GetNumPoints(), wave.block.GetNumPoints());
    EXPECT_DOUBLE_EQ(mgr.GetProcessed().GetSampleRate(), wave.block.GetSampleRate());
    EXPECT_TRUE(mgr.GetResults().clockFound);
    EXPECT_NEAR(mgr.GetResults().esNodB, 30.0, 1.0);
  }
}

TEST(CJPSKRcvrMgrSettings, SavesTwelveLinesInOrderAndRecallsThem) {
  TempFolder folder;
  CJAppSettings store;
  store.SetFileName(folder.Path() / "s.txt");
  store.ResetContents();
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.useExactSymbolRate = s.findFrameOn = true;
  s.offsetSpanHz = 2.5e6;
  s.SaveSettings(store);
  EXPECT_EQ(TempFolder::Read(store.GetFileName()),
            "Settings File v1\n"
            "PSKRcvr:Offset carrier on = 0\n"
            "PSKRcvr:Offset span = 2.5000000000000000e+06\n"
            "PSKRcvr:Offset freq shift = 0.0000000000000000e+00\n"
            "PSKRcvr:Symbol type = 2\n"
            "PSKRcvr:Symbol rate = 1.0000000000000000e+06\n"
            "PSKRcvr:Use exact symbol rate = 1\n"
            "PSKRcvr:Receive filter type = 2\n"
            "PSKRcvr:Receive filter parameter = 3.49999994e-01\n"
            "PSKRcvr:IQ offset corxn on = 0\n"
            "PSKRcvr:IQ imbalance corxn on = 0\n"
            "PSKRcvr:Adaptive eq on = 0\n"
            "PSKRcvr:Find frame on = 1\n");
  CJPSKRcvrMgrSettings recalled;
  recalled.RecallSettings(store);
  EXPECT_EQ(recalled, s);
  store.ResetContents();
  CJPSKRcvrMgrSettings empty;
  empty.RecallSettings(store);
  EXPECT_FLOAT_EQ(empty.receiveFilterParameter, 0.0F);
}
