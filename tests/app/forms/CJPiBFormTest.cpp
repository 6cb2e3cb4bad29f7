// The "Power in A Band" dialog's form: filling from two bands, the linked boxes, default bands for
// unchecked ones and the averaging rule.
#include "app/forms/CJPiBForm.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/forms/KeptFormErrors.h"

namespace {

using PiBF = CJPiBForm;

// Averaging is set on the first band only, so the checked box and the 20 that the form shows must
// come from band one.
CJPiBMeasBandList PiBFormBands() {
  CJPiBMeasBandList bands;
  bands.SetSize(2);
  CJPiBMeasBand& first = bands.GetItem(0);
  first.on = true;
  first.offsetHz = 2.5e6;
  first.bandwidthHz = 200e3;
  first.averagingOn = true;
  first.averagingFactor = 20;
  CJPiBMeasBand& second = bands.GetItem(1);
  second.on = true;
  second.offsetHz = -500e3;
  second.bandwidthHz = 3e6;
  return bands;
}

// GoogleTest builds a new fixture for each test, so no edit carries over from one test to the
// next. Members are built in the order they are declared: form_ has to stay above state_, which
// refers into it.
class PiBForm : public ::testing::Test {
 protected:
  PiBForm() { form_.OnShow(); }

  KeptFormErrors errors_;
  PiBF form_{true, PiBFormBands()};
  CJFormState& state_ = form_.State();
};

TEST_F(PiBForm, FillsBothBandsAndAveragingFromBandOne) {
  EXPECT_TRUE(state_.IsChecked(PiBF::kMeasurementOn));
  EXPECT_TRUE(state_.IsChecked(PiBF::kBand1On));
  EXPECT_EQ(state_.GetText(PiBF::kBand1Offset), "2.500");
  EXPECT_EQ(state_.Units(PiBF::kBand1OffsetUnits).GetCode(), CJUnitsModel::kMHz);
  EXPECT_EQ(state_.GetText(PiBF::kBand1Bandwidth), "200.000");
  EXPECT_EQ(state_.Units(PiBF::kBand1BandwidthUnits).GetCode(), CJUnitsModel::kKHz);
  // The unit follows the size of the value and not its sign: -500e3 Hz shows as -500.000, a figure
  // in kHz.
  EXPECT_EQ(state_.GetText(PiBF::kBand2Offset), "-500.000");
  EXPECT_EQ(state_.GetText(PiBF::kBand2Bandwidth), "3.000");
  EXPECT_TRUE(state_.IsChecked(PiBF::kAveragingOn));
  EXPECT_EQ(state_.GetText(PiBF::kNumAvgs), "20");

  // A list of three bands is not used to fill the fields: band one's offset stays empty although
  // the first entry holds 2.5e6. Accept still succeeds and gives two bands, not three.
  CJPiBMeasBandList three = PiBFormBands();
  three.AddItem(&three.GetItem(0));
  PiBF other(false, three);
  other.OnShow();
  EXPECT_FALSE(other.State().IsChecked(PiBF::kMeasurementOn));
  EXPECT_EQ(other.State().GetText(PiBF::kBand1Offset), "");
  ASSERT_TRUE(other.OnApply());
  EXPECT_EQ(other.Bands().GetSize(), 2);
}

TEST_F(PiBForm, EditingABandChecksItAndTheMeasurement) {
  struct Case {
    int changed;
    int band;  // the "Band on" box checked with it, 0 for none
    bool averaging;
  };
  // A change to a band's value or unit checks that band's box. The rows for the "Band on" boxes
  // themselves expect 0, because a box the user has just cleared must not be checked again by its
  // own change.
  const Case cases[] = {{PiBF::kBand1Offset, PiBF::kBand1On, false},
                        {PiBF::kBand1BandwidthUnits, PiBF::kBand1On, false},
                        {PiBF::kBand2Bandwidth, PiBF::kBand2On, false},
                        {PiBF::kBand2OffsetUnits, PiBF::kBand2On, false},
                        {PiBF::kBand1On, 0, false},
                        {PiBF::kBand2On, 0, false},
                        {PiBF::kNumAvgs, 0, true}};
  for (const Case& c : cases) {
    for (const int box : {PiBF::kMeasurementOn, PiBF::kBand1On, PiBF::kBand2On, PiBF::kAveragingOn}) {
      // All four boxes are cleared for each row, otherwise a box checked by the row before would
      // pass for this row's effect.
      state_.SetChecked(box, false);
    }
    form_.OnControlChanged(c.changed);
    EXPECT_TRUE(state_.IsChecked(PiBF::kMeasurementOn)) << c.changed;
    for (const int band : {PiBF::kBand1On, PiBF::kBand2On}) {
      EXPECT_EQ(state_.IsChecked(band), band == c.band) << c.changed;
    }
    EXPECT_EQ(state_.IsChecked(PiBF::kAveragingOn), c.averaging) << c.changed;
  }
}

TEST_F(PiBForm, UncheckedBandBecomesADefaultBandAndTypedValuesCountOnlyWhenChecked) {
  state_.SetChecked(PiBF::kBand2On, false);
  // This text would be refused if it were parsed, so the successful Accept below shows that the
  // fields of an unchecked band are skipped.
  state_.SetText(PiBF::kBand2Offset, "not read");
  // Same offset as at opening, but typed in the other unit: 2500 times 1e3 is again 2.5e6 Hz. Both
  // factors are whole numbers, so the exact comparison below holds.
  state_.Units(PiBF::kBand1OffsetUnits).SetCode(CJUnitsModel::kKHz);
  state_.SetText(PiBF::kBand1Offset, "2500");
  ASSERT_TRUE(form_.OnApply());
  const CJPiBMeasBand& first = form_.Bands().GetItem(0);
  EXPECT_TRUE(first.on);
  EXPECT_EQ(first.offsetHz, 2.5e6);
  EXPECT_EQ(first.bandwidthHz, 200e3);
  const CJPiBMeasBand& second = form_.Bands().GetItem(1);
  EXPECT_FALSE(second.on);
  // The opening values of band two, -500e3 and 3e6, are gone: an unchecked band comes back with
  // offset 0 and a bandwidth of 1 MHz.
  EXPECT_EQ(second.offsetHz, 0.0);
  EXPECT_EQ(second.bandwidthHz, 1e6);

  // Band one is still checked, so its text is parsed and a word makes Accept fail.
  state_.SetText(PiBF::kBand1Bandwidth, "wide");
  EXPECT_FALSE(form_.OnApply());
  const std::optional<CJError> error = PendingErrors().TakeNext();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->GetMessage(), "Invalid number in the field \"Bandwidth\".");
  EXPECT_EQ(error->GetCallStack(), "CWPiBDlg::OnApplyButton\n");
}

