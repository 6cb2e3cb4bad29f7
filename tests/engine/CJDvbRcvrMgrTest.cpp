#include "engine/CJDvbRcvrMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DvbTestFrames.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvbRcs2BurstGen.h"
#include "demod/singlecarrier/CJDvbSFindSOF.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/ErrorExpectations.h"
#include "support/ShapedWaveform.h"
#include "support/SymbolMapper.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> DvbSnapshot(const CJCArrayTD& block) {
  auto copy = std::make_unique<CJCArrayTD>();
  copy->Set(&block);
  return MakeSnapshot(std::move(copy));
}

// The EVM of the added noise alone: behind the matched filter the noise is the symbols' mean power
// over Es/No, taken against the mean power of the payload's constellation.
double NoiseEvmPercent(const ShapedWaveform& wave, int symbolType, double esNodB) {
  double sentPower = 0.0;
  for (const CJComplex& x : wave.symbols) sentPower += x.MagSqr();
  sentPower /= static_cast<double>(wave.symbols.size());
  const double noisePower = sentPower / std::pow(10.0, esNodB / 10.0);
  return 100.0 * std::sqrt(noisePower / SymbolMapper(symbolType).GetMeanPower());
}

CJDvbRcvrMgr& RunDvb(CJDvbRcvrMgr& mgr, const CJDvbRcvrMgrSettings& s, const CJCArrayTD& block) {
  mgr.SetSettings(s);
  mgr.SetInputData(DvbSnapshot(block));
  mgr.ComputeAll();
  return mgr;
}

}  // namespace

// Every refusal of the settings in the order they are checked.
TEST(CJDvbRcvrMgr, RefusesBadSettingsInOrder) {
  const std::string trail = "CJDvbRcvrMgr::ComputeIncremental\nCJDvbRcvrMgr::ComputeAll\n";
  auto refused = [](std::function<void(CJDvbRcvrMgrSettings&)> change) {
    return [change] {
      CJDvbRcvrMgrSettings s = DvbSReceiver(SYMBOL_QPSK);
      change(s);
      CJDvbRcvrMgr mgr;
      mgr.SetSettings(s);
      mgr.ComputeAll();
    };
  };
  const ExpectedError cases[] = {
      {"standard 4", refused([](auto& s) { s.standard = 4; s.symbolRateSps = 0.0; }), 0, "Unknown DVB standard.", trail},
      {"rate 0", refused([](auto& s) { s.symbolRateSps = 0.0; s.symbolType = 0; }), 0, "Invalid symbol rate.", trail},
      {"S 16-QAM", refused([](auto& s) { s.symbolType = SYMBOL_16QAM; s.frameLength = 3; }), 0,
       "Invalid symbol type for DVB-S.", trail},
      {"S medium", refused([](auto& s) { s.frameLength = 3; s.receiveFilterParameter = 4; }), 0,
       "Invalid frame length.", trail},
      {"S code 4", refused([](auto& s) { s.receiveFilterParameter = 4; }), 0,
       "Invalid filter parameter for DVB-S.", trail},
      {"S2X 16-QAM", refused([](auto& s) { s.standard = 3; s.symbolType = SYMBOL_16QAM; s.frameLength = 4; }), 0,
       "Invalid symbol type for DVB-S2X.", trail},
      {"S2X length 4", refused([](auto& s) { s.standard = 3; s.frameLength = 4; s.receiveFilterParameter = 7; }), 0,
       "Invalid frame length.", trail},
      {"S2X code 7", refused([](auto& s) { s.standard = 3; s.receiveFilterParameter = 7; }), 0,
       "Invalid filter parameter for DVB-S2X.", trail},
      {"RCS2 waveform 2", refused([](auto& s) { s.standard = 2; s.waveformId = 2; }), 0,
       "Invalid waveform ID for DVB-RCS2.", trail},
  };
  ExpectErrors(cases);
}

