// The "Spectrogram Settings" form: what it shows, its refusals in order, and what Accept gives.
#include "app/forms/CJPlotSpgmForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ReportError.h"
#include "core/CJErrorPresenter.h"
#include "core/CJMessage.h"

namespace {

using Form = CJPlotSpgmForm;

// The message boxes the form asked for, and how many errors it reported.
class SpgmFormPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override { ++errorCalls; }
  // Kept in the order they were asked for, so the last entry belongs to the latest Accept.
  void ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort*) override {
    messages.emplace_back(text, kind);
  }
  int errorCalls = 0;
  std::vector<std::pair<std::string, CJMessageKind>> messages;
};

class SpgmForm : public ::testing::Test {
 protected:
  // presenter_ is already built here, because member initializers run before the constructor's
  // body. The destructor removes it so that the next test does not report to it.
  SpgmForm() { SetErrorPresenter(presenter_); }
  ~SpgmForm() override { SetErrorPresenter(nullptr); }

  // The user types text into a field.
  void Type(int id, const std::string& text) {
    form_.State().SetText(id, text);
    form_.OnControlChanged(id);
  }
  // All "Auto" boxes cleared, as after typing into every field.
  void AllManual() {
    // Clearing every box makes Accept read every field; one left checked would hide a bad entry
    // under it.
    for (const int id : {Form::kAutoTime, Form::kAutoFreq, Form::kAutoRBW}) form_.State().SetChecked(id, false);
  }

  std::shared_ptr<SpgmFormPresenter> presenter_ = std::make_shared<SpgmFormPresenter>();
  // Declared above form_, which is built from it. It is also the expected result after each
  // refusal.
  CJPlotSpgmValues opening_;
  Form form_{opening_};
};

TEST_F(SpgmForm, ShowsTheValuesInTheirUnitsAndListEntries) {
  CJPlotSpgmValues values;
  values.windowShape = 3;
  values.colorMapType = 1;
  values.rbwHz = 1500.0;
  // 250e-6 s is shown as 250 usec; like 1500 Hz, shown as 1.5 kHz, it gets no trailing zeros.
  values.timeRangeSec = 250e-6;
  Form form(values);
  form.OnShow();
  const CJFormState& state = form.State();
  EXPECT_EQ(state.GetText(Form::kRBW), "1.5");
  EXPECT_STREQ(state.Units(Form::kRBWUnits).GetLabel(), "kHz");
  EXPECT_EQ(state.GetText(Form::kTimeRange), "250");
  EXPECT_STREQ(state.Units(Form::kTimeUnits).GetLabel(), "usec");
  EXPECT_EQ(state.GetText(Form::kStartFreq), "-1");
  EXPECT_STREQ(state.Units(Form::kStartUnits).GetLabel(), "MHz");
  EXPECT_EQ(state.GetText(Form::kPowerMin), "-100");
  EXPECT_TRUE(state.IsChecked(Form::kAutoTime));
  EXPECT_EQ(state.GetIndex(Form::kWindow), 2);  // shape 3 shows as "Gaussian -70 dB sidelobes"
  EXPECT_EQ(state.GetIndex(Form::kColors), 1);
  ASSERT_TRUE(form.OnApply());
  // Accept reads the window from the list position and not from the opening value. Position 2
  // gives shape 7, so a form opened with shape 3 returns 7 even when nothing was edited.
  EXPECT_EQ(form.Result().windowShape, 7);
}

TEST_F(SpgmForm, RefusesInOrderAndKeepsTheEntries) {
  struct Case {
    int field;
    const char* text;
    std::string message;
  };
  // The rows rely on the opening values: a stop of -2 falls below the start of -1 MHz, and a
  // maximum of -100 equals the minimum of -100, which is refused too. "nan" and "inf" are refused
  // although the C library's parsers take them as numbers.
  const Case cases[] = {
      {Form::kTimeRange, "abc", "Invalid time range.\nPlease enter a valid value, or press Cancel."},
      {Form::kStartFreq, "x", "Invalid start frequency.\nPlease enter a valid value, or press Cancel."},
      {Form::kStopFreq, "nan", "Invalid stop frequency.\nPlease enter a valid value, or press Cancel."},
      {Form::kStopFreq, "-2", "Stop frequency is less than start frequency.\nPlease re-enter the values, or press Cancel."},
      {Form::kRBW, "", "Invalid resolution bandwidth.\nPlease enter a valid value, or press Cancel."},
      {Form::kPowerMin, "low", "Invalid minimum power value.\nPlease enter a valid value, or press Cancel."},
      {Form::kPowerMax, "inf", "Invalid maximum power value.\nPlease enter a valid value, or press Cancel."},
      // The fields of the power scale by their labels, and the range they take.
      {Form::kPowerMax, "-100",
       "The field \"Min\" takes a value below the one in \"Max\".\nPlease re-enter the values, or press Cancel."},
  };
  for (const Case& c : cases) {
    // OnShow puts the opening values back, so the row's field is the only bad one. AllManual has
    // to come after it, because OnShow also sets the "Auto" boxes again.
    form_.OnShow();
    AllManual();
    Type(c.field, c.text);
    EXPECT_FALSE(form_.OnApply()) << c.message;
    // Calling back() on an empty vector is undefined, so the test stops here if no message was
    // shown.
    ASSERT_FALSE(presenter_->messages.empty());
    EXPECT_EQ(presenter_->messages.back().first, c.message);
    EXPECT_EQ(presenter_->messages.back().second, CJMessageKind::Information);
    // The typed text stays in the field, so the user can correct it instead of starting over.
    EXPECT_EQ(form_.State().GetText(c.field), c.text);
    EXPECT_EQ(form_.Result(), opening_);
  }
  EXPECT_EQ(presenter_->errorCalls, 0);  // refusals are no errors
}

TEST_F(SpgmForm, AcceptReadsManualFieldsInTheirUnits) {
  form_.OnShow();
  Type(Form::kRBW, "1.5");
  EXPECT_FALSE(form_.State().IsChecked(Form::kAutoRBW));
  Type(Form::kStartFreq, "2");
  Type(Form::kStopFreq, "2");  // equal limits pass; the window widens them later
  // The list counts from 0 and position 0 gives shape 1.
  form_.State().SetIndex(Form::kWindow, 0);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_DOUBLE_EQ(form_.Result().rbwHz, 1500.0);
  EXPECT_FALSE(form_.Result().autoRBW);
  EXPECT_DOUBLE_EQ(form_.Result().startFreqHz, 2e6);
  EXPECT_DOUBLE_EQ(form_.Result().stopFreqHz, 2e6);
  EXPECT_EQ(form_.Result().windowShape, 1);
  // The time field was never typed into, so its box is still checked from the opening.
  EXPECT_TRUE(form_.Result().autoTimeRange);
}

TEST_F(SpgmForm, AFieldUnderItsAutoBoxIsNotRead) {
  form_.OnShow();
  Type(Form::kTimeRange, "not a number");
  // The box has to be checked after the typing, because typing clears it. Accept then skips the
  // text, which would otherwise be refused as an invalid time range, and keeps the opening time
  // range.
  form_.State().SetChecked(Form::kAutoTime, true);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_DOUBLE_EQ(form_.Result().timeRangeSec, opening_.timeRangeSec);
  // A unit pick clears the box too.
  form_.OnControlChanged(Form::kRBWUnits);
  EXPECT_FALSE(form_.State().IsChecked(Form::kAutoRBW));
}

}  // namespace
