// The LTE and NR receiver managers on their own: clean LTE slots at the capture rates, the downlink
// setting measured as uplink, the NR Eb/No table, the cuts of long LTE and NR blocks and the refusal
// of a rate too low for a cut (a clean NR slot is measured end to end in CWKroEngineOFDMTest).
#include <gtest/gtest.h>

#include <memory>

#include "OFDMTestCaptures.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "engine/CJLTERcvrMgr.h"
#include "engine/CJNRRcvrMgr.h"
#include "engine/CJOFDMRateChanger.h"
#include "engine/CJWLANaRcvrMgr.h"
#include "engine/EngineTypes.h"
#include "support/ErrorExpectations.h"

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

// A block of count zero samples at the rate.
CJSnapshot<CJCArrayTD> Silence(int count, double sampleRateHz) {
  auto silence = std::make_unique<CJCArrayTD>();
  silence->SetSize(count);
  silence->SetSampleRate(sampleRateHz);
  return MakeSnapshot(std::move(silence));
}

class LTESlotsAtRate : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(LTESlotsAtRate, AreFoundAndMeasured) {
  const CJLTERcvrMgrSettings s = LTETestSettings();
  const auto capture = LTECapture(s, 2, GetParam());
  CJLTERcvrMgr mgr;
  mgr.SetSettings(s);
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

// 16-QAM slots measured as QPSK are not a good demodulation: the status says that the decided points
// do not fit the set modulation (it read "Good Demod" at 52.8 % EVM).
TEST(CJLTERcvrMgr, ReportsDecisionsThatDoNotFitTheSetModulation) {
  const auto capture = LTECapture(LTETestSettings(), 2);
  CJLTERcvrMgrSettings s = LTETestSettings();
  s.modulationType = LTE_MOD_QPSK;
  CJLTERcvrMgr mgr;
  mgr.SetSettings(s);
  mgr.SetInputData(capture.get());
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetResults().numSlots, 2);
  EXPECT_EQ(mgr.GetResults().status, 3);
}

// A downlink setting reads as uplink once a block has been measured; a missing block is no error.
TEST(CJLTERcvrMgr, MeasuresTheDownlinkSettingAsUplink) {
  CJLTERcvrMgr mgr;
  const CJLTERcvrMgrSettings s = LTETestSettings(LTE_SIGNAL_PDSCH);
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings().signal, LTE_SIGNAL_PDSCH);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetSettings().signal, LTE_SIGNAL_PUSCH);
  EXPECT_EQ(mgr.GetResults(), CJLTEMeasResults{});
}

// A block shorter than a slot (15,360 samples at 30.72 MS/s) holds too little to demodulate: the status
// says "Not Enough Data" whether the block is shorter than the reference symbol (2,048 samples, which
// the correlator cannot search) or holds the reference without a whole slot; no error. NR likewise
// answers without an error, its reference not found in a block shorter than it.
TEST(CJLTERcvrMgr, ABlockShorterThanASlotIsNotEnoughData) {
  const CJLTERcvrMgrSettings s = LTETestSettings();
  const auto capture = LTECapture(s, 2);
  struct Case {
    int count;
    bool refSeqFound;
  };
  for (const Case c : {Case{100, false}, Case{2047, false}, Case{10000, true}}) {
    auto part = std::make_unique<CJCArrayTD>();
    part->Set(capture->GetData(), c.count, capture->GetSampleRate(), capture->GetCenterFreq());
    CJLTERcvrMgr mgr;
    mgr.SetSettings(s);
    const CJSnapshot<CJCArrayTD> block = MakeSnapshot(std::move(part));
    mgr.SetInputData(block);
    EXPECT_NO_THROW(mgr.ComputeAll()) << c.count;
    EXPECT_EQ(mgr.GetResults().status, 1) << c.count;
    EXPECT_EQ(mgr.GetResults().refSeqFound, c.refSeqFound) << c.count;
    EXPECT_EQ(mgr.GetResults().numSlots, 0) << c.count;
  }

  CJNRRcvrMgr nr;
  nr.SetSettings(NRTestSettings());
  nr.SetInputData(Silence(100, 30.72e6));
  EXPECT_NO_THROW(nr.ComputeAll());
  EXPECT_FALSE(nr.GetResults().refSeqFound);
  EXPECT_EQ(nr.GetResults().numSlots, 0);
}