// An APSK frame is turned back by the phase of its start of frame, and what is left of the carrier
// is found over its payload: near 0 here.
TEST(CJDvbRcvrMgr, SixteenApskTakesItsPhaseFromTheStartOfFrame) {
  const ShapedWaveform wave = DvbFrameBlock(SYMBOL_16APSK, 30.0, 40.0);
  CJDvbRcvrMgr mgr;
  const CJPSKMeasResults& r = RunDvb(mgr, DvbSApskReceiver(SYMBOL_16APSK), wave.block).GetResults();
  EXPECT_TRUE(r.clockFound);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.carrierPhaseDeg, 0.0F, 2.0F);
  EXPECT_EQ(r.symbolType, SYMBOL_16APSK);
  EXPECT_LT(r.evmPercent, 6.0);
  EXPECT_NEAR(r.evmdB, 20.0 * std::log10(r.evmPercent / 100.0), 0.01);
  EXPECT_GT(mgr.GetSymbols().GetNumPoints(), 3940);
  // The payload of a short 16-APSK frame: 44 of its 45 data slots after the header.
  EXPECT_EQ(mgr.GetPayload().GetNumPoints(), 44 * 90 * kDvbTestSamplesPerSymbol);
}

// DVB-RCS2 waveform 8 sends 8-PSK rotated whatever the symbol-type field says; the phase comes
// from the bursts' known postamble and preamble.
TEST(CJDvbRcvrMgr, Rcs2Waveform8MeasuresRotatedEightPsk) {
  CJDvbRcs2BurstGen gen;
  gen.SetWaveformId(8);
  gen.SetSymbolRate(kDvbTestSymbolRate);
  gen.ComputePostAndPreamble();
  constexpr int kPeriod = 536;
  const auto pre = gen.GetPreambleSymbols();
  const auto post = gen.GetPostambleSymbols();
  const SymbolMapper mapper(SYMBOL_8PSK_ROTATED);
  std::vector<CJComplex> sent;
  for (int burst = 0; burst < 30; ++burst) {
    sent.insert(sent.end(), pre.begin(), pre.end());
    const auto data = mapper.RandomSymbols(kPeriod - static_cast<int>(pre.size() + post.size()),
                                           100U + static_cast<unsigned>(burst));
    sent.insert(sent.end(), data.begin(), data.end());
    sent.insert(sent.end(), post.begin(), post.end());
  }
  WaveformSettings shaping;
  shaping.samplesPerSymbol = kDvbTestSamplesPerSymbol;
  shaping.rollOff = 0.2;
  shaping.esNodB = 30.0;
  shaping.carrierOffsetHz = 800.0;
  shaping.carrierPhaseDeg = 70.0;
  const ShapedWaveform wave(shaping, sent);
  CJDvbRcvrMgrSettings s;
  s.standard = 2;
  s.waveformId = 8;
  s.symbolType = SYMBOL_QPSK;
  s.symbolRateSps = kDvbTestSymbolRate;
  CJDvbRcvrMgr mgr;
  const CJPSKMeasResults& r = RunDvb(mgr, s, wave.block).GetResults();
  EXPECT_EQ(mgr.GetSettings().symbolType, SYMBOL_8PSK_ROTATED);
  EXPECT_EQ(r.symbolType, SYMBOL_8PSK_ROTATED);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.esNodB, 30.0, 1.5);
  // The burst correlation at the detected symbol rate.
  EXPECT_NEAR(mgr.GetCorrelation().GetSampleRate(), kDvbTestSymbolRate, 100.0);
  EXPECT_GT(mgr.GetCorrelation().GetNumPoints(), 10000);
  EXPECT_EQ(mgr.GetPayload().GetNumPoints(), 0);
}

// Block n of a run weighs 1/n, and 1/100 from the 100th block on.
TEST(CJEVMAverage, WeighsEachBlockByItsCountUpToAHundred) {
  CJEVMAverage average;
  float expected = 0.0F;
  for (int n = 1; n <= 150; ++n) {
    const float evm = 2.0F + static_cast<float>(n % 7);
    const float weight = 1.0F / static_cast<float>(std::min(n, 100));
    expected = n == 1 ? evm : weight * evm + (1.0F - weight) * expected;
    EXPECT_NEAR(average.Add(evm), expected, 1e-5F) << n;
  }
  EXPECT_EQ(average.GetCount(), 100);
  average.Restart();
  EXPECT_EQ(average.Add(9.0F), 9.0F);
}

