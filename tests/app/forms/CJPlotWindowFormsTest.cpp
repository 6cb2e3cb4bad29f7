// The forms of the CCDF window's "CCDF" dialog and the OFDM EVM window's "Trace Averaging" dialog:
// what they open with, what typing changes, and what Accept takes or refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/CJPlotCCDFForm.h"
#include "app/forms/CJPlotTraceAvgForm.h"
#include "support/CapturedErrors.h"
#include "support/ScopedLocale.h"

namespace {

TEST(CJPlotCCDFForm, OpensWithTwoDecimalsAndTypingClearsTheBox) {
  const ScopedLocale german("de_DE.UTF-8");  // the fields never show a decimal comma
  CJPlotCCDFForm form({true, -5.0F, 15.0F, 0.1F});
  form.OnShow();
  // Refers to the form's own state, so it also sees the changes made in the loop below.
  const CJFormState& state = form.State();
  EXPECT_TRUE(state.IsChecked(CJPlotCCDFForm::kAutomatic));
  EXPECT_EQ(state.GetText(CJPlotCCDFForm::kStart), "-5.00");
  EXPECT_EQ(state.GetText(CJPlotCCDFForm::kStop), "15.00");
  EXPECT_EQ(state.GetText(CJPlotCCDFForm::kIncrement), "0.10");
  for (const int id : {CJPlotCCDFForm::kStart, CJPlotCCDFForm::kStop, CJPlotCCDFForm::kIncrement}) {
    // Checked again for each field; otherwise only the first one would show that typing clears the
    // box.
    form.State().SetChecked(CJPlotCCDFForm::kAutomatic, true);
    form.OnControlChanged(id);
    EXPECT_FALSE(state.IsChecked(CJPlotCCDFForm::kAutomatic)) << id;
  }
}

TEST(CJPlotCCDFForm, AcceptTakesNumbersAndRefusesOtherText) {
  CapturedErrors errors;
  CJPlotCCDFForm form({});
  form.OnShow();
  // An increment of 0 is a number and passes: the form checks only that the text can be read, not
  // that the value makes sense. Spaces around a number are accepted as well.
  form.State().SetText(CJPlotCCDFForm::kIncrement, "0");
  form.State().SetText(CJPlotCCDFForm::kStart, " -20.5 ");
  ASSERT_TRUE(form.OnApply());
  // The test sets only start and increment, so the false and the 15 are the form's opening values.
  EXPECT_EQ(form.Result(), (CJCCDFPowerRange{false, -20.5F, 15.0F, 0.0F}));

  form.State().SetText(CJPlotCCDFForm::kStop, "ten");
  EXPECT_FALSE(form.OnApply());
  // The refused "ten" changes nothing: the result is still that of the Accept before it.
  EXPECT_EQ(form.Result(), (CJCCDFPowerRange{false, -20.5F, 15.0F, 0.0F}));
  const std::vector<CJError> reported = errors.Take();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].GetMessage(), "Invalid number in the field \"Stop power\".");
  EXPECT_EQ(reported[0].GetCallStack(), "CWPlotCCDFDlg::OnApplyButton\n");
}

TEST(CJPlotTraceAvgForm, TypingChecksTheBoxAndAcceptReadsAWholeNumber) {
  CapturedErrors errors;
  CJPlotTraceAvgForm form({false, 100});
  form.OnShow();
  EXPECT_FALSE(form.State().IsChecked(CJPlotTraceAvgForm::kOn));
  EXPECT_EQ(form.State().GetText(CJPlotTraceAvgForm::kNumAverages), "100");
  form.State().SetText(CJPlotTraceAvgForm::kNumAverages, "0");
  // Here typing checks the box, the reverse of the CCDF dialog, because this box turns the
  // averaging on and does not stand for an automatic choice.
  form.OnControlChanged(CJPlotTraceAvgForm::kNumAverages);
  EXPECT_TRUE(form.State().IsChecked(CJPlotTraceAvgForm::kOn));
  ASSERT_TRUE(form.OnApply());
  EXPECT_EQ(form.Result(), (CJTraceAveraging{true, 0}));  // the window decides what 0 means

  // 4.5 is a number but not a whole one, and an empty field is not read as 0: both are refused
  // like a word.
  for (const char* text : {"x", "4.5", ""}) {
    form.State().SetText(CJPlotTraceAvgForm::kNumAverages, text);
    EXPECT_FALSE(form.OnApply()) << text;
    const std::vector<CJError> reported = errors.Take();
    // The errors are taken in each round, so each text has to report exactly one of its own.
    ASSERT_EQ(reported.size(), 1u) << text;
    EXPECT_EQ(reported[0].GetMessage(), "Invalid number in the field \"Number of averages\": it takes a whole number.");
  }
  EXPECT_EQ(form.Result(), (CJTraceAveraging{true, 0}));
}

}  // namespace
