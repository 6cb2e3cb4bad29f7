// The Bluetooth, FSK and GSM managers: a packet or capture through each, empty blocks, settings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJSymbol.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJFSKRcvrMgr.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/EngineTypes.h"
#include "support/BluetoothPackets.h"
#include "support/FskSignals.h"
#include "support/GsmBursts.h"

namespace {

CJSnapshot<CJCArrayTD> SealFSKFamilyBlock(const std::vector<CJComplex>& samples, double rateHz) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

CJSnapshot<CJCArrayTD> BasicRatePacket() {
  const BtPacket packet{BtPacketSettings{}};
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(&packet.block);
  return MakeSnapshot(std::move(block));
}

}  // namespace

TEST(CJBTRcvrMgr, GathersTheReceiversRecordsIntoASetOfItsKind) {
  CJBTRcvrMgr mgr;
  mgr.SetInputData(BasicRatePacket());
  EXPECT_FALSE(mgr.ComputeAll());
  const CJMeasResultsSet& set = mgr.GetResults();
  EXPECT_EQ(set.Kind(), MeasResultsKind::Bluetooth);
  ASSERT_NE(set.spectrum, nullptr);
  ASSERT_NE(set.Get<CJBTMeasResults>(), nullptr);
  EXPECT_TRUE(set.Get<CJBTMeasResults>()->clockFound);
  EXPECT_EQ(set.Get<CJBTMeasResults>()->version, 1);
  EXPECT_EQ(set.Get<CJGSMMeasResults>(), nullptr);
  EXPECT_TRUE(mgr.HasValidRecord());
  EXPECT_GT(mgr.GetSymbols().GetNumPoints(), 50);
  EXPECT_DOUBLE_EQ(mgr.GetProcessed().GetSampleRate(), 8e6);
  EXPECT_TRUE(mgr.GetSettings().valid);
}

// A missing or empty block is no error: the set stays empty, and so do the outputs that
// the receiver did not fill.
// A burst far longer than any packet (a constant envelope whose phase steps by a quarter turn each
// sample, 80 ms at 1 MS/s) is resampled to 8 MHz no further than the manager's bound,
// MAX_STRETCH_SAMPLES / 2; unbounded it would be 640,000 samples there, with some 280 bytes kept
// per sample.
TEST(CJBTRcvrMgr, ResamplesNoMoreOfALongBurstThanItsBound) {
  constexpr int kQuiet = 2000;
  constexpr int kBurst = 80000;
  std::vector<CJComplex> samples(kQuiet + kBurst + kQuiet, CJComplex(0.0F, 0.0F));
  std::mt19937 steps(3);
  int quarterTurns = 0;
  for (int i = kQuiet; i < kQuiet + kBurst; ++i) {
    quarterTurns += (steps() & 1U) != 0 ? 1 : -1;
    const double phase = quarterTurns * std::numbers::pi / 2.0;
    samples[static_cast<std::size_t>(i)] = CJComplex(static_cast<float>(0.1 * std::cos(phase)),
                                                     static_cast<float>(0.1 * std::sin(phase)));
  }
  CJBTRcvrMgr mgr;
  mgr.SetInputData(SealFSKFamilyBlock(samples, 1e6));
  mgr.ComputeAll();
  const int resampled = mgr.GetProcessed().GetNumPoints();
  EXPECT_GT(resampled, 0);
  EXPECT_LE(resampled, static_cast<int>(MAX_STRETCH_SAMPLES / 2));
}

TEST(CJFSKFamilyRcvrMgr, AMissingOrEmptyBlockLeavesAnEmptySet) {
  CJBTRcvrMgr bt;
  CJGSMRcvrMgr gsm;
  bt.SetInputData(BasicRatePacket());
  bt.ComputeAll();
  for (const CJSnapshot<CJCArrayTD>& block :
       {CJSnapshot<CJCArrayTD>{}, MakeSnapshot(std::make_unique<CJCArrayTD>())}) {
    bt.SetInputData(block);
    EXPECT_FALSE(bt.ComputeAll());
    EXPECT_EQ(bt.GetResults().Kind(), MeasResultsKind::None);
    EXPECT_EQ(bt.GetResults().Get<CJBTMeasResults>(), nullptr);
    EXPECT_FALSE(bt.HasValidRecord());
    gsm.SetInputData(block);
    EXPECT_FALSE(gsm.ComputeAll());
    EXPECT_EQ(gsm.GetResults().Get<CJGSMMeasResults>(), nullptr);
    EXPECT_EQ(gsm.GetProcessed().GetNumPoints(), 0);
  }
}

