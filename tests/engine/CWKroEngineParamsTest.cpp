// The engine's parameters: the get/set matrix, change detection, type changes during a run and the
// published snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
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

// Whether the engine thread takes a set, or gives a get, of value through key.
template <class Key, class V>
concept EngineTakes = requires(CWUIThread& engine, Key key, V value) { engine.SetParam(key, value); };
template <class Key, class V>
concept EngineGives = requires(CWUIThread& engine, Key key, V& out) { engine.GetParam(key, out); };

class EngineParams : public ::testing::Test {
 protected:
  // Makes sure that every message put so far, and the continue that a resume posts, were served.
  void Drain() {
    (void)rig_.engine->GetParam(kEngineState);
    (void)rig_.engine->GetParam(kEngineState);
  }
  // Continuous blocks of 100 samples (enough for the receive filter's edges, which a 10-sample block
  // would not survive), the PSK/QAM receiver set to run on the rig's 1 kHz blocks without finding
  // anything, and rcvrType selected; returns the receiver's settings.
  CJPSKRcvrMgrSettings ContinuousWithQuietPSK(int rcvrType) {
    CWKroEngineSettings settings = ContinuousSettings();
    settings.segmentDurationSec = settings.segmentIntervalSec = 0.1;
    rig_.engine->SetParam(kEngineSettings, settings);
    CJPSKRcvrMgrSettings psk = PSKTestReceiver();
    psk.symbolRateSps = 250.0;
    rig_.engine->SetParam(kEnginePSK, psk);
    rig_.engine->SetParamNoWait(kEngineRcvrType, rcvrType);
    return psk;
  }
  EngineRig rig_;
};

}  // namespace

