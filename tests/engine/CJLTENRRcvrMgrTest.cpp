// The LTE and NR receiver managers on their own: clean slots at the capture rates, the downlink
// setting measured as uplink, the Eb/No table and the cut of a long NR block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "OFDMTestCaptures.h"
#include "core/CJCArrayTD.h"
#include "engine/CJLTERcvrMgr.h"
#include "engine/CJNRRcvrMgr.h"

namespace {

CJLTERcvrMgrSettings LTETestSettings(int signal = LTE_SIGNAL_PUSCH) {
  CJLTERcvrMgrSettings s;
  s.valid = true;
  s.signal = signal;
  s.bandwidth = LTE_BW_1_4MHZ;
  s.modulationType = LTE_MOD_16QAM;
  return s;
}

CJNRRcvrMgrSettings NRTestSettings() {
  CJNRRcvrMgrSettings s;
  s.valid = true;
  s.subcarrierSpacingType = NR_SCS_30KHZ;
  s.numResourceBlocks = 24;
  return s;
}

class LTESlotsAtRate : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(LTESlotsAtRate, AreFoundAndMeasured) {
  const CJLTERcvrMgrSettings s = LTETestSettings();
  const auto capture = LTECapture(s, 2, GetParam());
  CJLTERcvrMgr mgr;
  mgr.SetSettings(&s);
  mgr.SetInputData(capture.get());
  mgr.ComputeAll();
  const CJLTEMeasResults& r = mgr.GetResults();
  EXPECT_TRUE(r.refSeqFound);
  EXPECT_EQ(r.numSlots, 2);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.link, LTE_SIGNAL_PUSCH);
  EXPECT_EQ(r.bandwidthCode, LTE_BW_1_4MHZ);
  EXPECT_EQ(r.modulationCode, LTE_MOD_16QAM);
  EXPECT_LT(r.avgEVMPercent, 1.0F);
  EXPECT_DOUBLE_EQ(r.carrierFreqHz, 2.412e9);
  EXPECT_DOUBLE_EQ(mgr.GetWorking().GetSampleRate(), 30.72e6);
  EXPECT_GT(mgr.GetSymbols().GetNumPoints(), 0);
  EXPECT_EQ(mgr.GetEVM().GetTrace1().GetNumPoints(), 72);
  EXPECT_EQ(mgr.GetEVM().GetSignalKind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Upsampling, LTESlotsAtRate, testing::Values(1, 2));

// A downlink setting reads as uplink once a block has been measured; a missing block is no error.
TEST(CJLTERcvrMgr, MeasuresTheDownlinkSettingAsUplink) {
  CJLTERcvrMgr mgr;
  const CJLTERcvrMgrSettings s = LTETestSettings(LTE_SIGNAL_PDSCH);
  mgr.SetSettings(&s);
  EXPECT_EQ(mgr.GetSettings().signal, LTE_SIGNAL_PDSCH);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetSettings().signal, LTE_SIGNAL_PUSCH);
  EXPECT_EQ(mgr.GetResults(), CJLTEMeasResults{});
}

TEST(CJNRRcvrMgr, MeasuresASlotInterpolatedFrom30M72) {
  const CJNRRcvrMgrSettings s = NRTestSettings();
  const auto capture = NRCapture(s);
  CJNRRcvrMgr mgr;
  mgr.SetSettings(&s);
  mgr.SetInputData(capture.get());
  mgr.ComputeAll();
  const CJNRMeasResults& r = mgr.GetResults();
  EXPECT_TRUE(r.refSeqFound);
  EXPECT_EQ(r.numSlots, 1);
  EXPECT_EQ(r.link, 1);
  EXPECT_EQ(r.scsCode, NR_SCS_30KHZ);
  EXPECT_EQ(r.modulationCode, NR_MOD_QPSK);
  EXPECT_LT(r.avgEVMPercent, 1.0F);
  EXPECT_GT(r.esNodB, 40.0F);
  EXPECT_FLOAT_EQ(r.ebNodB, r.esNodB - 10.0F * std::log10(2.0F));
  EXPECT_EQ(mgr.GetWorking().GetNumPoints(), 64 * capture->GetNumPoints());
  EXPECT_DOUBLE_EQ(mgr.GetWorking().GetSampleRate(), 1.96608e9);
  EXPECT_EQ(mgr.GetEVM().GetTrace1().GetNumPoints(), 24 * 12);
}

// A 4,194,304-sample block at 30.72 MS/s would be 268M samples at the NR rate: only what the
// receiver takes is interpolated.
TEST(CJNRRcvrMgr, CutsALongBlockBeforeInterpolating) {
  const CJNRRcvrMgrSettings s = NRTestSettings();
  CJNRRcvrMgr mgr;
  mgr.SetSettings(&s);
  CJCArrayTD silence;
  silence.SetSize(4194304);
  silence.SetSampleRate(30.72e6);
  mgr.SetInputData(&silence);
  mgr.ComputeAll();
  EXPECT_FALSE(mgr.GetResults().refSeqFound);
  EXPECT_GT(mgr.GetWorking().GetNumPoints(), 1000000);
  EXPECT_LE(mgr.GetWorking().GetNumPoints(), 4000000);
  EXPECT_EQ(mgr.GetWorking().GetNumPoints() % 64, 0);
}

TEST(CJNRRcvrMgr, BitsPerSymbolForEbNo) {
  const int expected[] = {0, 0, 0, 2, 4, 6, 8, 0};
  for (int code = 0; code <= 7; ++code) EXPECT_EQ(CJNRRcvrMgr::BitsPerSymbol(code), expected[code]) << code;
}
