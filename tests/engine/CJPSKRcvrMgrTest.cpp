#include "engine/CJPSKRcvrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "PSKTestReceiver.h"
#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJSymbol.h"
#include "support/ShapedWaveform.h"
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
