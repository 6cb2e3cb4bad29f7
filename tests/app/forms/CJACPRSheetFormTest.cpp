// The "ACPR Measurements" sheet's forms: pages filled once, pages never shown kept exactly, the
// linked boxes, optional bands keeping their values, the averaging rule and refused numbers.
#include "app/forms/CJACPRSheetForm.h"

#include <gtest/gtest.h>

#include <string>

#include "app/forms/KeptFormErrors.h"

namespace {

using PageF = CJACPRPageForm;

// Four sets with values that the fields' three decimals could not carry back unchanged.
CJACPRMeasBandsList SheetFormSets() {
  CJACPRMeasBandsList sets;
  sets.SetSize(CJACPRSheetForm::kNumPages);
  for (int i = 0; i < sets.GetSize(); ++i) {
    CJACPRMeasBands& b = sets.GetItem(i);
    b.active = i % 2 == 0;
    b.centerOffsetHz = 1234567.891 * (i + 1);
    b.adjOffsetHz = 5e6;
    b.adj2On = false;
    b.adj2OffsetHz = 7654321.5;
    b.extraBWHz = 150e3;
    b.averagingOn = true;
    b.averagingFactor = 8;
    b.averageCount = 3;
    b.valid = true;
    b.results.centerAvgW = 0.25F;
    b.SetName("Input Spectrum: Band " + std::to_string(i + 1));
  }
  return sets;
}

class ACPRSheetForm : public ::testing::Test {
 protected:
  KeptFormErrors errors_;
  const CJACPRMeasBandsList given_ = SheetFormSets();
  CJACPRSheetForm sheet_{given_};
  PageF& first_ = sheet_.Page(0);
  CJFormState& state_ = first_.State();
};

TEST_F(ACPRSheetForm, PagesNeverShownKeepTheirSetsAndAShownPageIsFilledOnce) {
  first_.OnShow();
  EXPECT_EQ(state_.GetText(PageF::kCenterOffset), "1.235");
  EXPECT_EQ(state_.Units(PageF::kCenterOffsetUnits).GetCode(), CJUnitsModel::kMHz);
  EXPECT_EQ(state_.GetText(PageF::kExtraBW), "150.000");
  EXPECT_EQ(state_.Units(PageF::kExtraBWUnits).GetCode(), CJUnitsModel::kKHz);
  EXPECT_TRUE(state_.IsChecked(PageF::kActive));
  EXPECT_FALSE(state_.IsChecked(PageF::kAdj2On));
  EXPECT_EQ(state_.GetText(PageF::kNumAvgs), "8");
  // Coming back to the tab keeps what was typed.
  state_.SetText(PageF::kAdjOffset, "6");
  first_.OnShow();
  EXPECT_EQ(state_.GetText(PageF::kAdjOffset), "6");

  ASSERT_TRUE(sheet_.Accept());
  const CJACPRMeasBandsList& taken = sheet_.Bands();
  EXPECT_DOUBLE_EQ(taken.GetItem(0).adjOffsetHz, 6e6);
  EXPECT_DOUBLE_EQ(taken.GetItem(0).centerOffsetHz, 1.235e6);
  // Adjacent 2 is off: its values stay as they were; results and name come along.
  EXPECT_DOUBLE_EQ(taken.GetItem(0).adj2OffsetHz, 7654321.5);
  EXPECT_EQ(taken.GetItem(0).GetName(), "Input Spectrum: Band 1");
  for (int i = 1; i < CJACPRSheetForm::kNumPages; ++i) EXPECT_EQ(taken.GetItem(i), given_.GetItem(i)) << i;
}

TEST_F(ACPRSheetForm, EditingAFieldChecksTheBoxesItNeeds) {
  struct Case {
    int changed;
    int box;  // checked besides "Active", 0 for none
  };
  const Case cases[] = {{PageF::kCenterOffset, 0},           {PageF::kCenterBWUnits, 0},
                        {PageF::kAdjBW, 0},                  {PageF::kAdj2Offset, PageF::kAdj2On},
                        {PageF::kAdj2BWUnits, PageF::kAdj2On}, {PageF::kExtraBW, PageF::kExtraOn},
                        {PageF::kNumAvgs, PageF::kAveragingOn}};
  const int boxes[] = {PageF::kActive, PageF::kAdj2On, PageF::kExtraOn, PageF::kAveragingOn};
  for (const Case& c : cases) {
    PageF page(given_.GetItem(1));
    page.OnShow();
    for (const int box : boxes) page.State().SetChecked(box, false);
    page.OnControlChanged(c.changed);
    for (const int box : boxes) {
      EXPECT_EQ(page.State().IsChecked(box), box == PageF::kActive || box == c.box) << c.changed << " " << box;
    }
  }
  first_.OnShow();
  first_.State().SetChecked(PageF::kActive, false);
  first_.OnControlChanged(PageF::kRelativeToCenter);
  EXPECT_FALSE(first_.State().IsChecked(PageF::kActive));
}

TEST_F(ACPRSheetForm, AveragingRuleAndRefusedNumbers) {
  struct Case {
    bool checked;
    const char* text;
    bool on;
    int factor;
  };
  const Case cases[] = {{true, "0", true, 1}, {true, "-3", true, 1}, {true, "12", true, 12},
                        {true, "x", false, 1}, {false, "12", false, 1}};
  for (const Case& c : cases) {
    PageF page(given_.GetItem(0));
    page.OnShow();
    page.State().SetChecked(PageF::kAveragingOn, c.checked);
    page.State().SetText(PageF::kNumAvgs, c.text);
    ASSERT_TRUE(page.OnApply()) << c.text;
    EXPECT_EQ(page.Bands().averagingOn, c.on) << c.text;
    EXPECT_EQ(page.Bands().averagingFactor, c.factor) << c.text;
  }

  // A frequency that is not a number refuses the OK and changes nothing; in an unchecked optional
  // band it is never read.
  first_.OnShow();
  state_.SetText(PageF::kExtraOffset, "abc");
  EXPECT_TRUE(sheet_.Accept());
  state_.SetText(PageF::kCenterBW, "1,5");
  EXPECT_FALSE(sheet_.Accept());
  EXPECT_EQ(sheet_.Bands().GetItem(0).centerBWHz, given_.GetItem(0).centerBWHz);
}

}  // namespace
