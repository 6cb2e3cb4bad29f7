#include "app/forms/CJInputProcForm.h"

#include <gtest/gtest.h>

#include "PresetEngineThread.h"
#include "core/ThreadMessages.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

class InputProcForm : public ::testing::Test {
 protected:
  InputProcForm() { engine_.Start(mainWindow_); }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  PresetEngineThread engine_;
  CJInputProcForm form_{[this] { return &engine_; }};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST(InputProcPassbands, MapBothWays) {
  EXPECT_EQ(CJInputProcForm::FilterTypeOfIndex(0), 2);
  EXPECT_EQ(CJInputProcForm::FilterTypeOfIndex(18), 20);
  EXPECT_EQ(CJInputProcForm::FilterTypeOfIndex(19), 22);
  EXPECT_EQ(CJInputProcForm::FilterTypeOfIndex(28), 40);
  EXPECT_EQ(CJInputProcForm::FilterTypeOfIndex(-1), 0);
  for (int index = 0; index < CJInputProcForm::kNumPassbands; ++index) {
    EXPECT_EQ(CJInputProcForm::IndexOfFilterType(CJInputProcForm::FilterTypeOfIndex(index)), index);
  }
  EXPECT_EQ(CJInputProcForm::IndexOfFilterType(3), 1);
  EXPECT_EQ(CJInputProcForm::IndexOfFilterType(21), 1);
  EXPECT_EQ(CJInputProcForm::IndexOfFilterType(0), 1);
}

// The dialog opens on the settings in force (a start-up file that resamples to 750 kHz with a time
// shift), and Apply with nothing touched sends them back as they were: the stages it has no controls
// for (resampling, time shift, gain, sample limit), the order of the stages, and the values it shows
// rounded (a shift of -1234.5678 Hz shows as "-1.235" kHz, a phase of 12.345 degrees as "12.35") all
// keep their values. What the user changes is the one thing that changes.
TEST_F(InputProcForm, ApplyKeepsEveryValueTheUserLeftAndChangesWhatTheUserChanged) {
  CJSampleRateMgrSettings held = CJSampleRateMgrSettings::RecallDefaults();
  held.interpolationOn = true;
  held.interpolationRate = 4;
  held.decimationRate = 3;
  held.freqShiftOn = true;
  held.freqShiftHz = -1234.5678;
  held.filterOn = true;
  held.filterType = 24;
  held.phaseDeg = 12.345F;
  held.noiseOn = true;
  held.noiseLeveldBmPerHz = -120.04F;
  held.arbResampleOn = true;
  held.arbResampleOutputRateHz = 750e3;
  held.timeShiftOn = true;
  held.timeDelaySec = 2.5e-6;
  held.gainAdjustOn = true;
  held.gaindB = -3.25F;
  held.samplesLimitOn = true;
  held.maxSamples = 7;
  engine_.inputProc = held;
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJInputProcForm::kFrequency), "-1.235");
  EXPECT_STREQ(state_.Units(CJInputProcForm::kFrequencyUnits).GetLabel(), "kHz");
  EXPECT_EQ(state_.GetIndex(CJInputProcForm::kPassband), 20);
  EXPECT_EQ(state_.GetItems(CJInputProcForm::kPassband)[20], "+/- 24% of sample rate");
  EXPECT_EQ(state_.GetText(CJInputProcForm::kPhase), "12.35");
  EXPECT_EQ(state_.GetText(CJInputProcForm::kNoiseLevel), "-120.0");
  ASSERT_TRUE(form_.OnApply());
  EXPECT_EQ(engine_.inputProc, held);
  for (const auto& posted : mainWindow_.Messages()) EXPECT_NE(posted.message, WM_SET_RCVR_TYPE);

  form_.OnShow();
  state_.SetText(CJInputProcForm::kDecimationRate, "8");
  form_.OnControlChanged(CJInputProcForm::kDecimationRate);
  ASSERT_TRUE(form_.OnApply());
  CJSampleRateMgrSettings decimated = held;
  decimated.decimationOn = true;
  decimated.decimationRate = 8;
  EXPECT_EQ(engine_.inputProc, decimated);
}

// Editing a value or picking a passband checks the stage's box; an unlisted type shows 3 % and
// Apply then sends 3.
TEST_F(InputProcForm, EditsCheckTheirStage) {
  engine_.inputProc.filterType = 21;
  form_.OnShow();
  const std::pair<int, int> stages[] = {{CJInputProcForm::kInterpolationRate, CJInputProcForm::kInterpolate},
                                        {CJInputProcForm::kDecimationRate, CJInputProcForm::kDecimate},
                                        {CJInputProcForm::kFrequency, CJInputProcForm::kShiftFrequency},
                                        {CJInputProcForm::kPassband, CJInputProcForm::kFilter},
                                        {CJInputProcForm::kPhase, CJInputProcForm::kRotatePhase},
                                        {CJInputProcForm::kNoiseLevel, CJInputProcForm::kAddNoise}};
  for (const auto& [edit, box] : stages) {
    EXPECT_FALSE(state_.IsChecked(box));
    form_.OnControlChanged(edit);
    EXPECT_TRUE(state_.IsChecked(box));
  }
  state_.SetText(CJInputProcForm::kFrequency, "250k");
  form_.OnControlChanged(CJInputProcForm::kFrequency);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_EQ(engine_.inputProc.filterType, 3);
  EXPECT_DOUBLE_EQ(engine_.inputProc.freqShiftHz, 250e3);
  EXPECT_TRUE(engine_.inputProc.filterOn);
}

// A rate the rate changers cannot run, or one that turns a sample into more than a kept block, is
// refused with its message before anything is sent: the engine keeps its settings and the dialog
// stays open with the user's entries.
TEST_F(InputProcForm, ARefusedRateSendsNothing) {
  struct Refusal {
    int edit;
    const char* text;
    const char* message;
  };
  const Refusal refusals[] = {{CJInputProcForm::kInterpolationRate, "11", "Invalid interpolation rate."},
                              {CJInputProcForm::kInterpolationRate, "134217728", kInterpolationTooLargeMessage},
                              {CJInputProcForm::kDecimationRate, "11", "Invalid decimation rate."}};
  for (const auto& [edit, text, message] : refusals) {
    engine_.inputProc = CJSampleRateMgrSettings();
    form_.OnShow();
    state_.SetText(edit, text);
    form_.OnControlChanged(edit);
    EXPECT_FALSE(form_.OnApply());
    EXPECT_EQ(engine_.inputProc, CJSampleRateMgrSettings());
    EXPECT_EQ(state_.GetText(edit), text);
    const std::vector<CJError> reported = errors_.Take();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].GetMessage(), message);
  }
}
