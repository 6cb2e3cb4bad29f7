#include "app/forms/CJFormState.h"

#include <gtest/gtest.h>

#include <string>

#include "app/forms/UnitFormatters.h"
#include "support/ErrorExpectations.h"
#include "support/ScopedLocale.h"

namespace {

enum : int { kValue = 1001, kCount, kCheck, kChoice, kUnits, kShownValue, kShownUnit };

class CJFormStateTest : public ::testing::Test {
 protected:
  CJFormStateTest() {
    state_.AddEdit(kValue, "Center frequency");
    state_.AddEdit(kCount, "Number of averages");
    state_.AddCheck(kCheck, "Use it");
    state_.AddChoice(kChoice, "Mode", {"A", "B"}, 1);
    state_.AddUnits(kUnits, CJUnitsModel::kMHz);
    state_.AddText(kShownValue);
    state_.AddText(kShownUnit, "Hz");
  }

  CJFormState state_;
};

TEST_F(CJFormStateTest, ReadsOneNumberWithBlanksAroundIt) {
  struct Case {
    const char* text;
    bool valid;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},    {"  -2e3\t ", true, -2000}, {"+7", true, 7},   {".5", true, 0.5},
      {"abc", false, 0},     {"", false, 0},             {"  ", false, 0},  {"1.5x", false, 0},
      {"1,5", false, 0},     {"1.5 2", false, 0},        {"nan", false, 0}, {"-inf", false, 0},
      {"1e999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    state_.SetText(kValue, c.text);
    if (c.valid) {
      EXPECT_EQ(state_.ReadDouble(kValue), c.value);
    } else {
      const CJError error = CatchCJError([&] { (void)state_.ReadDouble(kValue); });
      EXPECT_EQ(error.GetMessage(), "Invalid number in the field \"Center frequency\".");
    }
  }
}

TEST_F(CJFormStateTest, ReadsIntegersInTheRangeOfInt) {
  const std::pair<const char*, bool> cases[] = {{"42", true},          {" -7 ", true},
                                                {"1.5", false},        {"2147483647", true},
                                                {"2147483648", false}, {"0x10", false}};
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    state_.SetText(kCount, text);
    if (valid) {
      EXPECT_EQ(state_.ReadInt(kCount), std::stoll(text));
    } else {
      EXPECT_EQ(CatchCJError([&] { (void)state_.ReadInt(kCount); }).GetMessage(),
                "Invalid number in the field \"Number of averages\": it takes a whole number.");
    }
  }
}

// A bounded text is refused whole, never cut; the limit counts characters, not UTF-8 bytes.
TEST_F(CJFormStateTest, BoundedTextsAreRefusedBeyondTheirLimit) {
  std::string umlauts;
  for (int i = 0; i < 259; ++i) umlauts += "\xC3\xA4";
  for (const std::string& text : {std::string(259, 'a'), umlauts, std::string()}) {
    state_.SetText(kValue, text);
    EXPECT_EQ(state_.ReadBoundedText(kValue, 259), text);
  }
  state_.SetText(kValue, umlauts + "a");
  EXPECT_EQ(CatchCJError([&] { (void)state_.ReadBoundedText(kValue, 259); }).GetMessage(),
            "The field \"Center frequency\" holds 260 characters; it takes at most 259.");
}

TEST_F(CJFormStateTest, NumbersIgnoreTheProcessLocale) {
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  state_.SetText(kValue, "2.5");
  EXPECT_EQ(state_.ReadWithUnits(kValue, kUnits), 2.5e6);
  state_.ShowWithUnits(kValue, kUnits, 1.25e3, 3);
  EXPECT_EQ(state_.GetText(kValue), "1.250");
}

TEST_F(CJFormStateTest, UnitFieldsShowAndReadInTheUnitOfTheValue) {
  state_.ShowWithUnits(kValue, kUnits, 2.4e9, 6);
  EXPECT_EQ(state_.Units(kUnits).GetCode(), CJUnitsModel::kGHz);
  EXPECT_EQ(state_.GetText(kValue), "2.400000");
  state_.SetText(kValue, "10k");
  EXPECT_TRUE(state_.HandleUnitLetter(kValue, kUnits));
  EXPECT_EQ(state_.GetText(kValue), "10");
  EXPECT_EQ(state_.ReadWithUnits(kValue, kUnits), 10e3);
}

TEST_F(CJFormStateTest, TimeFieldsShowSixDecimalsInSecondsAndThreeBelow) {
  CJFormState times;
  times.AddEdit(1, "Start time");
  times.AddUnits(2, CJUnitsModel::kSec);
  const std::tuple<double, int, const char*> cases[] = {
      {0.0, CJUnitsModel::kPsec, "0.000"},     {1.5, CJUnitsModel::kSec, "1.500000"},
      {2.5e-3, CJUnitsModel::kMsec, "2.500"},  {-4e-6, CJUnitsModel::kUsec, "-4.000"},
      {7.25e-9, CJUnitsModel::kNsec, "7.250"},
  };
  for (const auto& [seconds, code, text] : cases) {
    SCOPED_TRACE(seconds);
    times.ShowTimeWithUnits(1, 2, seconds);
    EXPECT_EQ(times.Units(2).GetCode(), code);
    EXPECT_EQ(times.GetText(1), text);
  }
}

TEST_F(CJFormStateTest, FormatterResultGoesIntoTwoTexts) {
  state_.ShowValueWithUnit(kShownValue, kShownUnit, FormatFrequencyWithUnits(-1.5e6));
  EXPECT_EQ(state_.GetText(kShownValue), "-1.5");
  EXPECT_EQ(state_.GetText(kShownUnit), "MHz");
  state_.ShowValueWithUnit(kShownValue, kShownUnit, FormatFrequencyWithUnits(0.0 / 0.0));
  EXPECT_EQ(state_.GetText(kShownValue), "0");
  EXPECT_EQ(state_.GetText(kShownUnit), "MHz");
}

TEST_F(CJFormStateTest, MisusedIdsAreCodingErrors) {
  const ExpectedError cases[] = {
      {"unknown id", [&] { (void)state_.GetText(42); }, 0,
       "Coding error: the form has no such control.", "CJFormState::Get\n"},
      {"check read as text", [&] { (void)state_.GetText(kCheck); }, 0,
       "Coding error: the control is of another kind.", "CJFormState::Get\n"},
      {"number from a text", [&] { (void)state_.ReadDouble(kShownValue); }, 0,
       "Coding error: the control is of another kind.", "CJFormState::Get\n"},
      {"declared twice", [&] { state_.AddCheck(kCheck, "again"); }, 0,
       "Coding error: the control id is declared twice.", "CJFormState::Add\n"},
  };
  ExpectErrors(cases);
  EXPECT_EQ(state_.GetIndex(kChoice), 1);
  EXPECT_EQ(state_.GetItems(kChoice), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