TEST_F(EngineParams, SetValuesComeBackFromGets) {
  CWUIThread& engine = *rig_.engine;
  engine.SetParam(kEngineRepeatType, 3);
  engine.SetParam(kEngineUseFileStart, false);
  engine.SetParam(kEngineUseFileStop, false);
  engine.SetParam(kEngineFileStartTime, 1.5);
  engine.SetParam(kEngineFileStopTime, 2.5);
  engine.SetParam(kEnginePause, true);
  engine.SetParamNoWait(kEngineRcvrType, RCVR_TYPE_LTE);
  engine.SetParamNoWait(kEngineInputType, INPUT_TYPE_ACE);
  EXPECT_EQ(engine.GetParam(kEngineRepeatType), 3);
  EXPECT_FALSE(engine.GetParam(kEngineUseFileStart));
  EXPECT_FALSE(engine.GetParam(kEngineUseFileStop));
  EXPECT_EQ(engine.GetParam(kEngineFileStartTime), 1.5);
  EXPECT_EQ(engine.GetParam(kEngineFileStopTime), 2.5);
  EXPECT_TRUE(engine.GetParam(kEnginePause));
  EXPECT_EQ(engine.GetParam(kEngineRcvrType), 7);
  EXPECT_EQ(engine.GetParam(kEngineInputType), 3);
  // The file times set directly are stored although their use flags are off.
  const CWKroEngineSettings s = engine.GetParam(kEngineSettings);
  EXPECT_TRUE(s.repeatValid && s.fileValid && s.berValid && s.userMathValid);
  EXPECT_EQ(s.repeatType, 3);
  EXPECT_EQ(s.fileStartTimeSec, 1.5);
  EXPECT_EQ(engine.GetParam(kEngineState), ENGINE_STATE_IDLE);
  engine.SetParam(kEngineStop, true);
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

// Each key names the type that the engine serves under its id: a get through any of them is answered
// without a mismatch, and a record of another receiver does not compile.
TEST_F(EngineParams, EveryKeyCarriesTheTypeTheEngineServes) {
  static_assert(!EngineTakes<decltype(kEnginePSK), CJWLANaRcvrMgrSettings>);
  static_assert(EngineTakes<decltype(kEnginePSK), CJPSKRcvrMgrSettings>);
  static_assert(!EngineTakes<decltype(kEngineRcvrType), double>);
  static_assert(!EngineGives<decltype(kEngineDVB), CJPSKRcvrMgrSettings>);
  const auto read = [&](auto key) {
    EXPECT_NO_THROW((void)rig_.engine->GetParam(key)) << "id " << key.id << ", index " << key.index;
  };
  std::apply([&](auto... key) { (read(key), ...); },
             std::tuple{kEngineSettings, kEngineInputProc, kEngineWLAN, kEngineLTE, kEngineNR, kEngineBT, kEnginePSK,
                        kEngineDVB, kEngineDOCSIS, kEngineFSK, kEngineGSM, kEngineCorr, kEngineStepSA, kEngineRcvrType,
                        kEngineInputType, kEngineRepeatType, kEngineUseFileStart, kEngineUseFileStop,
                        kEngineFileStartTime, kEngineFileStopTime, kEngineState, kEnginePause, kEngineCurrentBlock,
                        kEngineCurrentSpectrum, kEngineResults});
  // The one key that only sets.
  EXPECT_NO_THROW(rig_.engine->SetParam(kEngineStop, true));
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
  rig_.engine->SetParamNoWait(kEngineRepeatType, 1);
  ASSERT_TRUE(rig_.engine->WaitForReports(1));
  EXPECT_EQ(rig_.engine->Reports()[0].GetMessage(), kUnknownParameterMessage);
  EXPECT_EQ(rig_.engine->GetParam(kEngineRepeatType), REPEAT_TYPE_CONTINUOUS);
}

TEST_F(EngineParams, OnlyValidGroupsAndRealChangesRestartARun) {
  CWKroEngineSettings s = rig_.engine->GetParam(kEngineSettings);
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
    CWKroEngineSettings changed = rig_.engine->GetParam(kEngineSettings);
    c.change(changed);
    rig_.engine->SetParam(kEngineSettings, changed);
    // A resume asks for a step: a changed setting starts a run from set-up, else nothing happens.
    const int setUps = rig_.observer.Entered(ENGINE_STATE_SETUP);
    rig_.engine->PutMessage(MSG_ENGINE_PAUSE, 0);
    Drain();
    EXPECT_EQ(rig_.observer.Entered(ENGINE_STATE_SETUP) > setUps, c.restarts);
    rig_.engine->PutMessage(MSG_ENGINE_STOP);
    ASSERT_TRUE(rig_.observer.WaitForEntered(ENGINE_STATE_IDLE, rig_.observer.Entered(ENGINE_STATE_PREPARE)));
  }
  const CWKroEngineSettings after = rig_.engine->GetParam(kEngineSettings);
  EXPECT_EQ(after.repeatNumber, s.repeatNumber);
  EXPECT_EQ(after.fileStartTimeSec, s.fileStartTimeSec);
}

TEST_F(EngineParams, CurrentDataOfAnUnknownIndexIsEmpty) {
  rig_.engine->SetParam(kEngineSettings, ContinuousSettings());
  rig_.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig_.Start();
  ASSERT_TRUE(rig_.observer.WaitForIterations(1));
  EXPECT_EQ(rig_.Get<CJSnapshot<CJCArrayTD>>(ENGINE_PARAM_CURRENT_DATA, 3), nullptr);
  EXPECT_NE(rig_.engine->GetParam(kEngineCurrentBlock), nullptr);
  EXPECT_NE(rig_.engine->GetParam(kEngineCurrentSpectrum), nullptr);
  EXPECT_NE(rig_.engine->GetParam(kEngineResults), nullptr);
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
}

