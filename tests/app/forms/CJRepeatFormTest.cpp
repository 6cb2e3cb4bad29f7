#include "app/forms/CJRepeatForm.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CapturedErrors.h"
#include "app/forms/ParamStoreThread.h"
#include "engine/EngineTypes.h"
#include "support/RecordingWindowPort.h"

namespace {

class RepeatForm : public ::testing::Test {
 protected:
  // The engine always holds a settings record; a fresh one holds no valid repeat group.
  RepeatForm() {
    engine_.Start(mainWindow_);
    engine_.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings());
  }

  // Applies and returns what the engine received.
  CWKroEngineSettings Applied() {
    EXPECT_TRUE(form_.OnApply());
    return engine_.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  ParamStoreThread engine_{"engine"};
  CJRepeatForm form_{[this] { return &engine_; }};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST_F(RepeatForm, StartsSingleWithOneMillisecondSegments) {
  EXPECT_EQ(state_.GetIndex(CJRepeatForm::kRepeatType), 0);
  EXPECT_EQ(state_.GetItems(CJRepeatForm::kRepeatType),
            (std::vector<std::string>{"Single", "Fixed Number", "Timed Fixed Number", "Continuous",
                                      "Continuous Paced"}));
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentDuration), "1.0");
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentInterval), "1.0");
  EXPECT_STREQ(state_.Units(CJRepeatForm::kDurationUnits).GetLabel(), "msec");
  EXPECT_STREQ(state_.Units(CJRepeatForm::kIntervalUnits).GetLabel(), "msec");
}

// The count is read only for the two fixed types and the pace only for the paced type: the other
// types send what the engine holds when the edits hold text that is no number.
TEST_F(RepeatForm, ReadsCountAndPaceOnlyWhereTheTypeUsesThem) {
  CWKroEngineSettings held;
  held.repeatValid = true;
  held.repeatNumber = 3;
  held.paceSec = 2.0F;
  engine_.Preset(ENGINE_PARAM_SETTINGS, held);
  struct Case {
    int index;
    int type;
    int count;
    float pace;
  };
  const Case cases[] = {{0, REPEAT_TYPE_SINGLE, 3, 2.0F},
                        {1, REPEAT_TYPE_FIXED, 25, 2.0F},
                        {2, REPEAT_TYPE_TIMED_FIXED, 25, 2.0F},
                        {3, REPEAT_TYPE_CONTINUOUS, 25, 2.0F},
                        {4, REPEAT_TYPE_CONTINUOUS_PACED, 25, 0.25F},
                        {-1, REPEAT_TYPE_SINGLE, 25, 0.25F}};
  for (const Case& c : cases) {
    state_.SetIndex(CJRepeatForm::kRepeatType, c.index);
    state_.SetText(CJRepeatForm::kNumRepeats, c.type == REPEAT_TYPE_FIXED || c.type == REPEAT_TYPE_TIMED_FIXED ? "25" : "x");
    state_.SetText(CJRepeatForm::kPace, c.type == REPEAT_TYPE_CONTINUOUS_PACED ? "0.25" : "fast");
    const CWKroEngineSettings sent = Applied();
    EXPECT_EQ(sent.repeatType, c.type) << c.index;
    EXPECT_EQ(sent.repeatNumber, c.count) << c.index;
    EXPECT_EQ(sent.paceSec, c.pace) << c.index;
    EXPECT_TRUE(sent.repeatValid);
    EXPECT_FALSE(sent.fileValid || sent.berValid || sent.userMathValid);
  }
}