TEST_F(PiBForm, AveragingFactorIsAtLeastOneAndANonIntegerSwitchesAveragingOff) {
  struct Case {
    bool checked;
    const char* text;
    bool on;
    int factor;
  };
  // Whole numbers below 1 are raised to 1 and averaging stays on. Text that is no whole number
  // does not refuse the dialog: it turns averaging off with factor 1, and so does a cleared box,
  // whatever the field holds.
  const Case cases[] = {{true, "0", true, 1},  {true, "-4", true, 1}, {true, "12", true, 12},
                        {true, "x", false, 1}, {true, "2.5", false, 1}, {false, "12", false, 1}};
  for (const Case& c : cases) {
    state_.SetChecked(PiBF::kAveragingOn, c.checked);
    state_.SetText(PiBF::kNumAvgs, c.text);
    ASSERT_TRUE(form_.OnApply()) << c.text;
    // The dialog has one averaging setting, and Accept writes it to both bands.
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(form_.Bands().GetItem(k).averagingOn, c.on) << c.text;
      EXPECT_EQ(form_.Bands().GetItem(k).averagingFactor, c.factor) << c.text;
    }
  }
  state_.SetChecked(PiBF::kMeasurementOn, false);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_FALSE(form_.IsMeasurementOn());
}

}  // namespace