// A selection made during a run is held for the next start: the run goes on with the receiver and
// input it latched, and the next start takes the new ones, closing a replaced input first.
TEST_F(EngineParams, ATypeSelectedDuringARunWaitsForTheNextStartWhichClosesAReplacedInput) {
  ContinuousWithQuietPSK(RCVR_TYPE_SPEC_AN);
  rig_.Start();
  ASSERT_TRUE(rig_.observer.WaitForIterations(1));
  const int prepared = rig_.observer.Entered(ENGINE_STATE_PREPARE);
  rig_.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_PSK});
  int held = 0;
  rig_.engine->GetParam(kEngineRcvrType, held);
  EXPECT_EQ(held, RCVR_TYPE_PSK);
  // The engine served the selection between two steps; two more iterations show the run went on.
  ASSERT_TRUE(rig_.observer.WaitForIterations(rig_.observer.Iterations() + 2));
  EXPECT_EQ(rig_.observer.Entered(ENGINE_STATE_PREPARE), prepared);

  // A slow machine may let the continuous run wrap round the file (close, open) before the start.
  const auto beforeStart = rig_.log.LinesOf("data");
  const auto opensBefore = static_cast<std::size_t>(std::count(beforeStart.begin(), beforeStart.end(), "msg 15"));
  rig_.Start();
  ASSERT_TRUE(rig_.observer.WaitForEntered(ENGINE_STATE_PREPARE, prepared + 1));
  // The same input: opened again, not closed.
  ASSERT_TRUE(rig_.log.WaitFor("data", "msg 15", opensBefore + 1));
  const auto afterStart = rig_.log.LinesOf("data");
  const auto reopen = std::find(afterStart.begin() + static_cast<std::ptrdiff_t>(beforeStart.size()),
                                afterStart.end(), "msg 15");
  EXPECT_EQ(std::count(afterStart.begin() + static_cast<std::ptrdiff_t>(beforeStart.size()), reopen, "msg 16"), 0);
  // The receiver has run on a block before the input changes, whatever the machine's speed.
  ASSERT_TRUE(rig_.observer.WaitForIterations(rig_.observer.Iterations() + 1));
  EXPECT_TRUE(rig_.engine->Reports().empty());

  rig_.engine->SetParamNoWait(kEngineInputType, int{INPUT_TYPE_IIO});
  ASSERT_TRUE(rig_.observer.WaitForIterations(rig_.observer.Iterations() + 2));
  EXPECT_TRUE(rig_.log.LinesOf("iio").empty()) << "the instrument opened before the start";
  rig_.Start();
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

// A changed setting of the running receiver, or of input processing, sends a running measurement back
// to set-up, so that nothing measured before the set is handed out after it. The same settings again,
// or another receiver's, leave the run going.
TEST_F(EngineParams, ASettingOfTheRunningReceiverHidesWhatWasMeasuredBeforeIt) {
  const CJPSKRcvrMgrSettings psk = ContinuousWithQuietPSK(RCVR_TYPE_PSK);
  CJPSKRcvrMgrSettings slower = psk;
  slower.symbolRateSps = 200.0;
  CJDvbRcvrMgrSettings dvb = rig_.engine->GetParam(kEngineDVB);
  dvb.symbolRateSps += 1000.0;
  CJSampleRateMgrSettings gain = rig_.engine->GetParam(kEngineInputProc);
  gain.gainAdjustOn = true;
  gain.gaindB = 1.0F;
  struct Case {
    const char* name;
    std::function<void()> set;
    bool restarts;
  };
  const Case cases[] = {
      {"the same PSK/QAM settings", [&] { rig_.engine->SetParam(kEnginePSK, psk); }, false},
      {"another symbol rate", [&] { rig_.engine->SetParam(kEnginePSK, slower); }, true},
      {"another receiver's setting", [&] { rig_.engine->SetParam(kEngineDVB, dvb); }, false},
      {"input processing", [&] { rig_.engine->SetParam(kEngineInputProc, gain); }, true},
  };
  rig_.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rig_.observer.WaitForIterations(rig_.observer.Iterations() + 1));
    const CJSnapshot<CJMeasResultsSet> before = rig_.engine->GetParam(kEngineResults);
    ASSERT_NE(before, nullptr);
    const int prepared = rig_.observer.Entered(ENGINE_STATE_PREPARE);
    c.set();
    if (c.restarts) {
      EXPECT_NE(rig_.engine->GetParam(kEngineResults).get(), before.get());
      EXPECT_TRUE(rig_.observer.WaitForEntered(ENGINE_STATE_PREPARE, prepared + 1));
    } else {
      ASSERT_TRUE(rig_.observer.WaitForIterations(rig_.observer.Iterations() + 2));
      EXPECT_EQ(rig_.observer.Entered(ENGINE_STATE_PREPARE), prepared);
    }
  }
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