// Switching the average off and on again restarts it at the next block.
TEST(CJDvbRcvrMgr, TurningTheAverageOnAgainRestartsIt) {
  const ShapedWaveform wave = DvbFrameBlock(SYMBOL_QPSK, 25.0, 10.0);
  CJDvbRcvrMgrSettings s = DvbSReceiver(SYMBOL_QPSK);
  s.avgEvmOn = true;
  CJDvbRcvrMgr mgr;
  RunDvb(mgr, s, wave.block);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetEVMAverage().GetCount(), 2);
  s.avgEvmOn = false;
  mgr.SetSettings(s);
  s.avgEvmOn = true;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetEVMAverage().GetCount(), 0);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetEVMAverage().GetCount(), 1);
  // The EVM in dB follows the averaged percentage.
  const CJPSKMeasResults& r = mgr.GetResults();
  EXPECT_GT(r.evmPercent, 1.0F);
  EXPECT_NEAR(r.evmdB, 20.0 * std::log10(r.evmPercent / 100.0), 0.01);
}

// The correlation of every search that ran is shown, a frame found or not: a block without a start
// of frame has its own correlation, whose peak tells how far below the threshold it stayed. Only a
// block that computed none (DVB-RCS2 without a clock line: an unmodulated carrier) leaves it empty,
// so no trace of an earlier block stays.
TEST(CJDvbRcvrMgr, ShowsTheCorrelationOfEverySearchThatRan) {
  const auto peak = [](const CJCArrayTD& correlation) {
    float largest = 0.0F;
    for (int i = 0; i < correlation.GetNumPoints(); ++i) {
      largest = std::max(largest, std::hypot(correlation.GetData()[i].re, correlation.GetData()[i].im));
    }
    return largest;
  };
  const ShapedWaveform frame = DvbFrameBlock(SYMBOL_QPSK, 25.0, 10.0);
  CJDvbRcvrMgr mgr;
  RunDvb(mgr, DvbSReceiver(SYMBOL_QPSK), frame.block);
  EXPECT_GE(peak(mgr.GetCorrelation()), CJDvbSFindSOF::kFoundThreshold);
  WaveformSettings w;
  w.numSymbols = 8000;
  w.rollOff = 0.25;
  w.esNodB = 25.0;
  const ShapedWaveform noFrame(w);
  RunDvb(mgr, DvbSReceiver(SYMBOL_QPSK), noFrame.block);
  EXPECT_FALSE(mgr.GetResults().clockFound);
  EXPECT_GT(mgr.GetCorrelation().GetNumPoints(), 0);
  EXPECT_GT(peak(mgr.GetCorrelation()), 0.0F);
  EXPECT_LT(peak(mgr.GetCorrelation()), CJDvbSFindSOF::kFoundThreshold);
  EXPECT_EQ(mgr.GetPayload().GetNumPoints(), 0);

  CJDvbRcvrMgrSettings rcs2;
  rcs2.standard = 2;
  rcs2.waveformId = 1;
  rcs2.symbolRateSps = kDvbTestSymbolRate;
  // An unmodulated carrier has no clock line.
  w.esNodB = std::numeric_limits<double>::infinity();
  const ShapedWaveform carrier(w, std::vector<CJComplex>(8000, CJComplex{1.0F, 0.0F}));
  RunDvb(mgr, rcs2, carrier.block);
  EXPECT_FALSE(mgr.GetResults().clockFound);
  EXPECT_EQ(mgr.GetCorrelation().GetNumPoints(), 0);
}

