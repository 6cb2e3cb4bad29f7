// The correlating receiver end to end: the block from slot 0 and the signal to find from slot 1 of
// the real data manager thread, the coefficients and the notation to "Correlation".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureRig.h"
#include "EngineRig.h"
#include "PlantedSignal.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/CJCorrReceiver.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// One "Single" run of the correlating receiver over a whole block file.
struct CorrRun : CaptureRig {
  CorrRun(const TempFolder& folder, const CJCArrayTD& block, const CJCArrayTD& signal,
          const CJCorrRcvrMgrSettings& receiver = {})
      : CaptureRig(folder) {
    SetFile(0, block);
    SetFile(1, signal);
    rig.engine->SetParam(kEngineCorr, receiver);
    Configure(RCVR_TYPE_CORR);
    rig.RunToIdle();
  }
  [[nodiscard]] std::vector<std::string> Correlation() {
    return rig.log.LinesOf(WindowName(WindowId::Correlation));
  }
};

}  // namespace

TEST(EngineCorr, FindsTheSignalOfSlotOneInTheBlock) {
  TempFolder folder;
  const PlantedSignal planted(10e6);
  CorrRun run(folder, *PlantedSignal::Block(planted.block, 10e6), *PlantedSignal::Block(planted.signal, 10e6));
  ASSERT_EQ(run.FirstReport(), "");
  EXPECT_EQ(run.Correlation(), (std::vector<std::string>{"msg 10", "set 7 0", "set 1 block"}));
  const auto blocks = run.rig.Window(WindowId::Correlation).Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0]->GetNumPoints(), 801);
  EXPECT_EQ(PlantedSignal::Peak(*blocks[0]), PlantedSignal::kLag);
  EXPECT_NEAR(std::abs(PlantedSignal::Value(*blocks[0], PlantedSignal::kLag)), 1.0, 1e-3);
  // The analyser's spectrum results come first.
  ASSERT_TRUE(run.rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14"));
  EXPECT_EQ(run.rig.log.LinesOf(WindowName(WindowId::MeasuredResults)),
            (std::vector<std::string>{"set 1 2", "msg 13", "set 1 2", "set 31 record", "msg 14"}));
}

TEST(EngineCorr, RefusesABlockNoLongerThanTheSignalAndRatesMoreThanOneHertzApart) {
  const PlantedSignal planted(10e6);
  struct Case {
    const char* name;
    std::vector<CJComplex> block;
    double blockRateHz;
    std::string report;
  };
  const Case cases[] = {
      {"200 samples", planted.signal, 10e6,
       "The input number of samples is <= the number of samples in the correlating receiver waveform "
       "file.\nPlease increase the number of input samples."},
      {"half a hertz more", planted.block, 10e6 + 0.5, ""},
      {"10.1 MS/s", planted.block, 10.1e6, "The input waveform and the signal to find have different sample rates."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    CorrRun run(folder, *PlantedSignal::Block(c.block, c.blockRateHz),
                *PlantedSignal::Block(planted.signal, 10e6));
    // The thread reports the error after the engine went idle.
    if (!c.report.empty()) {
      ASSERT_TRUE(run.rig.engine->WaitForReports(1));
    }
    EXPECT_EQ(run.FirstReport(), c.report);
  }
}

// With the capture chosen but no reference file, the refusal names the missing reference, not the
// capture.
TEST(EngineCorr, WithoutAReferenceFileNamesTheMissingReference) {
  TempFolder folder;
  const PlantedSignal planted(10e6);
  CaptureRig run(folder);
  run.SetFile(0, *PlantedSignal::Block(planted.block, 10e6));
  run.Configure(RCVR_TYPE_CORR);
  run.rig.RunToIdle();
  ASSERT_TRUE(run.rig.engine->WaitForReports(1));
  EXPECT_EQ(run.FirstReport(), "No reference file selected.");
}

// No block is longer than the engine keeps: a reference as long is refused when the run is prepared,
// before it is read and before any block is.
TEST(EngineCorr, RefusesAReferenceNoBlockCanHoldUnread) {
  EngineRig rig;
  rig.recordingDataManager.SetFile(10000, 1e6);
  rig.recordingDataManager.SetReferenceSamples(MAX_BLOCK_SAMPLES);
  rig.engine->SetParam(kEngineRepeatType, int{REPEAT_TYPE_SINGLE});
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_CORR});
  rig.RunToIdle();
  ASSERT_TRUE(rig.engine->WaitForReports(1));
  const CJError report = rig.engine->Reports()[0];
  EXPECT_EQ(report.GetMessage(), kCorrInputTooShortMessage);
  EXPECT_EQ(report.GetCallStack().rfind("CJCorrReceiver::Prepare\n", 0), 0u) << report.GetCallStack();
  for (const std::string& line : rig.log.LinesOf("data")) EXPECT_NE(line.rfind("read", 0), 0u) << line;
}

TEST(EngineCorr, JointSearchTellsTheWindowAndFindsTheOffset) {
  TempFolder folder;
  constexpr double kRate = 1e6;
  const PlantedSignal planted(kRate, 3e3);
  CJCorrRcvrMgrSettings receiver;
  receiver.interpolationOn = true;  // a measurement never interpolates
  receiver.interpolationRate = 2;
  receiver.jtfOn = true;
  receiver.jtfStartFreqHz = -10e3;
  receiver.jtfStopFreqHz = 10e3;
  receiver.jtfDeltaFreqHz = 1e3;
  CorrRun run(folder, *PlantedSignal::Block(planted.block, kRate), *PlantedSignal::Block(planted.signal, kRate),
              receiver);
  ASSERT_EQ(run.FirstReport(), "");
  EXPECT_EQ(run.Correlation(), (std::vector<std::string>{"msg 10", "set 7 1", "set 1 block"}));
  const auto blocks = run.rig.Window(WindowId::Correlation).Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->GetNumPoints(), 801);
  // Within one bin of the transform, fs / 2048.
  EXPECT_NEAR(blocks[0]->GetCenterFreq(), 3e3, kRate / 2048);
  EXPECT_FALSE(run.rig.engine->GetParam(kEngineCorr).interpolationOn);
}