// A run held in its paced wait, or paused, takes a changed setting of its receiver at its next step:
// until it has measured a block with it, nothing measured before the set is handed out.
TEST_F(EngineParams, ASettingOfTheRunningReceiverDuringAPacedWaitOrAPauseHidesTheBlockBeforeIt) {
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced wait" : "pause");
    const CJPSKRcvrMgrSettings psk = ContinuousWithQuietPSK(RCVR_TYPE_PSK);
    CWKroEngineSettings settings = ContinuousSettings();
    settings.segmentDurationSec = settings.segmentIntervalSec = 0.1;
    settings.repeatType = paced ? REPEAT_TYPE_CONTINUOUS_PACED : REPEAT_TYPE_CONTINUOUS;
    settings.paceSec = 3600.0F;
    rig_.engine->SetParam(kEngineSettings, settings);
    const std::string results = WindowName(WindowId::MeasuredResults);
    const auto published = [&] {
      return static_cast<std::size_t>(std::ranges::count(rig_.log.LinesOf(results), "set 31 record"));
    };
    const std::size_t before = published();
    {
      const HeldEngine held(*rig_.engine);
      rig_.Start();
      if (!paced) rig_.engine->PutMessage(MSG_ENGINE_PAUSE, 1);
    }
    // The first block's results, and then the run waits for the pace or the resume.
    ASSERT_TRUE(rig_.log.WaitFor(results, "set 31 record", before + 1));
    const CJSnapshot<CJMeasResultsSet> first = rig_.engine->GetParam(kEngineResults);
    ASSERT_NE(first, nullptr);
    CJPSKRcvrMgrSettings slower = psk;
    slower.symbolRateSps = 200.0;
    rig_.engine->SetParam(kEnginePSK, slower);
    EXPECT_EQ(rig_.engine->GetParam(kEngineResults), nullptr);
    EXPECT_EQ(rig_.engine->GetParam(kEngineCurrentBlock), nullptr);
    if (!paced) {
      rig_.engine->PutMessage(MSG_ENGINE_PAUSE, 0);
      ASSERT_TRUE(rig_.log.WaitFor(results, "set 31 record", before + 2));
      const CJSnapshot<CJMeasResultsSet> measured = rig_.engine->GetParam(kEngineResults);
      EXPECT_NE(measured, nullptr);
      EXPECT_NE(measured.get(), first.get());
    }
    const int idles = rig_.observer.Entered(ENGINE_STATE_IDLE);
    rig_.engine->PutMessage(MSG_ENGINE_STOP);
    ASSERT_TRUE(rig_.WaitForIdle(idles + 1));
  }
  EXPECT_TRUE(rig_.engine->Reports().empty());
}

TEST_F(EngineParams, PublishedBlocksNeverChange) {
  rig_.engine->SetParam(kEngineSettings, ContinuousSettings());
  rig_.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig_.Start();
  std::vector<CJSnapshot<CJCArrayTD>> kept;
  std::vector<std::vector<CJComplex>> seen;
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(rig_.observer.WaitForIterations(i));
    kept.push_back(rig_.engine->GetParam(kEngineCurrentBlock));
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
  ASSERT_EQ(rig_.engine->GetParam(kEngineRcvrType), kDefaultRcvrType);
  // The PSK/QAM receiver starts without a symbol rate and type, which it needs to run: four samples
  // a symbol of the rig's file.
  CJPSKRcvrMgrSettings psk = rig_.engine->GetParam(kEnginePSK);
  psk.symbolType = SYMBOL_QPSK;
  psk.symbolRateSps = 250.0;
  rig_.engine->SetParam(kEnginePSK, psk);
  rig_.engine->SetParam(int{ENGINE_STATE_PREPARE}, ENGINE_PARAM_STATE);
  rig_.engine->PutMessage(MSG_ENGINE_CONTINUE);
  ASSERT_TRUE(rig_.observer.WaitForIterations(1));
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig_.WaitForIdle(1));
  EXPECT_TRUE(rig_.engine->Reports().empty());
}
