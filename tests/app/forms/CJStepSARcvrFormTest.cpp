/*
 * Checks a receiver form as a round trip between its controls and a settings record held by the
 * test rig's engine. OnShow turns the record into text, units and check marks, OnControlChanged
 * reacts to a single control, and OnApply parses the controls and sends a record back. Preset and
 * Stored work on the same engine slot, so a test can plant a record, run the form and read what
 * arrived. Refused entries show up in the rig's error list instead.
 */
#include "app/forms/CJStepSARcvrForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/forms/RBWListItems.h"
#include "app/forms/RcvrFormRig.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/EngineTypes.h"

namespace {

class StepSARcvrForm : public ::testing::Test {
 protected:
  // Plants a default record, in which neither group is valid, so the engine has something to
  // return before a test supplies its own.
  StepSARcvrForm() { rig_.engine.Preset(ENGINE_PARAM_STEP_SA, CJStepSpecAnMgrSettings{}); }

  // Shows a record whose groups are both valid.
  void ShowRecord(CJStepSpecAnMgrSettings record) {
    // A default record has both flags false, and OnShow would then leave the controls untouched.
    record.sweepValid = true;
    record.analysisValid = true;
    rig_.engine.Preset(ENGINE_PARAM_STEP_SA, record);
    form_.OnShow();
  }
  // Reads the slot that ShowRecord fills, so until OnApply succeeds this returns the preset record
  // rather than something sent.
  CJStepSpecAnMgrSettings Sent() { return rig_.engine.Stored<CJStepSpecAnMgrSettings>(ENGINE_PARAM_STEP_SA); }

  RcvrFormRig rig_;
  // Built after rig_, whose link it uses. state_ below refers into the form, so this order must
  // stay.
  CJStepSARcvrForm form_{rig_.link};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST_F(StepSARcvrForm, ShowsEachFrequencyInItsUnit) {
  struct Case {
    double hertz;
    const char* sweepText;
    const char* rbwText;
    const char* unit;
  };
  // The sweep fields have a fixed number of decimals, six in GHz and three in the smaller units,
  // while the RBW drops trailing zeros: 2.4e9 gives "2.400000" and "2.4", 30e3 gives "30.000" and
  // "30". Zero is shown in Hz.
  const Case cases[] = {
      {2.4e9, "2.400000", "2.4", "GHz"}, {100e6, "100.000", "100", "MHz"}, {30e3, "30.000", "30", "kHz"},
      {12.5e3, "12.500", "12.5", "kHz"}, {500.0, "500.000", "500", "Hz"},  {0.0, "0.000", "0", "Hz"},
  };
  for (const Case& c : cases) {
    CJStepSpecAnMgrSettings record;
    record.startFreqHz = c.hertz;
    record.stopFreqHz = c.hertz;
    record.rbwHz = c.hertz;
    // On for the 2.4 GHz case alone, so both states of the box are covered. The RBW text follows
    // the record even when "Auto" is on.
    record.autoRBWOn = c.hertz > 1e9;
    ShowRecord(record);
    EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kStartFreq), c.sweepText);
    EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kStopFreq), c.sweepText);
    EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kRBW), c.rbwText);
    for (const int units : {CJStepSARcvrForm::kStartUnits, CJStepSARcvrForm::kStopUnits, CJStepSARcvrForm::kRBWUnits}) {
      EXPECT_STREQ(state_.Units(units).GetLabel(), c.unit) << c.hertz;
    }
    EXPECT_EQ(state_.IsChecked(CJStepSARcvrForm::kAutoRBW), record.autoRBWOn);
  }
}

// A group that is not valid leaves its controls as they are.
TEST_F(StepSARcvrForm, OnlyValidGroupsAreShown) {
  // Marker texts that differ from what the default record shows, so an overwritten field can be
  // told from one left alone.
  state_.SetText(CJStepSARcvrForm::kStartFreq, "1");
  state_.SetText(CJStepSARcvrForm::kRBW, "2");
  CJStepSpecAnMgrSettings record;
  record.analysisValid = true;
  rig_.engine.Preset(ENGINE_PARAM_STEP_SA, record);
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kStartFreq), "1");
  EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kRBW), "1");
  EXPECT_STREQ(state_.Units(CJStepSARcvrForm::kRBWUnits).GetLabel(), "MHz");
  record.analysisValid = false;
  record.sweepValid = true;
  rig_.engine.Preset(ENGINE_PARAM_STEP_SA, record);
  form_.OnShow();
  // The default sweep runs from 100 MHz to 200 MHz, shown now that its group is valid.
  EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kStartFreq), "100.000");
  EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kStopFreq), "200.000");
  EXPECT_EQ(state_.GetText(CJStepSARcvrForm::kRBW), "1");
}

