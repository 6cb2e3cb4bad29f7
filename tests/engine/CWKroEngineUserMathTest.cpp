// The engine's user-math step with the real user-math host and data manager threads on a capture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EngineRig.h"
#include "core/CJCArrayTD.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/CWKroUserMath.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "platform/CWSharedLibrary.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

namespace {

constexpr int kUserMathBlock = 4000;
constexpr int kUserMathBlocks = 3;

struct UserMathRun {
  bool userMathOn = false;
  bool dataOn = false;
  std::string plugIn;  // empty: the default library
  bool stageOn = false;
};

// A QPSK capture read by the real data manager, three blocks through the fixed analyser.
class EngineUserMath : public ::testing::Test {
 protected:
  void SetUp() override {
    WaveformSettings qpsk;
    qpsk.symbolType = 2;
    qpsk.numSymbols = 3000;
    qpsk.samplesPerSymbol = 4.0;
    qpsk.esNodB = 30.0;
    capture_ = std::make_unique<ShapedWaveform>(qpsk);
    path_ = (folder_.Path() / "qpsk.iqbin").string();
    CJIQBinFile writer;
    writer.SetFileName(path_);
    writer.WriteToFile(capture_->block);
    dataManager_.Start(dataPort_);
    dataManager_.SetParam(path_, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  }

  void Run(EngineRig& rig, const UserMathRun& run) {
    if (!run.plugIn.empty()) rig.userMath.SetParam(run.plugIn, USERMATH_PARAM_DLL_NAME);
    CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
    s.repeatValid = s.fileValid = s.userMathValid = true;
    s.repeatType = REPEAT_TYPE_FIXED;
    s.repeatNumber = kUserMathBlocks;
    s.segmentDurationSec = s.segmentIntervalSec = kUserMathBlock / capture_->block.GetSampleRate();
    s.useFileStartTime = s.useFileStopTime = false;
    s.userMathOn = run.userMathOn;
    s.userMathDataOn = run.dataOn;
    rig.engine->SetParam(kEngineSettings, s);
    CJSampleRateMgrSettings processing;
    processing.phaseAdjustOn = run.stageOn;
    rig.engine->SetParam(kEngineInputProc, processing);
    rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
    rig.RunToIdle();
  }

  // The carrier power of the last block.
  static double CarrierPower(EngineRig& rig) {
    const auto set = rig.engine->GetParam(kEngineResults);
    EXPECT_TRUE(set->spectrum && set->spectrum->valid);
    return set->spectrum ? set->spectrum->carrierPowerdBm : 0.0;
  }

  TempFolder folder_;
  std::unique_ptr<ShapedWaveform> capture_;
  std::string path_;
  RecordingWindowPort dataPort_;
  CWMultiDataMgrThread dataManager_;
};

bool IsUserMathDoubled(const CJCArrayTD& doubled, const CJCArrayTD& block) {
  if (doubled.GetNumPoints() != block.GetNumPoints()) return false;
  for (int k = 0; k < block.GetNumPoints(); ++k) {
    if (doubled.GetData()[k].re != 2.0F * block.GetData()[k].re ||
        doubled.GetData()[k].im != 2.0F * block.GetData()[k].im) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST_F(EngineUserMath, TheGainPlugInReplacesEveryBlockWithDataOn) {
  EngineRig plain(&dataManager_);
  Run(plain, UserMathRun{});
  ASSERT_TRUE(plain.engine->Reports().empty()) << plain.engine->Reports()[0].GetMessage();
  const double plainPower = CarrierPower(plain);

  for (const bool stageOn : {false, true}) {
    SCOPED_TRACE(stageOn);
    EngineRig rig(&dataManager_);
    Run(rig, {true, true, "", stageOn});
    ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
    EXPECT_NEAR(CarrierPower(rig) - plainPower, 6.02, 0.05);
    const auto input = rig.Window(WindowId::InputWaveform).Blocks();
    ASSERT_EQ(input.size(), std::size_t{kUserMathBlocks});
    for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
      const auto processed = rig.Window(window).Blocks();
      ASSERT_EQ(processed.size(), std::size_t{kUserMathBlocks}) << WindowName(window);
      for (int b = 0; b < kUserMathBlocks; ++b) EXPECT_TRUE(IsUserMathDoubled(*processed[b], *input[b])) << b;
    }
    EXPECT_EQ(rig.engine->GetParam(kEngineCurrentBlock),
              rig.Window(WindowId::ProcessingWaveform).Blocks().back());
  }
}

TEST_F(EngineUserMath, WithDataOffThePlugInSeesEveryBlockAndTheEngineKeepsItsOwn) {
  CWSharedLibrary plugIn;
  ASSERT_TRUE(plugIn.Open(CWKroUserMath::PlugInDirectory() / "UsrCalc.so"));
  auto iterations = reinterpret_cast<int (*)()>(plugIn.FindSymbol("TestUsrCalcIterations"));
  ASSERT_NE(iterations, nullptr);
  const int before = iterations();
  EngineRig rig(&dataManager_);
  Run(rig, {true, false, "", false});
  ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  EXPECT_EQ(iterations() - before, kUserMathBlocks);
  EXPECT_EQ(rig.engine->GetParam(kEngineCurrentBlock),
            rig.Window(WindowId::InputWaveform).Blocks().back());
  EXPECT_TRUE(rig.Window(WindowId::ProcessingWaveform).Blocks().empty());
}

TEST_F(EngineUserMath, FaultyPlugInsEndTheRunWithTheirMessage) {
  struct Case {
    const char* plugIn;
    const char* message;
  };
  const Case cases[] = {
      {"UsrCalcInitFails.so", kUserMathInitializeMessage},
      {"UsrCalcIterateFails.so", kUserMathIterateMessage},
      {"UsrCalcNoOutput.so", kUserMathNoSamplesMessage},
      {"UsrCalcNoCleanup.so", "Unable to load UsrCalc DLL."},
      {"UsrCalcOtherAbi.so", "Unable to load UsrCalc DLL."},
      {"Absent.so", "Unable to load UsrCalc DLL."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugIn);
    EngineRig rig(&dataManager_);
    Run(rig, {true, true, c.plugIn, false});
    ASSERT_TRUE(rig.engine->WaitForReports(1));
    EXPECT_EQ(rig.engine->Reports()[0].GetMessage(), c.message);
    EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
  }
}

// A plug-in that makes more samples than it was given (each sample 8 times, doubled) is measured on
// the kept block of its output, at its rate: the engine holds no block longer than that.
TEST_F(EngineUserMath, APlugInThatRaisesTheRateIsCutToTheKeptBlock) {
  constexpr std::int64_t kKept = 1000;
  EngineRig rig(&dataManager_, nullptr, kKept);
  Run(rig, {true, true, "UsrCalcRepeat8.so", false});
  ASSERT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  const auto input = rig.Window(WindowId::InputWaveform).Blocks();
  const auto processed = rig.Window(WindowId::ProcessingWaveform).Blocks();
  ASSERT_EQ(processed.size(), std::size_t{kUserMathBlocks});
  for (int b = 0; b < kUserMathBlocks; ++b) {
    SCOPED_TRACE(b);
    ASSERT_EQ(processed[b]->GetNumPoints(), kKept);
    EXPECT_DOUBLE_EQ(processed[b]->GetSampleRate(), 8.0 * input[b]->GetSampleRate());
    for (int k = 0; k < kKept; ++k) {
      ASSERT_EQ(processed[b]->GetData()[k].re, 2.0F * input[b]->GetData()[k / 8].re) << k;
    }
  }
  EXPECT_EQ(rig.engine->GetParam(kEngineCurrentBlock)->GetNumPoints(), kKept);
}
