#include "app/forms/CJFormBinding.h"

#include <gtest/gtest.h>

#include <array>

#include "core/CJError.h"
#include "support/ErrorExpectations.h"

namespace {

// A record of every kind of field a dialog binds.
struct BoundRecord {
  bool on = false;
  int mode = 7;
  int passband = 0;
  float gain = 0.0F;
  int count = 3;
  int blocks = 5;
  double rateHz = 0.0;
  double startHz = 0.0;
  double stepHz = 0.0;
  std::array<float, 2> ratios{};
  friend bool operator==(const BoundRecord&, const BoundRecord&) = default;
};

enum : int {
  kBoundOn = 1,
  kBoundMode,
  kBoundPassband,
  kBoundGain,
  kBoundCount,
  kBoundBlocks,
  kBoundRate,
  kBoundRateUnits,
  kBoundStart,
  kBoundStep,
  kBoundShared,
  kBoundRatio0,
  kBoundRatio1,
};

const CJChoiceCodes& BoundModes() {
  static const CJChoiceCodes kModes = {{"Slow", 20}, {"Fast", 10}};
  return kModes;
}

// Passband items 0, 1, 2 stand for types 2, 4, 6; an unlisted type shows item 1.
int BoundPassbandIndex(int type) { return type >= 2 && type <= 6 && type % 2 == 0 ? type / 2 - 1 : 1; }
int BoundPassbandType(int index) { return index < 0 ? 0 : 2 * (index + 1); }

int BoundRateDecimals(int unitCode) { return unitCode == CJUnitsModel::kMHz ? 6 : 1; }

using BoundRow = CJFormBinding<BoundRecord>::Row;

// The rows in the order a dialog checks them: gain, count, rate, start, step are numbers that can be
// refused.
const CJFormBinding<BoundRecord>& BoundBinding() {
  using R = BoundRecord;
  static const CJFormBinding<R> kBinding = {
      BoundRow::Check(kBoundOn, &R::on),
      BoundRow::Choice(kBoundMode, &R::mode, BoundModes(), CJChoiceCodes::Missing::KeepSelection),
      BoundRow::Indexed(kBoundPassband, &R::passband, BoundPassbandIndex, BoundPassbandType),
      BoundRow::Number(kBoundGain, &R::gain, 2),
      BoundRow::WholeOrKeep(kBoundCount, &R::count).OnlyWhen(&R::on, true),
      BoundRow::Whole(kBoundBlocks, &R::blocks),
      BoundRow::WithUnits(kBoundRate, kBoundRateUnits, &R::rateHz, BoundRateDecimals),
      BoundRow::InUnits(kBoundStart, kBoundShared, &R::startHz, CJFormDecimals::AsNeeded()),
      BoundRow::InUnits(kBoundStep, kBoundShared, &R::stepHz, 3),
      BoundRow::Number(kBoundRatio0, [](auto& record) -> auto& { return record.ratios[0]; }, 3),
      BoundRow::Number(kBoundRatio1, [](auto& record) -> auto& { return record.ratios[1]; }, 3),
  };
  return kBinding;
}

class CJFormBindingTest : public ::testing::Test {
 protected:
  CJFormBindingTest() {
    state_.AddCheck(kBoundOn, "On");
    BoundModes().AddChoice(state_, kBoundMode, "Mode", -1);
    state_.AddChoice(kBoundPassband, "Passband", {"2", "4", "6"}, -1);
    state_.AddEdit(kBoundGain, "Gain");
    state_.AddEdit(kBoundCount, "Count");
    state_.AddEdit(kBoundBlocks, "Blocks");
    state_.AddEdit(kBoundRate, "Rate");
    state_.AddUnits(kBoundRateUnits, CJUnitsModel::kKHz);
    state_.AddEdit(kBoundStart, "Start");
    state_.AddEdit(kBoundStep, "Step");
    state_.AddUnits(kBoundShared, CJUnitsModel::kKHz);
    state_.AddEdit(kBoundRatio0, "Ratio 1");
    state_.AddEdit(kBoundRatio1, "Ratio 2");
  }

  static BoundRecord Held() {
    BoundRecord held;
    held.on = true;
    held.mode = 10;
    held.passband = 6;
    held.gain = 1.25F;
    held.count = 12;
    held.blocks = -4;
    held.rateHz = 2.5e6;
    held.startHz = 1500.5;
    held.stepHz = 250.0;
    held.ratios = {2.5F, 3.125F};
    return held;
  }

