// The "Spectrum Analyzer" dialog's form: what it shows, what editing clears and what Accept reads.
#include "app/forms/CJPlotSAForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/forms/KeptFormErrors.h"

namespace {

using SAForm = CJPlotSAForm;

// The three automatic boxes that the form can clear start checked, so the editing test can see
// each of them go. The automatic number of frequencies starts off and has to come back that way.
CJSpectrumSettings PlotSAOpening() {
  CJSpectrumSettings settings;
  settings.autoFreqLimitsOn = true;
  settings.startFreq = -2.5e6;
  settings.stopFreq = 2.5e6;
  settings.numFreqs = 501;
  settings.autoRBWOn = true;
  settings.rbw = 25e3;
  settings.autoNumAvgsOn = true;
  settings.numAvgs = 100;
  settings.autoNumFreqsOn = false;
  return settings;
}

class PlotSAForm : public ::testing::Test {
 protected:
  PlotSAForm() { form_.OnShow(); }

  // Declared first, so it is in place before the form is built and is destroyed after it. state_
  // refers into form_ and has to follow it.
  KeptFormErrors errors_;
  SAForm form_{PlotSAOpening()};
  CJFormState& state_ = form_.State();
};

TEST_F(PlotSAForm, ShowsEachValueInTheUnitItsButtonPicks) {
  EXPECT_TRUE(state_.IsChecked(SAForm::kAutoFreqLimits));
  EXPECT_EQ(state_.GetText(SAForm::kStart), "-2.500");
  EXPECT_EQ(state_.Units(SAForm::kStartUnits).GetCode(), CJUnitsModel::kMHz);
  EXPECT_EQ(state_.GetText(SAForm::kStop), "2.500");
  EXPECT_EQ(state_.GetText(SAForm::kRBW), "25.000");
  EXPECT_EQ(state_.Units(SAForm::kRBWUnits).GetCode(), CJUnitsModel::kKHz);
  EXPECT_EQ(state_.GetText(SAForm::kNumFreqs), "501");
  EXPECT_EQ(state_.GetText(SAForm::kNumAvgs), "100");
  EXPECT_EQ(state_.GetLabel(SAForm::kAutoNumAvgs), "Automatically choose the numer of averages");
}

TEST_F(PlotSAForm, EditingClearsItsAutomaticBoxAndAcceptReadsTheBoxes) {
  struct Case {
    int changed;
    int box;
  };
  // Picking a unit counts as an edit just like typing, since it changes the value in Hz. Start and
  // stop share one box.
  const Case cases[] = {{SAForm::kStart, SAForm::kAutoFreqLimits},    {SAForm::kStop, SAForm::kAutoFreqLimits},
                        {SAForm::kStartUnits, SAForm::kAutoFreqLimits}, {SAForm::kStopUnits, SAForm::kAutoFreqLimits},
                        {SAForm::kRBW, SAForm::kAutoRBW},               {SAForm::kRBWUnits, SAForm::kAutoRBW},
                        {SAForm::kNumAvgs, SAForm::kAutoNumAvgs}};
  for (const Case& c : cases) {
    // Showing the form again checks all three boxes from the opening settings, so each row starts
    // from the same state.
    form_.OnShow();
    form_.OnControlChanged(c.changed);
    EXPECT_FALSE(state_.IsChecked(c.box)) << c.changed;
    // An edit may clear its own box only; the other two must stay checked.
    for (const int other : {SAForm::kAutoFreqLimits, SAForm::kAutoRBW, SAForm::kAutoNumAvgs}) {
      if (other != c.box) {
        EXPECT_TRUE(state_.IsChecked(other)) << c.changed;
      }
    }
  }
  form_.OnControlChanged(SAForm::kNumFreqs);  // typing a count clears no box

  form_.OnShow();
  state_.SetText(SAForm::kStart, "-1");
  form_.OnControlChanged(SAForm::kStart);
  ASSERT_FALSE(state_.IsChecked(SAForm::kAutoFreqLimits));
  // The user may check the box again after typing. Accept takes the box as it stands at that
  // moment and still reads the text under it: -1 in MHz gives -1e6.
  state_.SetChecked(SAForm::kAutoFreqLimits, true);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_TRUE(form_.Result().autoFreqLimitsOn);
  EXPECT_EQ(form_.Result().startFreq, -1e6);
}

TEST_F(PlotSAForm, AcceptMultipliesByTheUnitAndRefusesWhatIsNoNumber) {
  // 2500 in kHz is 2.5e6 Hz. Had the MHz chosen at opening still counted, the result would be
  // 2.5e9.
  state_.Units(SAForm::kStopUnits).SetCode(CJUnitsModel::kKHz);
  state_.SetText(SAForm::kStop, "2500");
  state_.SetText(SAForm::kNumFreqs, "2001");
  state_.SetText(SAForm::kNumAvgs, "7");
  state_.SetChecked(SAForm::kAutoNumAvgs, false);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_EQ(form_.Result().stopFreq, 2.5e6);
  EXPECT_EQ(form_.Result().numFreqs, 2001);
  EXPECT_EQ(form_.Result().numAvgs, 7);
  EXPECT_FALSE(form_.Result().autoNumAvgsOn);
  EXPECT_FALSE(form_.Result().autoNumFreqsOn);

  state_.SetText(SAForm::kStart, "abc");
  // A valid stop goes with the bad start to show that nothing is taken over in part: after the
  // refusal the stop is still 2.5e6 and not 9 kHz.
  state_.SetText(SAForm::kStop, "9");
  EXPECT_FALSE(form_.OnApply());
  const std::optional<CJError> error = PendingErrors().TakeNext();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->GetMessage(), "Invalid number in the field \"Start\".");
  EXPECT_EQ(error->GetCallStack(), "CWPlotSADlg::OnApplyButton\n");
  EXPECT_EQ(form_.Result().stopFreq, 2.5e6);
}

// More frequencies than a plot can show, or fewer than two, are refused naming the field's range, and
// the dialog's result stays as it was.
TEST_F(PlotSAForm, ANumberOfFrequenciesOutsideWhatThePlotShowsIsRefusedNamingTheRange) {
  // Both ends of the range are accepted. 16384 comes last because the refusals below expect it as
  // the result left in place.
  for (const char* text : {"2", "16384"}) {
    state_.SetText(SAForm::kNumFreqs, text);
    ASSERT_TRUE(form_.OnApply()) << text;
    EXPECT_EQ(form_.Result().numFreqs, std::stoi(text));
  }
  // One past each end, the largest 32-bit signed integer, a negative number and a word: all get
  // the same message, so text that is no number is also answered with the range.
  for (const char* text : {"16385", "2147483647", "1", "-5", "many"}) {
    state_.SetText(SAForm::kNumFreqs, text);
    EXPECT_FALSE(form_.OnApply()) << text;
    const std::optional<CJError> error = PendingErrors().TakeNext();
    ASSERT_TRUE(error.has_value()) << text;
    EXPECT_EQ(error->GetMessage(), "The field \"Number of frequencies\" takes a whole number from 2 to 16384.");
    EXPECT_EQ(form_.Result().numFreqs, 16384) << text;
  }
}

}  // namespace
