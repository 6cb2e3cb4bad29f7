#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DvbTestFrames.h"
#include "core/CJCArrayTD.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgr.h"
#include "engine/CJDvbRcvrMgr.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/ShapedWaveform.h"
#include "support/SymbolMapper.h"

// The DVB and DOCSIS receivers filter before they search the clock and resample to the samples a
// symbol the input holds. Below 2 they measure only a block that holds the signal's band,
// (1 + roll-off) x the symbol rate, within its sample rate, at Es/No 30 and 35 dB within 1 dB; a
// block whose samples alias the band is "Status No Demod", where DVB at 1 sample a symbol read
// Es/No 11.4 dB and DOCSIS 64-QAM at 1.1 samples a symbol 29.6 dB.

namespace {

CJSnapshot<CJCArrayTD> Snapshot(const CJCArrayTD& block) {
  auto copy = std::make_unique<CJCArrayTD>();
  copy->Set(&block);
  return MakeSnapshot(std::move(copy));
}

// What a receiver answered for a block: its results, or that it did not demodulate.
void ExpectMeasuredOrNoDemod(const CJPSKMeasResults& r, bool measured, double esNodB) {
  if (!measured) {
    EXPECT_EQ(r.MakeResultsString(), "Status No Demod");
    return;
  }
  ASSERT_TRUE(r.IsDemodulated()) << r.MakeResultsString();
  EXPECT_NEAR(r.esNodB, esNodB, 1.0);
}

struct SparseReceiverCase {
  int symbolType;
  double samplesPerSymbol;
  double delaySymbols;
  bool measured;
};

void PrintTo(const SparseReceiverCase& c, std::ostream* os) {
  *os << CJSymbol::TypeToString(c.symbolType) << " at " << c.samplesPerSymbol
      << " samples a symbol, delay " << c.delaySymbols;
}

class BelowTwoSamplesDvb : public testing::TestWithParam<SparseReceiverCase> {};
class BelowTwoSamplesDocsis : public testing::TestWithParam<SparseReceiverCase> {};

}  // namespace

// A DVB-S2 short frame between random payload symbols, roll-off 0.25, a 500 Hz carrier offset.
TEST_P(BelowTwoSamplesDvb, MeasuresOnlyWhereTheBandFits) {
  const SparseReceiverCase& c = GetParam();
  constexpr double kEsNodB = 30.0;
  const SymbolMapper mapper(c.symbolType);
  const DvbPLFrameBuilder frame({c.symbolType, true, false, 11});
  std::vector<CJComplex> symbols = mapper.RandomSymbols(100, 3);
  symbols.insert(symbols.end(), frame.GetFrame().begin(), frame.GetFrame().end());
  const std::vector<CJComplex> after = mapper.RandomSymbols(200, 4);
  symbols.insert(symbols.end(), after.begin(), after.end());
  WaveformSettings w;
  w.samplesPerSymbol = c.samplesPerSymbol;
  w.delaySymbols = c.delaySymbols;
  w.rollOff = 0.25;
  w.esNodB = kEsNodB;
  w.carrierOffsetHz = 500.0;
  w.carrierPhaseDeg = 20.0;
  const ShapedWaveform wave(w, std::move(symbols));
  CJDvbRcvrMgr mgr;
  mgr.SetSettings(DvbSReceiver(c.symbolType));
  mgr.SetInputData(Snapshot(wave.block));
  mgr.ComputeAll();
  ExpectMeasuredOrNoDemod(mgr.GetResults(), c.measured, kEsNodB);
}

INSTANTIATE_TEST_SUITE_P(Frames, BelowTwoSamplesDvb,
                         testing::Values(SparseReceiverCase{SYMBOL_QPSK, 1.0, 0.0, false},
                                         SparseReceiverCase{SYMBOL_8PSK, 1.0, 0.0, false},
                                         SparseReceiverCase{SYMBOL_QPSK, 1.5, 0.5, true},
                                         SparseReceiverCase{SYMBOL_8PSK, 1.75, 0.0, true}));

// A downstream channel of 20,000 symbols, a 3 kHz carrier offset. 256-QAM's roll-off of 0.12 leaves
// at 1.1 samples a symbol a sliver of the band beyond the sample rate, too little to cost the
// measurement; 64-QAM's 0.18 leaves enough to alias.
TEST_P(BelowTwoSamplesDocsis, MeasuresOnlyWhereTheBandFits) {
  const SparseReceiverCase& c = GetParam();
  constexpr double kEsNodB = 35.0;
  const bool is256 = c.symbolType == SYMBOL_256QAM;
  WaveformSettings w;
  w.symbolType = c.symbolType;
  w.numSymbols = 20000;
  w.symbolRateHz = is256 ? 5360537.0 : 5056941.0;
  w.samplesPerSymbol = c.samplesPerSymbol;
  w.delaySymbols = c.delaySymbols;
  w.rollOff = is256 ? 0.12 : 0.18;
  w.esNodB = kEsNodB;
  w.carrierOffsetHz = 3000.0;
  w.carrierPhaseDeg = 20.0;
  CJDocsisRcvrMgr mgr;
  CJDocsisRcvrMgrSettings s;
  s.symbolType = c.symbolType;
  mgr.SetSettings(s);
  mgr.SetInputData(Snapshot(ShapedWaveform(w).block));
  mgr.ComputeAll();
  ExpectMeasuredOrNoDemod(mgr.GetResults(), c.measured, kEsNodB);
}

INSTANTIATE_TEST_SUITE_P(Channels, BelowTwoSamplesDocsis,
                         testing::Values(SparseReceiverCase{SYMBOL_64QAM, 1.1, 0.3, false},
                                         SparseReceiverCase{SYMBOL_256QAM, 1.1, 0.3, true},
                                         SparseReceiverCase{SYMBOL_64QAM, 1.5, 0.3, true}));