  CJFormState state_;
};

TEST_F(CJFormBindingTest, LoadShowsEachFieldAndApplyReadsItBack) {
  const BoundRecord held = Held();
  BoundBinding().Load(state_, held);
  EXPECT_TRUE(state_.IsChecked(kBoundOn));
  EXPECT_EQ(state_.GetIndex(kBoundMode), 1);
  EXPECT_EQ(state_.GetIndex(kBoundPassband), 2);
  EXPECT_EQ(state_.GetText(kBoundGain), "1.25");
  EXPECT_EQ(state_.GetText(kBoundCount), "12");
  EXPECT_EQ(state_.GetText(kBoundBlocks), "-4");
  // The rate picks its own unit and the unit's decimals; the shared unit stays "kHz".
  EXPECT_STREQ(state_.Units(kBoundRateUnits).GetLabel(), "MHz");
  EXPECT_EQ(state_.GetText(kBoundRate), "2.500000");
  EXPECT_STREQ(state_.Units(kBoundShared).GetLabel(), "kHz");
  EXPECT_EQ(state_.GetText(kBoundStart), "1.5005");
  EXPECT_EQ(state_.GetText(kBoundStep), "0.250");
  EXPECT_EQ(state_.GetText(kBoundRatio0), "2.500");
  EXPECT_EQ(state_.GetText(kBoundRatio1), "3.125");

  // Controls that no longer stand for a shown record are all read.
  state_.ForgetShown();
  BoundRecord applied;
  BoundBinding().Apply(state_, applied);
  EXPECT_TRUE(applied.on);
  EXPECT_EQ(applied.mode, 10);
  EXPECT_EQ(applied.passband, 6);
  EXPECT_EQ(applied.gain, 1.25F);
  EXPECT_EQ(applied.count, 12);
  EXPECT_EQ(applied.blocks, -4);
  EXPECT_DOUBLE_EQ(applied.rateHz, 2.5e6);
  EXPECT_DOUBLE_EQ(applied.startHz, 1500.5);
  EXPECT_DOUBLE_EQ(applied.stepHz, 250.0);
  EXPECT_EQ(applied.ratios, held.ratios);
}

// A row whose controls hold what Load showed, untouched, keeps the prepared record's value exactly
// (a gain of 1.2345 shown "1.23", a start of 1500.55555 Hz shown "1.5006" kHz, a mode without an item
// shown unselected); a row the user changed, or only touched (the same text typed again), is read; a
// row whose count Apply reads only with "On" checked follows its check box; after ForgetShown (a show
// that did not get as far as the binding) every row is read.
TEST_F(CJFormBindingTest, ApplyReadsOnlyWhatTheUserChanged) {
  BoundRecord held = Held();
  held.gain = 1.2345F;
  held.startHz = 1500.55555;
  held.mode = 11;
  BoundBinding().Load(state_, held);
  EXPECT_EQ(state_.GetText(kBoundGain), "1.23");
  EXPECT_EQ(state_.GetText(kBoundStart), "1.5006");
  EXPECT_EQ(state_.GetIndex(kBoundMode), -1);
  const auto applied = [this](const BoundRecord& prepared) {
    BoundRecord record = prepared;
    BoundBinding().Apply(state_, record);
    return record;
  };
  EXPECT_EQ(applied(held), held);

  BoundRecord expected = held;
  state_.SetText(kBoundGain, "2.5");
  expected.gain = 2.5F;
  state_.MarkTouched(kBoundStart);
  expected.startHz = 1.5006 * 1e3;
  state_.SetChecked(kBoundOn, false);
  expected.on = false;
  state_.SetText(kBoundCount, "99");
  EXPECT_EQ(applied(held), expected);

  state_.ForgetShown();
  BoundRecord read = expected;
  read.mode = BoundRecord().mode;  // no selection gives the field as prepared, and so the count unread
  read.count = BoundRecord().count;
  EXPECT_EQ(applied(BoundRecord()), read);
}

// The first refused row in table order names the field, whatever rows after it hold.
TEST_F(CJFormBindingTest, ApplyStopsAtTheFirstRefusedRowInTableOrder) {
  BoundBinding().Load(state_, Held());
  struct Case {
    int id;
    const char* message;
  };
  const Case cases[] = {
      {kBoundRatio1, "Invalid number in the field \"Ratio 2\"."},
      {kBoundStart, "Invalid number in the field \"Start\"."},
      {kBoundRate, "Invalid number in the field \"Rate\"."},
      {kBoundBlocks, "Invalid number in the field \"Blocks\": it takes a whole number."},
      {kBoundGain, "Invalid number in the field \"Gain\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    state_.SetText(c.id, "x");
    BoundRecord applied;
    const CJError error = CatchCJError([&] { BoundBinding().Apply(state_, applied); });
    EXPECT_EQ(error.GetMessage(), c.message);
  }
}

// Without a selection a list gives the field as prepared, an unlisted code leaves the list (or, by
// the list's rule, shows its item); a count read only when "On" is checked, or that is no whole
// number, stays as prepared.
TEST_F(CJFormBindingTest, UnreadAndUnlistedValuesKeepWhatWasThere) {
  BoundRecord prepared;
  prepared.mode = 99;
  prepared.count = 42;
  state_.SetText(kBoundCount, "12");
  for (const int id : {kBoundGain, kBoundBlocks, kBoundRate, kBoundStart, kBoundStep, kBoundRatio0, kBoundRatio1}) {
    state_.SetText(id, "1");
  }
  BoundBinding().Apply(state_, prepared);
  EXPECT_EQ(prepared.mode, 99);
  EXPECT_EQ(prepared.passband, 0);
  EXPECT_EQ(prepared.count, 42);

  state_.SetChecked(kBoundOn, true);
  state_.SetText(kBoundCount, "1.5");
  BoundBinding().Apply(state_, prepared);
  EXPECT_EQ(prepared.count, 42);

  BoundRecord unlisted = Held();
  unlisted.mode = 11;
  unlisted.passband = 9;
  state_.SetIndex(kBoundMode, 0);
  BoundBinding().Load(state_, unlisted);
  EXPECT_EQ(state_.GetIndex(kBoundMode), 0);
  EXPECT_EQ(state_.GetIndex(kBoundPassband), 1);
}

TEST_F(CJFormBindingTest, ChoiceGivesItsNoSelectionCodeAndCanSelectTheFirstItem) {
  using R = BoundRecord;
  const CJFormBinding<R> binding = {
      BoundRow::Choice(kBoundMode, &R::mode, BoundModes(), CJChoiceCodes::Missing::SelectFirst, 0)};
  BoundRecord record;
  binding.Apply(state_, record);
  EXPECT_EQ(record.mode, 0);
  state_.SetIndex(kBoundMode, 1);
  record.mode = 11;
  binding.Load(state_, record);
  EXPECT_EQ(state_.GetIndex(kBoundMode), 0);
}

}  // namespace