TEST(CJDvbRcvrMgrSettings, SavesEighteenLinesInOrderAndRecallsThem) {
  TempFolder folder;
  CJAppSettings store;
  store.SetFileName(folder.Path() / "s.txt");
  store.ResetContents();
  CJDvbRcvrMgrSettings s = DvbSReceiver(SYMBOL_16APSK);
  s.gammas[6] = 7.5F;
  s.avgEvmOn = true;
  s.SaveSettings(store);
  EXPECT_EQ(TempFolder::Read(store.GetFileName()),
            "Settings File v1\n"
            "DVBRcvr:Standard = 1\n"
            "DVBRcvr:Symbol type = 8\n"
            "DVBRcvr:Gamma 1 = 1.79100001e+00\n"
            "DVBRcvr:Gamma 2 = 2.40499997e+00\n"
            "DVBRcvr:Gamma 3 = 2.98000002e+00\n"
            "DVBRcvr:Gamma 4 = 3.56900001e+00\n"
            "DVBRcvr:Gamma 5 = 4.23500013e+00\n"
            "DVBRcvr:Gamma 6 = 5.07800007e+00\n"
            "DVBRcvr:Gamma 7 = 7.50000000e+00\n"
            "DVBRcvr:Symbol rate = 1.0000000000000000e+06\n"
            "DVBRcvr:Use exact symbol rate = 0\n"
            "DVBRcvr:Receive filter type = 2\n"
            "DVBRcvr:Receive filter parameter = 2\n"
            "DVBRcvr:Frame length = 2\n"
            "DVBRcvr:Waveform id = 1\n"
            "DVBRcvr:Zif corxn on = 0\n"
            "DVBRcvr:Adaptive eq on = 0\n"
            "DVBRcvr:Avg EVM on = 1\n");
  CJDvbRcvrMgrSettings recalled;
  recalled.RecallSettings(store);
  EXPECT_EQ(recalled, s);
  CJDvbRcvrMgr mgr;
  mgr.SetSettings(recalled);
  EXPECT_EQ(mgr.GetSettings(), s);
}

// The frame's data symbols in order: the header slot and the pilot blocks left out.
std::vector<CJComplex> DataSymbolsOf(const DvbPLFrameBuilder& frame) {
  const std::vector<CJComplex>& all = frame.GetFrame();
  std::vector<CJComplex> data;
  std::size_t k = 90;
  for (int slot = 0; slot < frame.GetDataSlots(); ++slot) {
    data.insert(data.end(), all.begin() + static_cast<std::ptrdiff_t>(k),
                all.begin() + static_cast<std::ptrdiff_t>(k + 90));
    k += 90;
    if (frame.GetPilotBlocks() > 0 && (slot + 1) % 16 == 0 && slot + 1 < frame.GetDataSlots()) k += 36;
  }
  return data;
}

// A clean 16-APSK normal frame: with or without pilots the decided symbols are its data symbols in
// order, the pilot symbols taken out. (What is left of the EVM is the start of frame's phase
// estimate, which APSK frames keep.)
TEST(CJDvbRcvrMgr, PilotBlocksStayOutOfTheDecidedSymbols) {
  for (const bool pilots : {false, true}) {
    SCOPED_TRACE(pilots ? "pilots" : "no pilots");
    const DvbPLFrameBuilder frame({SYMBOL_16APSK, false, pilots, 5});
    WaveformSettings shaping;
    shaping.rollOff = 0.25;
    shaping.carrierPhaseDeg = 20.0;
    const ShapedWaveform wave = frame.MakeBlock(400, kDvbTestSamplesPerSymbol, shaping, 200);
    CJDvbRcvrMgrSettings s = DvbSApskReceiver(SYMBOL_16APSK);
    s.frameLength = 1;
    CJDvbRcvrMgr mgr;
    const CJPSKMeasResults& r = RunDvb(mgr, s, wave.block).GetResults();
    EXPECT_EQ(mgr.GetPayload().GetNumPoints(), (179 * 90 + (pilots ? 11 * 36 : 0)) * kDvbTestSamplesPerSymbol);
    const CJCArrayTD& ideal = mgr.GetIdealSymbols();
    ASSERT_GT(ideal.GetNumPoints(), 179 * 90 - 10);
    const std::vector<CJComplex> sent = DataSymbolsOf(frame);
    int bestMatches = 0;
    for (int first = 0; first <= 8; ++first) {
      int matches = 0;
      for (int j = 0; j < ideal.GetNumPoints(); ++j) {
        if ((ideal.GetData()[j] - sent[static_cast<std::size_t>(first + j)]).MagSqr() < 1e-4F) ++matches;
      }
      bestMatches = std::max(bestMatches, matches);
    }
    EXPECT_EQ(bestMatches, ideal.GetNumPoints());
    EXPECT_LT(r.evmPercent, 2.0);
  }
}

namespace {

struct DvbApskFrameCase {
  const char* name;
  int symbolType;
  bool pilots;
  double esNodB;  // infinity: noiseless
};

class CJDvbRcvrMgrApskFrame : public testing::TestWithParam<DvbApskFrameCase> {};

}  // namespace

