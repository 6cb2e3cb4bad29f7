// The engine's parameters: the get/set matrix, change detection, type changes during a run and the
// published snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineTypes.h"
#include "support/ErrorExpectations.h"

namespace {

CWKroEngineSettings ContinuousSettings() {
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = REPEAT_TYPE_CONTINUOUS;
  s.segmentDurationSec = 0.01;
  s.segmentIntervalSec = 0.01;
  s.useFileStartTime = s.useFileStopTime = false;
  return s;
}

template <typename T>
void ExpectRefused(EngineRig& rig, const T& value, int paramId, const std::string& message) {
  try {
    rig.engine->SetParam(value, paramId);
    ADD_FAILURE() << "id " << paramId << " took the value";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), message) << "id " << paramId;
  }
}

class EngineParams : public ::testing::Test {
 protected:
  // Makes sure that every message put so far, and the continue that a resume posts, were served.
  void Drain() {
    (void)rig_.Get<int>(ENGINE_PARAM_STATE);
    (void)rig_.Get<int>(ENGINE_PARAM_STATE);
  }
  EngineRig rig_;
};

}  // namespace

TEST_F(EngineParams, SetValuesComeBackFromGets) {
  rig_.engine->SetParam(3, ENGINE_PARAM_REPEAT_TYPE);
  rig_.engine->SetParam(false, ENGINE_PARAM_USE_FILE_START);
  rig_.engine->SetParam(false, ENGINE_PARAM_USE_FILE_STOP);
  rig_.engine->SetParam(1.5, ENGINE_PARAM_FILE_START_TIME);
  rig_.engine->SetParam(2.5, ENGINE_PARAM_FILE_STOP_TIME);
  rig_.engine->SetParam(true, ENGINE_PARAM_PAUSE);
  rig_.engine->SetParamNoWait(7, ENGINE_PARAM_RCVR_TYPE);
  rig_.engine->SetParamNoWait(3, ENGINE_PARAM_INPUT_TYPE);
  EXPECT_EQ(rig_.Get<int>(ENGINE_PARAM_REPEAT_TYPE), 3);
  EXPECT_FALSE(rig_.Get<bool>(ENGINE_PARAM_USE_FILE_START));
  EXPECT_FALSE(rig_.Get<bool>(ENGINE_PARAM_USE_FILE_STOP));
  EXPECT_EQ(rig_.Get<double>(ENGINE_PARAM_FILE_START_TIME), 1.5);
  EXPECT_EQ(rig_.Get<double>(ENGINE_PARAM_FILE_STOP_TIME), 2.5);
  EXPECT_TRUE(rig_.Get<bool>(ENGINE_PARAM_PAUSE));
  EXPECT_EQ(rig_.Get<int>(ENGINE_PARAM_RCVR_TYPE), 7);
  EXPECT_EQ(rig_.Get<int>(ENGINE_PARAM_INPUT_TYPE), 3);
  // The file times set directly are stored although their use flags are off.
  const CWKroEngineSettings s = rig_.Get<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  EXPECT_TRUE(s.repeatValid && s.fileValid && s.berValid && s.userMathValid);
  EXPECT_EQ(s.repeatType, 3);
  EXPECT_EQ(s.fileStartTimeSec, 1.5);
  EXPECT_EQ(rig_.Get<int>(ENGINE_PARAM_STATE), ENGINE_STATE_IDLE);
  rig_.engine->SetParam(true, ENGINE_PARAM_STOP);
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

TEST_F(EngineParams, RefusedValuesAndUnknownIdsAreNamed) {
  ExpectRefused(rig_, 0, ENGINE_PARAM_REPEAT_TYPE, kInvalidRepeatTypeMessage);
  ExpectRefused(rig_, 6, ENGINE_PARAM_REPEAT_TYPE, kInvalidRepeatTypeMessage);
  ExpectRefused(rig_, 0, ENGINE_PARAM_STATE, kInvalidEngineStateMessage);
  ExpectRefused(rig_, 6, ENGINE_PARAM_STATE, kInvalidEngineStateMessage);
  // The run state needs a step, and an idle engine has none.
  ExpectRefused(rig_, int{ENGINE_STATE_RUN}, ENGINE_PARAM_STATE, kInvalidEngineStateMessage);
  ExpectRefused(rig_, 1, 24, kUnknownParameterMessage);
  ExpectRefused(rig_, 1, ENGINE_PARAM_RCVR_TYPE, kUnknownParameterMessage);
  ExpectRefused(rig_, 1, ENGINE_PARAM_CURRENT_DATA, kUnknownParameterMessage);
  ExpectRefused(rig_, std::string("1"), ENGINE_PARAM_REPEAT_TYPE, kRequestTypeMismatchMessage);
  int value = 0;
  EXPECT_EQ(CatchCJError([&] { rig_.engine->GetParam(value, ENGINE_PARAM_STOP); }).GetMessage(),
            kUnknownParameterMessage);
  // A set without waiting for another id is reported by the thread, which goes on serving.
  rig_.engine->SetParamNoWait(1, ENGINE_PARAM_REPEAT_TYPE);
  ASSERT_TRUE(rig_.engine->WaitForReports(1));
  EXPECT_EQ(rig_.engine->Reports()[0].GetMessage(), kUnknownParameterMessage);
  EXPECT_EQ(rig_.Get<int>(ENGINE_PARAM_REPEAT_TYPE), REPEAT_TYPE_CONTINUOUS);
}

TEST_F(EngineParams, OnlyValidGroupsAndRealChangesRestartARun) {
  CWKroEngineSettings s = rig_.Get<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  struct Case {
    const char* name;
    void (*change)(CWKroEngineSettings&);
    bool restarts;
  };
  const Case cases[] = {
      {"pace 0.0005 s", [](CWKroEngineSettings& r) { r.paceSec += 0.0005F; }, false},
      {"pace 0.002 s", [](CWKroEngineSettings& r) { r.paceSec += 0.002F; }, true},
      {"invalid repeat group",
       [](CWKroEngineSettings& r) {
         r.repeatValid = false;
         r.repeatNumber = 5;
         r.segmentDurationSec = 9;
       },
       false},
      {"start time unused", [](CWKroEngineSettings& r) {
         r.useFileStartTime = false;
         r.fileStartTimeSec = 7;
       },
       true},
      {"mod info", [](CWKroEngineSettings& r) { r.useFileModInfo = !r.useFileModInfo; }, false},
      {"user math data", [](CWKroEngineSettings& r) { r.userMathDataOn = !r.userMathDataOn; }, false},
      {"BER", [](CWKroEngineSettings& r) { r.berOn = !r.berOn; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWKroEngineSettings changed = rig_.Get<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
    c.change(changed);
    rig_.engine->SetParam(changed, ENGINE_PARAM_SETTINGS);
    // A resume asks for a step: a changed setting starts a run from set-up, else nothing happens.
    const int setUps = rig_.observer.Entered(ENGINE_STATE_SETUP);
    rig_.engine->PutMessage(MSG_ENGINE_PAUSE, 0);
    Drain();
    EXPECT_EQ(rig_.observer.Entered(ENGINE_STATE_SETUP) > setUps, c.restarts);
    rig_.engine->PutMessage(MSG_ENGINE_STOP);
    ASSERT_TRUE(rig_.observer.WaitForEntered(ENGINE_STATE_IDLE, rig_.observer.Entered(ENGINE_STATE_PREPARE)));
  }
  const CWKroEngineSettings after = rig_.Get<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  EXPECT_EQ(after.repeatNumber, s.repeatNumber);
  EXPECT_EQ(after.fileStartTimeSec, s.fileStartTimeSec);
}

TEST_F(EngineParams, CurrentDataOfAnUnknownIndexIsEmpty) {
  rig_.engine->SetParam(ContinuousSettings(), ENGINE_PARAM_SETTINGS);
  rig_.engine->SetParamNoWait(int{RCVR_TYPE_SPEC_AN}, ENGINE_PARAM_RCVR_TYPE);
  rig_.Start();
  ASSERT_TRUE(rig_.observer.WaitForIterations(1));
  EXPECT_EQ(rig_.Get<CJSnapshot<CJCArrayTD>>(ENGINE_PARAM_CURRENT_DATA, 3), nullptr);
  EXPECT_NE(rig_.Get<CJSnapshot<CJCArrayTD>>(ENGINE_PARAM_CURRENT_DATA, 1), nullptr);
  EXPECT_NE(rig_.Get<CJSnapshot<CJFArrayFD>>(ENGINE_PARAM_CURRENT_DATA, 2), nullptr);
  EXPECT_NE(rig_.Get<CJSnapshot<CJMeasResultsSet>>(ENGINE_PARAM_RESULTS), nullptr);
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
}

TEST_F(EngineParams, ATypeChangeDuringARunRestartsItAndClosesAReplacedInput) {
  // Blocks of 100 samples: enough for the receive filter's edges, which a 10-sample block would not
  // survive.
  CWKroEngineSettings settings = ContinuousSettings();
  settings.segmentDurationSec = settings.segmentIntervalSec = 0.1;
  rig_.engine->SetParam(settings, ENGINE_PARAM_SETTINGS);
  rig_.engine->SetParamNoWait(int{RCVR_TYPE_SPEC_AN}, ENGINE_PARAM_RCVR_TYPE);
  rig_.Start();
  ASSERT_TRUE(rig_.observer.WaitForIterations(1));
  const int prepared = rig_.observer.Entered(ENGINE_STATE_PREPARE);
  // A receiver that runs on the rig's 1 kHz blocks without finding anything.
  CJPSKRcvrMgrSettings psk = PSKTestReceiver();
  psk.symbolRateSps = 250.0;
  rig_.engine->SetParam(psk, ENGINE_PARAM_PSK);
  // A slow machine may let the continuous run wrap round the file (close, open) before the change.
  const auto beforeChange = rig_.log.LinesOf("data");
  const auto opensBefore = static_cast<std::size_t>(std::count(beforeChange.begin(), beforeChange.end(), "msg 15"));
  rig_.engine->SetParamNoWait(int{RCVR_TYPE_PSK}, ENGINE_PARAM_RCVR_TYPE);
  ASSERT_TRUE(rig_.observer.WaitForEntered(ENGINE_STATE_PREPARE, prepared + 1));
  // The same input: opened again, not closed.
  ASSERT_TRUE(rig_.log.WaitFor("data", "msg 15", opensBefore + 1));
  const auto afterChange = rig_.log.LinesOf("data");
  const auto reopen = std::find(afterChange.begin() + static_cast<std::ptrdiff_t>(beforeChange.size()),
                                afterChange.end(), "msg 15");
  EXPECT_EQ(std::count(afterChange.begin() + static_cast<std::ptrdiff_t>(beforeChange.size()), reopen, "msg 16"), 0);
  // The receiver has run on a block before the input changes, whatever the machine's speed.
  ASSERT_TRUE(rig_.observer.WaitForIterations(rig_.observer.Iterations() + 1));
  EXPECT_TRUE(rig_.engine->Reports().empty());
  rig_.engine->SetParamNoWait(int{INPUT_TYPE_IIO}, ENGINE_PARAM_INPUT_TYPE);
  ASSERT_TRUE(rig_.log.WaitFor("iio", "msg 25"));
  // The close was put into the data manager's queue before the instrument was opened: one turn of
  // that queue has served it, however slowly the data manager runs.
  const auto turned = std::make_shared<std::promise<void>>();
  rig_.recordingDataManager.PostGuiEvent([turned] { turned->set_value(); });
  ASSERT_EQ(turned->get_future().wait_for(kRigTimeLimit), std::future_status::ready);
  const auto data = rig_.log.LinesOf("data");
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), "msg 16");
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
  EXPECT_TRUE(rig_.log.WaitFor("iio", "msg 26"));
}

TEST_F(EngineParams, PublishedBlocksNeverChange) {
  rig_.engine->SetParam(ContinuousSettings(), ENGINE_PARAM_SETTINGS);
  rig_.engine->SetParamNoWait(int{RCVR_TYPE_SPEC_AN}, ENGINE_PARAM_RCVR_TYPE);
  rig_.Start();
  std::vector<CJSnapshot<CJCArrayTD>> kept;
  std::vector<std::vector<CJComplex>> seen;
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(rig_.observer.WaitForIterations(i));
    kept.push_back(rig_.Get<CJSnapshot<CJCArrayTD>>(ENGINE_PARAM_CURRENT_DATA, 1));
    seen.emplace_back(kept.back()->GetSpan().begin(), kept.back()->GetSpan().end());
  }
  ASSERT_TRUE(rig_.observer.WaitForIterations(10));
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_TRUE(std::equal(seen[i].begin(), seen[i].end(), kept[i]->GetSpan().begin(),
                           kept[i]->GetSpan().end(),
                           [](const CJComplex& a, const CJComplex& b) { return a.re == b.re && a.im == b.im; }))
        << i;
  }
  // The windows were given the very blocks that the engine published.
  const auto shown = rig_.Window(WindowId::InputWaveform).Blocks();
  EXPECT_NE(std::find(shown.begin(), shown.end(), kept.back()), shown.end());
}

// A run entered by a state request, without set-up, prepares and runs the receiver type that the
// engine starts with.
TEST_F(EngineParams, ARunEnteredWithoutSetUpRunsTheStartingType) {
  rig_.engine->SetParam(int{ENGINE_STATE_PREPARE}, ENGINE_PARAM_STATE);
  rig_.engine->PutMessage(MSG_ENGINE_CONTINUE);
  ASSERT_TRUE(rig_.observer.WaitForIterations(1));
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
  EXPECT_TRUE(rig_.engine->Reports().empty());
}