// Each list item picked in "kHz" is sent as that many kilohertz, and shows again as the same value
// in the unit its magnitude calls for.
TEST_F(StepSARcvrForm, EachRBWItemTravelsBothWays) {
  ShowRecord(CJStepSpecAnMgrSettings{});
  for (const char* item : kRBWListItems) {
    // Set again on each pass, because showing the sent record at the end of the previous pass may
    // have moved the unit away from kHz.
    state_.Units(CJStepSARcvrForm::kRBWUnits).SetCode(CJUnitsModel::kKHz);
    // Switched on first, so that the check after the pick proves the pick cleared it.
    state_.SetChecked(CJStepSARcvrForm::kAutoRBW, true);
    state_.SetText(CJStepSARcvrForm::kRBW, item);
    form_.OnControlChanged(CJStepSARcvrForm::kRBWListPick);
    EXPECT_FALSE(state_.IsChecked(CJStepSARcvrForm::kAutoRBW));
    ASSERT_TRUE(form_.OnApply()) << item;
    const CJStepSpecAnMgrSettings sent = Sent();
    EXPECT_FALSE(sent.autoRBWOn);
    EXPECT_DOUBLE_EQ(sent.rbwHz, std::strtod(item, nullptr) * 1e3) << item;
    ShowRecord(sent);
    // The value went through text and a unit multiplier, so it is compared within a relative
    // tolerance instead of exactly.
    EXPECT_NEAR(state_.ReadWithUnits(CJStepSARcvrForm::kRBW, CJStepSARcvrForm::kRBWUnits), sent.rbwHz,
                sent.rbwHz * 1e-12)
        << item;
    const std::string& shown = state_.GetText(CJStepSARcvrForm::kRBW);
    // Trailing zeros are wrong only after a decimal point: "30" and "12.5" pass, "12.50" would
    // not.
    EXPECT_TRUE(shown.find('.') == std::string::npos || shown.back() != '0') << shown;
  }
}

// Typing into the list's edit field leaves "Auto" as it is; with "Auto" on, the RBW sent is 1 MHz
// whatever the field holds.
TEST_F(StepSARcvrForm, AutoSendsOneMegahertzAndOnlyAPickClearsIt) {
  ShowRecord(CJStepSpecAnMgrSettings{});
  ASSERT_TRUE(state_.IsChecked(CJStepSARcvrForm::kAutoRBW));
  // With "Auto" off this text is refused, so a successful OnApply below shows that the field is
  // not parsed while "Auto" is on.
  state_.SetText(CJStepSARcvrForm::kRBW, "abc");
  form_.OnControlChanged(CJStepSARcvrForm::kRBW);
  form_.OnControlChanged(CJStepSARcvrForm::kRBWUnits);
  EXPECT_TRUE(state_.IsChecked(CJStepSARcvrForm::kAutoRBW));
  state_.SetText(CJStepSARcvrForm::kStartFreq, "2.4");
  state_.Units(CJStepSARcvrForm::kStartUnits).SetCode(CJUnitsModel::kGHz);
  ASSERT_TRUE(form_.OnApply());
  const CJStepSpecAnMgrSettings sent = Sent();
  EXPECT_TRUE(sent.sweepValid);
  EXPECT_TRUE(sent.analysisValid);
  EXPECT_TRUE(sent.autoRBWOn);
  EXPECT_TRUE(sent.firstAnalysisOn);
  EXPECT_EQ(sent.analysisCount, 100);
  EXPECT_DOUBLE_EQ(sent.rbwHz, 1e6);
  EXPECT_DOUBLE_EQ(sent.startFreqHz, 2.4e9);
  // The stop field was not touched, so it carries the default 200 MHz through the form's text and
  // back.
  EXPECT_DOUBLE_EQ(sent.stopFreqHz, 200e6);
  // The receiver type is the main window's to choose.
  EXPECT_EQ(rig_.EngineSets(), std::vector<std::string>{"engine set 13"});
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// With "Auto" off, an RBW that is not one number, or a start or stop that is none, sends nothing.
TEST_F(StepSARcvrForm, EntriesThatAreNoNumberSendNothing) {
  ShowRecord(CJStepSpecAnMgrSettings{});
  state_.SetChecked(CJStepSARcvrForm::kAutoRBW, false);
  struct Case {
    int editId;
    const char* text;
    const char* message;
  };
  // "12abc" and "1 2" begin with a valid number, so the whole text has to be parsed, not just a
  // leading part. A bad RBW has its own message, while the sweep fields share one that names the
  // field.
  const Case cases[] = {
      {CJStepSARcvrForm::kRBW, "abc", "Invalid RBW value."},
      {CJStepSARcvrForm::kRBW, "", "Invalid RBW value."},
      {CJStepSARcvrForm::kRBW, "12abc", "Invalid RBW value."},
      {CJStepSARcvrForm::kRBW, "1 2", "Invalid RBW value."},
      {CJStepSARcvrForm::kStartFreq, "x", "Invalid number in the field \"Start frequency\"."},
      {CJStepSARcvrForm::kStopFreq, "", "Invalid number in the field \"Stop frequency\"."},
  };
  for (const Case& c : cases) {
    // Restores good entries, so the previous case's bad text cannot cause this refusal. It also
    // turns "Auto" back on, which is why the box is cleared again afterwards.
    ShowRecord(CJStepSpecAnMgrSettings{});
    state_.SetChecked(CJStepSARcvrForm::kAutoRBW, false);
    state_.SetText(c.editId, c.text);
    EXPECT_FALSE(form_.OnApply()) << c.text;
    // Waits for the report before Take collects it. Take also empties the list, which keeps the
    // count at one per case.
    ASSERT_TRUE(rig_.errors.WaitFor(1));
    const std::vector<CJError> reported = rig_.errors.Take();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0].GetMessage(), c.message);
    EXPECT_NE(reported[0].GetCallStack().find("CWKroStepSARcvrDlg::OnApplyButton"), std::string::npos);
  }
  // Presets are not logged as sets, so the list stays empty even though each case planted a
  // record.
  EXPECT_TRUE(rig_.EngineSets().empty());
}