// APSK frames take their phase from the start of frame; what is left of the carrier, here a 10 Hz
// offset that turns a normal frame by a third of a radian, is found over the payload and followed
// over the decided symbols. A noiseless frame then measures below 0.1 %; at 31 dB the EVM is that
// of the added noise alone within 3 %.
TEST_P(CJDvbRcvrMgrApskFrame, MeasuresTheEVMOfTheNoiseAlone) {
  const DvbApskFrameCase& c = GetParam();
  const DvbPLFrameBuilder frame({c.symbolType, false, c.pilots, 5});
  WaveformSettings shaping;
  shaping.rollOff = 0.25;
  shaping.carrierPhaseDeg = 20.0;
  shaping.carrierOffsetHz = 10.0;
  shaping.esNodB = c.esNodB;
  shaping.seed = 3;
  const ShapedWaveform wave = frame.MakeBlock(400, kDvbTestSamplesPerSymbol, shaping, 200);
  CJDvbRcvrMgrSettings s = DvbSApskReceiver(c.symbolType);
  s.frameLength = 1;
  CJDvbRcvrMgr mgr;
  const CJPSKMeasResults& r = RunDvb(mgr, s, wave.block).GetResults();
  ASSERT_TRUE(r.clockFound);
  EXPECT_NEAR(r.carrierPhaseDeg, 0.0F, 2.0F);
  EXPECT_NEAR(r.carrierFreqHz, 10.0, 1.0);
  // The payload's data slots, all but the header's, less the few symbols the filters trim.
  EXPECT_GT(mgr.GetSymbols().GetNumPoints(), (frame.GetDataSlots() - 1) * 90 - 10);
  if (!std::isfinite(c.esNodB)) {
    EXPECT_LT(r.evmPercent, 0.1F);
    return;
  }
  const double noiseEvm = NoiseEvmPercent(wave, c.symbolType, c.esNodB);
  EXPECT_NEAR(r.evmPercent, noiseEvm, 0.03 * noiseEvm);
}

constexpr double kDvbNoiseless = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    NormalFrames, CJDvbRcvrMgrApskFrame,
    testing::Values(DvbApskFrameCase{"Apsk16", SYMBOL_16APSK, false, kDvbNoiseless},
                    DvbApskFrameCase{"Apsk16Pilots", SYMBOL_16APSK, true, kDvbNoiseless},
                    DvbApskFrameCase{"Apsk32", SYMBOL_32APSK, false, kDvbNoiseless},
                    DvbApskFrameCase{"Apsk32Pilots", SYMBOL_32APSK, true, kDvbNoiseless},
                    DvbApskFrameCase{"Apsk16At31dB", SYMBOL_16APSK, false, 31.0},
                    DvbApskFrameCase{"Apsk16PilotsAt31dB", SYMBOL_16APSK, true, 31.0},
                    DvbApskFrameCase{"Apsk32At31dB", SYMBOL_32APSK, false, 31.0},
                    DvbApskFrameCase{"Apsk32PilotsAt31dB", SYMBOL_32APSK, true, 31.0}),
    [](const testing::TestParamInfo<DvbApskFrameCase>& info) { return std::string(info.param.name); });

namespace {

struct DvbApskCarrierCase {
  const char* name;
  int symbolType;
  bool pilots;
  double offsetHz;
};

class CJDvbRcvrMgrApskCarrier : public testing::TestWithParam<DvbApskCarrierCase> {};

// A short APSK frame at Es/No 30 dB whose carrier lies offsetHz off the block's centre; its header
// sends plsCode (-1: the DVB-S2 code of the payload).
ShapedWaveform DvbApskFrameAt(int symbolType, bool pilots, double offsetHz, int plsCode = -1) {
  const DvbPLFrameBuilder frame({symbolType, true, pilots, 21, plsCode});
  WaveformSettings shaping;
  shaping.rollOff = 0.25;
  shaping.esNodB = 30.0;
  shaping.carrierOffsetHz = offsetHz;
  shaping.carrierPhaseDeg = -35.0;
  shaping.seed = 8;
  return frame.MakeBlock(400, kDvbTestSamplesPerSymbol, shaping, 200);
}

}  // namespace

