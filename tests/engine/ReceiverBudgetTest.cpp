// What the receivers hold of a block and how they end early: no stage of a receiver holds more than
// MAX_STRETCH_SAMPLES of a block at its highest rate, whatever the block's length and rate, and
// every receiver the engine runs ends between two stages once a stop is raised.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PSKTestReceiver.h"
#include "core/CWGetSetData.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "support/AwgnSource.h"
#include "support/HeapBytesInUse.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "core/CJStopFlag.h"
#include "dsp/CJSymbol.h"
#include "engine/CJCorrRcvrMgr.h"
#include "engine/CJDocsisRcvrMgr.h"
#include "engine/CJEngineReceiver.h"
#include "engine/CJPSKRcvrMgr.h"
#include "engine/EngineTypes.h"
#include "engine/ReceiverTable.h"

namespace {

// numPoints of a unit tone at rateHz.
CJSnapshot<CJCArrayTD> ToneBlock(int numPoints, double rateHz) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(numPoints));
  for (int i = 0; i < numPoints; ++i) samples[static_cast<std::size_t>(i)] = CJComplex(i % 2 == 0 ? 1.0F : -1.0F, 0.5F);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), numPoints, rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

constexpr int kStretch = static_cast<int>(MAX_STRETCH_SAMPLES);

// numPoints of complex noise at rateHz, as the memory table's captures hold.
CJSnapshot<CJCArrayTD> NoiseBlock(int numPoints, double rateHz) {
  AwgnSource noise(98);
  std::vector<CJComplex> samples(static_cast<std::size_t>(numPoints));
  for (CJComplex& x : samples) x = noise.Next(1e-4);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), numPoints, rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

// Receivers whose defaults refuse to run are given the memory table's: QPSK at 100 ksym/s.
void SetMeasurableSettings(CJEngineReceiver& receiver, const ReceiverRow& row) {
  CWGetSetData request(row.settingsParamId, 0);
  if (row.rcvrType == RCVR_TYPE_PSK) {
    CJPSKRcvrMgrSettings s = PSKTestReceiver();
    s.symbolRateSps = 1e5;
    request.SetValue(s);
  } else if (row.rcvrType == RCVR_TYPE_DVB) {
    CJDvbRcvrMgrSettings s;
    s.symbolType = SYMBOL_QPSK;
    s.symbolRateSps = 1e5;
    request.SetValue(s);
  } else {
    return;
  }
  receiver.SetSettings(request);
}

}  // namespace

// A block longer than the stretch: PSK/QAM measures its start, at the 61.44 MS/s of a board, and
// the half of it that the clock search squares at twice the rate at 2 samples a symbol.
TEST(ReceiverBudget, PskMeasuresNoMoreThanTheStretchOfALongBlock) {
  struct Case {
    double rateHz;
    int kept;
  };
  for (const Case c : {Case{61.44e6, kStretch}, Case{2.0e6, kStretch / 2 - 1}}) {
    SCOPED_TRACE(c.rateHz);
    CJPSKRcvrMgr mgr;
    mgr.SetSettings(PSKTestReceiver());
    mgr.SetInputData(ToneBlock(kStretch + 4096, c.rateHz));
    // Set-up, start and the input stage.
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(mgr.ComputeIncremental());
    EXPECT_EQ(mgr.GetProcessed().GetNumPoints(), c.kept);
  }
}

// 100 kS/s and 1 MS/s captures are far below DOCSIS's filter rate (three samples per symbol, 15.2
// MS/s): 0.2 s and 0.1 s of them would grow to 3.0M and 1.5M samples there; the stretch measured
// becomes at most MAX_STRETCH_SAMPLES at that rate instead.
TEST(ReceiverBudget, DocsisBelowItsFilterRateMeasuresTheStretchThatFits) {
  struct Case {
    int numPoints;
    double rateHz;
  };
  for (const Case c : {Case{20000, 1e5}, Case{100000, 1e6}}) {
    CJDocsisRcvrMgr mgr;
    CJDocsisRcvrMgrSettings s;
    s.symbolType = SYMBOL_64QAM;
    mgr.SetSettings(s);
    mgr.SetInputData(ToneBlock(c.numPoints, c.rateHz));
    while (mgr.GetNoiseFilterNumPoints() == 0 && mgr.ComputeIncremental()) {
    }
    EXPECT_LE(mgr.GetNoiseFilterNumPoints(), kStretch) << c.rateHz;
    // The stretch is no shorter than it must be: the bound less the noise filter's edges.
    EXPECT_GT(mgr.GetNoiseFilterNumPoints(), kStretch - 1024) << c.rateHz;
  }
}

// Every receiver of the engine's table looks at the flag it was given: raised, its run ends before
// its first step with CJStopped, whatever the block and settings.
TEST(ReceiverBudget, EveryReceiverEndsItsRunOnARaisedStop) {
  CJStopFlag stop;
  stop.Raise();
  const CJSnapshot<CJCArrayTD> block = ToneBlock(4096, 1e6);
  for (const ReceiverRow& row : ReceiverTable()) {
    if (row.make == nullptr) continue;
    const std::unique_ptr<CJEngineReceiver> receiver = row.make();
    receiver->SetStopFlag(stop);
    EXPECT_THROW(receiver->Run(block), CJStopped) << row.rcvrType;
  }
}

// Between two blocks a receiver holds at most the block it measured: what it made for the block
// (tools and their set-ups, copies at its own rates) is let go before the next block's input
// processing, which would otherwise take its own memory beside it. The correlating receiver, which
// needs a reference read by the engine, is run through its manager.
TEST(ReceiverBudget, BetweenBlocksEveryReceiverHoldsAtMostTheBlockItMeasured) {
  constexpr int kSamples = 1 << 18;
  constexpr double kRateHz = 1e6;
  // The block's samples, and the results and settings beside them.
  constexpr double kMostBlocks = 1.1;
  auto blocksHeldAfterDrop = [](auto& receiver, std::size_t before) {
    receiver.DropBlockWork();
    return static_cast<double>(HeapBytesInUse() - before) / (sizeof(CJComplex) * kSamples);
  };
  for (const ReceiverRow& row : ReceiverTable()) {
    if (row.make == nullptr || row.sweeps || !row.startable || row.rcvrType == RCVR_TYPE_CORR) continue;
    SCOPED_TRACE(row.rcvrType);
    const std::size_t before = HeapBytesInUse();
    const std::unique_ptr<CJEngineReceiver> receiver = row.make();
    SetMeasurableSettings(*receiver, row);
    receiver->Run(NoiseBlock(kSamples, kRateHz));
    EXPECT_LT(blocksHeldAfterDrop(*receiver, before), kMostBlocks);
  }
  const std::size_t before = HeapBytesInUse();
  CJCorrRcvrMgr correlating;
  const CJSnapshot<CJCArrayTD> block = NoiseBlock(kSamples, kRateHz);
  correlating.SetSignalToFind(block->MakeCopyOfSubset(0, kSamples / 16));
  correlating.SwitchInterpolationOff();
  correlating.SetInputData(block);
  correlating.ComputeAll();
  EXPECT_LT(blocksHeldAfterDrop(correlating, before), kMostBlocks + 1.0) << "the block is the test's as well";
}