// 262,144 samples at 1 MS/s would be 8M samples at 30.72 MS/s: only as much as a block at the
// receiver's own rate can hold, the engine's largest block, is resampled.
TEST(CJLTERcvrMgr, CutsALongLowRateBlockBeforeResampling) {
  const CJLTERcvrMgrSettings s = LTETestSettings();
  CJLTERcvrMgr mgr;
  mgr.SetSettings(s);
  mgr.SetInputData(Silence(262144, 1.0e6));
  mgr.ComputeAll();
  EXPECT_FALSE(mgr.GetResults().refSeqFound);
  const int resampled = mgr.GetWorking().GetNumPoints();
  EXPECT_LE(resampled, MAX_BLOCK_SAMPLES);
  EXPECT_GT(resampled, MAX_BLOCK_SAMPLES - 64);
  EXPECT_DOUBLE_EQ(mgr.GetWorking().GetSampleRate(), 30.72e6);
}

// A 4,194,304-sample block at 30.72 MS/s would be 268M samples at the NR rate: only what the
// receiver takes is interpolated.
TEST(CJNRRcvrMgr, CutsALongBlockBeforeInterpolating) {
  // 120 kHz spacing keeps what the receiver takes (two slots and a symbol) short.
  CJNRRcvrMgrSettings s = NRTestSettings();
  s.subcarrierSpacingType = NR_SCS_120KHZ;
  CJNRRcvrMgr mgr;
  mgr.SetSettings(s);
  mgr.SetInputData(Silence(4194304, 30.72e6));
  mgr.ComputeAll();
  EXPECT_FALSE(mgr.GetResults().refSeqFound);
  const int interpolated = mgr.GetWorking().GetNumPoints();
  EXPECT_GT(interpolated, 400000);
  EXPECT_LE(interpolated, 600000);
  EXPECT_EQ(interpolated % 64, 0);
  EXPECT_DOUBLE_EQ(mgr.GetWorking().GetSampleRate(), 1.96608e9);
}

// A file header's 5 S/s turns each sample into millions at the receivers' rates (802.11a 4M, LTE 6M,
// NR 393M interpolated), so no cut of the block stays under their largest block: it is refused
// instead of sizing the resampling by the rate.
TEST(CJOFDMRcvrMgrs, RefuseARateTooLowForAnyCut) {
  CJWLANaRcvrMgr wlan;
  wlan.SetInputData(Silence(4, 5.0));
  CJLTERcvrMgr lte;
  lte.SetSettings(LTETestSettings());
  lte.SetInputData(Silence(4, 5.0));
  CJNRRcvrMgr nr;
  nr.SetSettings(NRTestSettings());
  nr.SetInputData(Silence(4, 5.0));
  const ExpectedError cases[] = {
      {"802.11a", [&] { wlan.ComputeAll(); }, 0, kOFDMRateTooLowMessage,
       "CJOFDMRateChanger::ChangeAtMost\nCJWLANaRcvrMgr::ComputeIncremental\nCJWLANaRcvrMgr::ComputeAll\n"},
      {"LTE", [&] { lte.ComputeAll(); }, 0, kOFDMRateTooLowMessage,
       "CJOFDMRateChanger::ChangeAtMost\nCJLTERcvrMgr::ComputeIncremental\nCJLTERcvrMgr::ComputeAll\n"},
      {"NR", [&] { nr.ComputeAll(); }, 0, kOFDMRateTooLowMessage,
       "CJOFDMRateChanger::ChangeAtMost\nCJNRRcvrMgr::ComputeIncremental\nCJNRRcvrMgr::ComputeAll\n"},
  };
  ExpectErrors(cases);
}

TEST(CJNRRcvrMgr, BitsPerSymbolForEbNo) {
  const int expected[] = {0, 0, 0, 2, 4, 6, 8, 0};
  for (int code = 0; code <= 7; ++code) EXPECT_EQ(CJNRRcvrMgr::BitsPerSymbol(code), expected[code]) << code;
}