// An APSK frame has its carrier found over its payload, as QPSK and 8-PSK frames do, and removed
// before the EVM: the carrier within 10 Hz and the EVM within 0.5 dB of the noise's own. (Taken
// from the start of frame alone, a carrier of 300 Hz or more turned the first slot past what the
// rings' decisions hold.)
TEST_P(CJDvbRcvrMgrApskCarrier, FindsTheCarrierAndMeasuresTheNoise) {
  const DvbApskCarrierCase& c = GetParam();
  const ShapedWaveform wave = DvbApskFrameAt(c.symbolType, c.pilots, c.offsetHz);
  CJDvbRcvrMgr mgr;
  const CJPSKMeasResults& r = RunDvb(mgr, DvbSApskReceiver(c.symbolType), wave.block).GetResults();
  ASSERT_TRUE(r.IsDemodulated());
  EXPECT_NEAR(r.carrierFreqHz - wave.block.GetCenterFreq(), c.offsetHz, 10.0);
  const double noiseEvm = NoiseEvmPercent(wave, c.symbolType, 30.0);
  EXPECT_NEAR(r.evmdB, 20.0 * std::log10(noiseEvm / 100.0), 0.5)
      << r.evmPercent << " % against " << noiseEvm;
}

INSTANTIATE_TEST_SUITE_P(
    ShortFrames, CJDvbRcvrMgrApskCarrier,
    testing::Values(DvbApskCarrierCase{"Apsk16At0Hz", SYMBOL_16APSK, false, 0.0},
                    DvbApskCarrierCase{"Apsk16At300Hz", SYMBOL_16APSK, false, 300.0},
                    DvbApskCarrierCase{"Apsk16PilotsAt1kHz", SYMBOL_16APSK, true, 1000.0},
                    DvbApskCarrierCase{"Apsk16AtMinus3kHz", SYMBOL_16APSK, false, -3000.0},
                    DvbApskCarrierCase{"Apsk16PilotsAt0Hz", SYMBOL_16APSK, true, 0.0},
                    DvbApskCarrierCase{"Apsk16PilotsAt300Hz", SYMBOL_16APSK, true, 300.0},
                    DvbApskCarrierCase{"Apsk16At1kHz", SYMBOL_16APSK, false, 1000.0},
                    DvbApskCarrierCase{"Apsk16PilotsAt3kHz", SYMBOL_16APSK, true, 3000.0},
                    DvbApskCarrierCase{"Apsk32At0Hz", SYMBOL_32APSK, false, 0.0},
                    DvbApskCarrierCase{"Apsk32At300Hz", SYMBOL_32APSK, false, 300.0},
                    DvbApskCarrierCase{"Apsk32PilotsAtMinus1kHz", SYMBOL_32APSK, true, -1000.0},
                    DvbApskCarrierCase{"Apsk32At3kHz", SYMBOL_32APSK, false, 3000.0},
                    DvbApskCarrierCase{"Apsk32PilotsAt0Hz", SYMBOL_32APSK, true, 0.0},
                    DvbApskCarrierCase{"Apsk32PilotsAt300Hz", SYMBOL_32APSK, true, 300.0},
                    DvbApskCarrierCase{"Apsk32At1kHz", SYMBOL_32APSK, false, 1000.0},
                    DvbApskCarrierCase{"Apsk32PilotsAt3kHz", SYMBOL_32APSK, true, 3000.0}),
    [](const testing::TestParamInfo<DvbApskCarrierCase>& info) {
      return std::string(info.param.name);
    });

// Where no carrier of the modulation is found the block is no measurement: "Status No Demod" and no
// decisions, never a figure with the block's centre as the carrier. A carrier beyond the search
// (where the start of frame's own reach ends first), and a frame found whose payload carries no
// line of the APSK set (8-PSK measured as 32-APSK, its header naming 32-APSK, MODCOD 24, so that
// the carrier search meets it).
TEST(CJDvbRcvrMgr, ApskWithoutItsCarrierIsNoDemod) {
  struct Case {
    const char* name;
    int sentType;
    int measuredType;
    double offsetHz;
    int plsCode;
  };
  const Case cases[] = {
      {"16-APSK 12 kHz off", SYMBOL_16APSK, SYMBOL_16APSK, 12000.0, -1},
      {"32-APSK -12 kHz off", SYMBOL_32APSK, SYMBOL_32APSK, -12000.0, -1},
      {"8-PSK as 32-APSK", SYMBOL_8PSK, SYMBOL_32APSK, 0.0, 24 * 4 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJDvbRcvrMgr mgr;
    const ShapedWaveform wave = DvbApskFrameAt(c.sentType, false, c.offsetHz, c.plsCode);
    const CJPSKMeasResults& r = RunDvb(mgr, DvbSApskReceiver(c.measuredType), wave.block).GetResults();
    EXPECT_FALSE(r.IsDemodulated());
    EXPECT_EQ(r.MakeResultsString(), "Status No Demod");
    EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 0);
  }
}

