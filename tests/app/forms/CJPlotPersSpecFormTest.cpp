// The "Persistence Spectrum" form: what it shows, what Accept reads, and a field that is no number.
#include "app/forms/CJPlotPersSpecForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CJErrorPresenter.h"
#include "core/ReportError.h"

namespace {

using PersFormUnderTest = CJPlotPersSpecForm;

// Counts the reports of pending errors and drops message boxes, so a test can tell that a refusal
// was reported exactly once.
class PersFormPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override { ++errorCalls; }
  void ShowMessage(const std::string&, CJMessageKind, CWWindowPort*) override {}
  int errorCalls = 0;
};

class PersForm : public ::testing::Test {
 protected:
  // The presenter is set through a free function and not on a form, so it would outlast the test;
  // the destructor takes it out again.
  PersForm() { SetErrorPresenter(presenter_); }
  ~PersForm() override { SetErrorPresenter(nullptr); }

  // SetText alone changes only the text. The call to OnControlChanged is what makes the form react
  // as it does to typing, by clearing the "Auto" box that belongs to the field.
  void Type(PersFormUnderTest& form, int id, const std::string& text) {
    form.State().SetText(id, text);
    form.OnControlChanged(id);
  }

  std::shared_ptr<PersFormPresenter> presenter_ = std::make_shared<PersFormPresenter>();
};

}  // namespace

TEST_F(PersForm, ShowsTheValuesAndAnUnknownTypeAsInfinite) {
  CJPlotPersSpecValues values;
  // Start and stop differ in size so that each must pick its own unit: -2.5e6 shows in MHz and
  // 750e3 in kHz.
  values.startFreqHz = -2.5e6;
  values.stopFreqHz = 750e3;
  values.rbwHz = 25e3;
  values.powerScaleMindBm = -90.5F;
  values.persistenceType = 5;
  PersFormUnderTest form(values);
  form.OnShow();
  const CJFormState& state = form.State();
  EXPECT_EQ(state.GetText(PersFormUnderTest::kStartFreq), "-2.500");
  EXPECT_STREQ(state.Units(PersFormUnderTest::kStartUnits).GetLabel(), "MHz");
  EXPECT_EQ(state.GetText(PersFormUnderTest::kStopFreq), "750.000");
  EXPECT_STREQ(state.Units(PersFormUnderTest::kStopUnits).GetLabel(), "kHz");
  EXPECT_EQ(state.GetText(PersFormUnderTest::kRBW), "25.000");
  EXPECT_EQ(state.GetText(PersFormUnderTest::kPowerMin), "-90.50");
  // This maximum, the 16 spectra and the checked boxes below are not set by the test: they are the
  // defaults of CJPlotPersSpecValues.
  EXPECT_EQ(state.GetText(PersFormUnderTest::kPowerMax), "0.00");
  EXPECT_EQ(state.GetText(PersFormUnderTest::kNumSpectra), "16");
  EXPECT_EQ(state.GetItems(PersFormUnderTest::kPersistence)[static_cast<std::size_t>(state.GetIndex(PersFormUnderTest::kPersistence))],
            "Infinite");
  EXPECT_TRUE(state.IsChecked(PersFormUnderTest::kAutoFreq));
  EXPECT_TRUE(state.IsChecked(PersFormUnderTest::kOverlay));
  EXPECT_EQ(presenter_->errorCalls, 0);
}

TEST_F(PersForm, AcceptReadsEveryFieldEvenUnderAuto) {
  PersFormUnderTest form{CJPlotPersSpecValues{}};
  form.OnShow();
  form.State().SetText(PersFormUnderTest::kRBW, "12.5");  // not typed: "Auto" stays checked
  // The start unit is still the MHz chosen at opening, so -3 is read as -3e6 Hz.
  Type(form, PersFormUnderTest::kStartFreq, "-3");
  form.State().SetText(PersFormUnderTest::kNumSpectra, "4");
  form.State().SetIndex(PersFormUnderTest::kPersistence, 3);
  form.State().SetChecked(PersFormUnderTest::kOverlay, false);
  ASSERT_TRUE(form.OnApply());
  const CJPlotPersSpecValues& result = form.Result();
  EXPECT_FALSE(result.autoFreqLimits);
  EXPECT_DOUBLE_EQ(result.startFreqHz, -3e6);
  EXPECT_TRUE(result.autoRBW);
  // 12.5 in kHz gives 12500 Hz. The value is stored although autoRBW is true, so a number under a
  // checked "Auto" box is not lost.
  EXPECT_DOUBLE_EQ(result.rbwHz, 12500.0);
  EXPECT_EQ(result.numSpectra, 4);
  EXPECT_EQ(result.persistenceType, 3);
  EXPECT_FALSE(result.overlayTrace);

  Type(form, PersFormUnderTest::kRBW, "wide");
  EXPECT_FALSE(form.State().IsChecked(PersFormUnderTest::kAutoRBW));
  EXPECT_FALSE(form.OnApply());
  EXPECT_EQ(presenter_->errorCalls, 1);
  // A refused Accept leaves the result of the last successful one in place.
  EXPECT_DOUBLE_EQ(form.Result().rbwHz, 12500.0);
}
