// What the receivers hold of a block and how they end early: no stage of a receiver holds more than
// MAX_STRETCH_SAMPLES of a block at its highest rate, whatever the block's length and rate, and
// every receiver the engine runs ends between two stages once a stop is raised.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PSKTestReceiver.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "core/CJStopFlag.h"
#include "dsp/CJSymbol.h"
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

}  // namespace

// A block longer than the stretch, at the 61.44 MS/s of a board: PSK/QAM measures its start.
TEST(ReceiverBudget, PskMeasuresNoMoreThanTheStretchOfALongBlock) {
  CJPSKRcvrMgr mgr;
  mgr.SetSettings(PSKTestReceiver());
  mgr.SetInputData(ToneBlock(kStretch + 4096, 61.44e6));
  // Set-up, start and the input stage.
  for (int step = 0; step < 3; ++step) ASSERT_TRUE(mgr.ComputeIncremental());
  EXPECT_EQ(mgr.GetProcessed().GetNumPoints(), kStretch);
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