// A frame is measured against the modulation its header names, never against another one set: read
// as QPSK an 8-PSK frame answered "EVM 51.65 %" as a measurement, and read as 8-PSK a QPSK frame
// (whose points are 8-PSK points) a perfect one. A header naming another modulation, or one the
// receiver measures none of (a dummy frame, 128-APSK), is "Status Modulation Mismatch" with nothing
// decided; a frame of the modulation set is measured as before, whichever standard's code names it.
TEST(CJDvbRcvrMgr, MeasuresOnlyFramesOfTheModulationItsHeaderNames) {
  struct Case {
    const char* name;
    int sentType;
    int plsCode;  // -1: the DVB-S2 code of the payload
    int setType;
    bool measured;
  };
  const Case cases[] = {
      {"8-PSK frame, QPSK set", SYMBOL_8PSK, -1, SYMBOL_QPSK, false},
      {"QPSK frame, 8-PSK set", SYMBOL_QPSK, -1, SYMBOL_8PSK, false},
      {"16-APSK frame, 32-APSK set", SYMBOL_16APSK, -1, SYMBOL_32APSK, false},
      {"32-APSK frame, 16-APSK set", SYMBOL_32APSK, -1, SYMBOL_16APSK, false},
      {"QPSK frame, 16-APSK set", SYMBOL_QPSK, -1, SYMBOL_16APSK, false},
      {"a dummy frame's header, QPSK set", SYMBOL_QPSK, 2, SYMBOL_QPSK, false},
      {"a 128-APSK header, QPSK set", SYMBOL_QPSK, 200, SYMBOL_QPSK, false},
      {"QPSK frame, QPSK set", SYMBOL_QPSK, -1, SYMBOL_QPSK, true},
      {"8-PSK frame, 8-PSK set", SYMBOL_8PSK, -1, SYMBOL_8PSK, true},
      {"16-APSK frame, 16-APSK set", SYMBOL_16APSK, -1, SYMBOL_16APSK, true},
      {"32-APSK frame, 32-APSK set", SYMBOL_32APSK, -1, SYMBOL_32APSK, true},
      {"a DVB-S2X short QPSK header, QPSK set", SYMBOL_QPSK, 216, SYMBOL_QPSK, true},
      {"a DVB-S2X short 8-PSK header, 8-PSK set", SYMBOL_8PSK, 230, SYMBOL_8PSK, true},
  };
  constexpr double kEsNodB = 30.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapedWaveform wave = DvbFrameBlock(c.sentType, kEsNodB, 25.0, c.plsCode);
    const bool apsk = c.setType == SYMBOL_16APSK || c.setType == SYMBOL_32APSK;
    CJDvbRcvrMgr mgr;
    const CJPSKMeasResults& r =
        RunDvb(mgr, apsk ? DvbSApskReceiver(c.setType) : DvbSReceiver(c.setType), wave.block).GetResults();
    if (!c.measured) {
      EXPECT_TRUE(r.modulationMismatch);
      EXPECT_FALSE(r.IsDemodulated());
      EXPECT_EQ(r.MakeResultsString(), "Status Modulation Mismatch");
      EXPECT_EQ(r.evmPercent, 0.0F);
      EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 0);
      EXPECT_EQ(mgr.GetPayload().GetNumPoints(), 0);
      continue;
    }
    EXPECT_FALSE(r.modulationMismatch);
    ASSERT_TRUE(r.IsDemodulated());
    EXPECT_EQ(r.symbolType, c.setType);
    const double noiseEvm = NoiseEvmPercent(wave, c.sentType, kEsNodB);
    EXPECT_NEAR(r.evmdB, 20.0 * std::log10(noiseEvm / 100.0), 0.5) << r.evmPercent << " % against " << noiseEvm;
  }
}