TEST_F(RepeatForm, SegmentTimesTravelInSecondsAndComeBackInTheirUnit) {
  state_.SetText(CJRepeatForm::kSegmentDuration, "2.5");
  state_.SetText(CJRepeatForm::kSegmentInterval, "1.5");
  state_.Units(CJRepeatForm::kIntervalUnits).SetCode(CJUnitsModel::kSec);
  const CWKroEngineSettings sent = Applied();
  EXPECT_DOUBLE_EQ(sent.segmentDurationSec, 0.0025);
  EXPECT_DOUBLE_EQ(sent.segmentIntervalSec, 1.5);

  state_.SetText(CJRepeatForm::kSegmentDuration, "");
  state_.SetText(CJRepeatForm::kSegmentInterval, "");
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentDuration), "2.500");
  EXPECT_STREQ(state_.Units(CJRepeatForm::kDurationUnits).GetLabel(), "msec");
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentInterval), "1.500000");
  EXPECT_STREQ(state_.Units(CJRepeatForm::kIntervalUnits).GetLabel(), "sec");
}

TEST_F(RepeatForm, ShowReadsTheRepeatGroupOnlyWhenValid) {
  CWKroEngineSettings settings;
  settings.repeatType = REPEAT_TYPE_CONTINUOUS_PACED;
  settings.repeatNumber = 12;
  settings.paceSec = 0.5F;
  settings.segmentDurationSec = 2e-6;
  engine_.Preset(ENGINE_PARAM_SETTINGS, settings);
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJRepeatForm::kRepeatType), 0);
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentDuration), "1.0");

  settings.repeatValid = true;
  engine_.Preset(ENGINE_PARAM_SETTINGS, settings);
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJRepeatForm::kRepeatType), 4);
  EXPECT_EQ(state_.GetText(CJRepeatForm::kNumRepeats), "12");
  EXPECT_EQ(state_.GetText(CJRepeatForm::kPace), "0.500");
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentDuration), "2.000");
  EXPECT_STREQ(state_.Units(CJRepeatForm::kDurationUnits).GetLabel(), "usec");
  // 0 s shows in the smallest unit.
  EXPECT_EQ(state_.GetText(CJRepeatForm::kSegmentInterval), "0.000");
  EXPECT_STREQ(state_.Units(CJRepeatForm::kIntervalUnits).GetLabel(), "psec");

  for (const int type : {0, 1, 6}) {
    settings.repeatType = type;
    engine_.Preset(ENGINE_PARAM_SETTINGS, settings);
    form_.OnShow();
    EXPECT_EQ(state_.GetIndex(CJRepeatForm::kRepeatType), 0) << type;
  }
}

// A segment time that is no number is refused before anything reaches the engine, and the dialog
// stays open with the error's trail.
TEST_F(RepeatForm, ANonNumberIsRefusedBeforeSending) {
  state_.SetText(CJRepeatForm::kSegmentDuration, "2.5 ms");
  EXPECT_FALSE(form_.OnApply());
  EXPECT_EQ(engine_.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS), CWKroEngineSettings());
  const std::vector<CJError> errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid number in the field \"Segment duration\".");
  EXPECT_EQ(errors[0].GetCallStack(), "CWKroRepeatDlg::OnApplyButton\n");
}

// A count typed while "Continuous Paced" is chosen, or a pace typed under "Fixed Number", is the one the
// dialog shows next time: the type does not use it, but the user wrote it.
TEST_F(RepeatForm, ACountOrPaceTypedUnderAnotherTypeIsKept) {
  CWKroEngineSettings held;
  held.repeatValid = true;
  held.repeatType = REPEAT_TYPE_CONTINUOUS_PACED;
  held.repeatNumber = 1000;
  held.paceSec = 2.0F;
  engine_.Preset(ENGINE_PARAM_SETTINGS, held);
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJRepeatForm::kNumRepeats), "1000");
  state_.SetText(CJRepeatForm::kNumRepeats, "7");
  CWKroEngineSettings sent = Applied();
  EXPECT_EQ(sent.repeatType, REPEAT_TYPE_CONTINUOUS_PACED);
  EXPECT_EQ(sent.repeatNumber, 7);
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJRepeatForm::kNumRepeats), "7");

  state_.SetIndex(CJRepeatForm::kRepeatType, 1);  // "Fixed Number"
  state_.SetText(CJRepeatForm::kPace, "0.5");
  sent = Applied();
  EXPECT_EQ(sent.repeatNumber, 7);
  EXPECT_EQ(sent.paceSec, 0.5F);
}