// Every computation empties the outputs first: an empty block after a packet hands neither the
// packet's processed block nor its symbols on to the windows.
TEST(CJFSKFamilyRcvrMgr, AnEmptyBlockAfterASignalLeavesNoOutputs) {
  const GsmCapture gsmCapture = MakeGsmCapture(GsmCaptureSettings{});
  // processes: the receiver hands on a processed block (the FSK receiver does only when it had to
  // move or resample the block).
  auto check = [](auto& mgr, const CJSnapshot<CJCArrayTD>& signal, bool processes, const char* name) {
    SCOPED_TRACE(name);
    mgr.SetInputData(signal);
    mgr.ComputeAll();
    ASSERT_GT(mgr.GetSymbols().GetNumPoints(), 0);
    if (processes) {
      ASSERT_GT(mgr.GetProcessed().GetNumPoints(), 0);
    }
    mgr.SetInputData(MakeSnapshot(std::make_unique<CJCArrayTD>()));
    EXPECT_FALSE(mgr.ComputeAll());
    EXPECT_EQ(mgr.GetProcessed().GetNumPoints(), 0);
    EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 0);
    EXPECT_FALSE(mgr.HasValidRecord());
  };
  CJBTRcvrMgr bt;
  check(bt, BasicRatePacket(), true, "Bluetooth");
  CJFSKRcvrMgr fsk;
  const CJFSKRcvrMgrSettings fskSettings{{}, true, SYMBOL_FSK2, 1e5};
  fsk.SetSettings(fskSettings);
  check(fsk, SealFSKFamilyBlock(MakeFsk(FskSettings{}).samples, 1e6), false, "FSK");
  CJGSMRcvrMgr gsm;
  check(gsm, SealFSKFamilyBlock(gsmCapture.samples, 3.25e6), true, "GSM");
}

TEST(CJGSMRcvrMgr, MeasuresAGsmCaptureAndKeepsItsTimeslotCount) {
  CJGSMRcvrMgr mgr;
  EXPECT_EQ(mgr.GetSettings().numTimeslots, 7);
  CJGSMRcvrMgrSettings s;
  s.numTimeslots = 3;
  mgr.SetSettings(s);  // not valid: nothing changes
  EXPECT_EQ(mgr.GetSettings().numTimeslots, 7);
  s.valid = true;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings().numTimeslots, 3);
  EXPECT_TRUE(mgr.GetSettings().valid);

  const GsmCapture capture = MakeGsmCapture(GsmCaptureSettings{});
  mgr.SetInputData(SealFSKFamilyBlock(capture.samples, 3.25e6));
  mgr.ComputeAll();
  const CJMeasResultsSet& set = mgr.GetResults();
  EXPECT_EQ(set.Kind(), MeasResultsKind::GSM);
  ASSERT_NE(set.Get<CJGSMMeasResults>(), nullptr);
  ASSERT_NE(set.spectrum, nullptr);
  EXPECT_TRUE(set.Get<CJGSMMeasResults>()->clockFound);
  EXPECT_NEAR(set.Get<CJGSMMeasResults>()->symbolRateSps, CJGSMRcvr::kGSMSymbolRateHz, 1e-3 * CJGSMRcvr::kGSMSymbolRateHz);
  EXPECT_TRUE(mgr.HasValidRecord());
  // Three slots of 156.25 symbols, the last one's burst ending the span.
  EXPECT_GT(mgr.GetSymbols().GetNumPoints(), 2 * 156);
  EXPECT_LT(mgr.GetSymbols().GetNumPoints(), 4 * 156);
}

TEST(CJFSKRcvrMgr, AValidRecordWritesIntoTheReceiver) {
  CJFSKRcvrMgr mgr;
  EXPECT_EQ(mgr.GetSettings(), (CJFSKRcvrMgrSettings{{}, true, SYMBOL_FSK2, 1e6}));
  CJFSKRcvrMgrSettings s{{}, false, SYMBOL_FSK4, 2.5e5};
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings(), (CJFSKRcvrMgrSettings{{}, true, SYMBOL_FSK2, 1e6}));
  s.valid = true;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings(), s);
}
