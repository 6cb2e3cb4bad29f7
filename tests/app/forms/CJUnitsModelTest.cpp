/*
 * Checks the model that maps unit codes to labels, multipliers, families, menu ids and letters.
 * The static lookups work from a code alone, while an instance holds one current code. That code
 * changes through SetCode, through the size of a value or through a letter typed after a number,
 * and the last two stay inside the family of the current code.
 */
#include "app/forms/CJUnitsModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Family = CJUnitFamily;

// Compares the lookups with a complete table of codes 1 to 21, plus the codes just outside it.
TEST(CJUnitsModelTest, TableOfTheCodes) {
  struct Row {
    int code;
    const char* label;
    double multiplier;
    Family family;
    int menuId;
    char letter;
  };
  // Time menu ids rise with the code, but in the other families they fall: Hz is code 6 with id
  // 36208, GHz is code 9 with id 36205. The two sample-rate families share labels, multipliers and
  // letters, so only the code or menu id tells them apart.
  const Row rows[] = {
      {1, "sec", 1, Family::Time, 36200, 'S'},        {2, "msec", 1e-3, Family::Time, 36201, 'M'},
      {3, "usec", 1e-6, Family::Time, 36202, 'U'},    {4, "nsec", 1e-9, Family::Time, 36203, 'N'},
      {5, "psec", 1e-12, Family::Time, 36204, 'P'},   {6, "Hz", 1, Family::Frequency, 36208, 'H'},
      {7, "kHz", 1e3, Family::Frequency, 36207, 'K'}, {8, "MHz", 1e6, Family::Frequency, 36206, 'M'},
      {9, "GHz", 1e9, Family::Frequency, 36205, 'G'}, {10, "sps", 1, Family::SampleRate, 36212, 'S'},
      {11, "ksps", 1e3, Family::SampleRate, 36211, 'K'},
      {12, "Msps", 1e6, Family::SampleRate, 36210, 'M'},
      {13, "Gsps", 1e9, Family::SampleRate, 36209, 'G'},
      {14, "sps", 1, Family::SampleRate2, 36216, 'S'},
      {15, "ksps", 1e3, Family::SampleRate2, 36215, 'K'},
      {16, "Msps", 1e6, Family::SampleRate2, 36214, 'M'},
      {17, "Gsps", 1e9, Family::SampleRate2, 36213, 'G'},
      {18, "Points", 1, Family::Points, 36220, 'P'},
      {19, "kPoints", 1e3, Family::Points, 36219, 'K'},
      {20, "MPoints", 1e6, Family::Points, 36218, 'M'},
      {21, "GPoints", 1e9, Family::Points, 36217, 'G'},
      // Outside the table: multiplier 1 and no menu.
      {0, "", 1, Family::None, 0, '\0'},
      {22, "", 1, Family::None, 0, '\0'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_STREQ(CJUnitsModel::LabelOf(row.code), row.label);
    EXPECT_EQ(CJUnitsModel::MultiplierOf(row.code), row.multiplier);
    EXPECT_EQ(CJUnitsModel::FamilyOf(row.code), row.family);
    EXPECT_EQ(CJUnitsModel::MenuIdOf(row.code), row.menuId);
    EXPECT_EQ(CJUnitsModel::LetterOf(row.code), row.letter);
    // Codes 0 and 22 both have menu id 0, so there is no way back from that id to a single code.
    if (row.menuId != 0) {
      EXPECT_EQ(CJUnitsModel::CodeOfMenuId(row.menuId), row.code);
    }
  }
  // The ids directly below the first entry, 36200, and directly above the last, 36220, give code
  // 0.
  EXPECT_EQ(CJUnitsModel::CodeOfMenuId(36199), 0);
  EXPECT_EQ(CJUnitsModel::CodeOfMenuId(36221), 0);
}

// The order is that of rising menu ids, with the largest unit on top. For time that means rising
// codes, for the other families falling ones: 9, 8, 7, 6 have ids 36205 to 36208.
TEST(CJUnitsModelTest, MenusListEachFamilyTopToBottom) {
  EXPECT_EQ(CJUnitsModel::MenuCodes(Family::Time), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(CJUnitsModel::MenuCodes(Family::Frequency), (std::vector<int>{9, 8, 7, 6}));
  EXPECT_EQ(CJUnitsModel::MenuCodes(Family::SampleRate), (std::vector<int>{13, 12, 11, 10}));
  EXPECT_EQ(CJUnitsModel::MenuCodes(Family::SampleRate2), (std::vector<int>{17, 16, 15, 14}));
  EXPECT_EQ(CJUnitsModel::MenuCodes(Family::Points), (std::vector<int>{21, 20, 19, 18}));
  EXPECT_TRUE(CJUnitsModel::MenuCodes(Family::None).empty());
}

// A bad code is treated differently in two places: the constructor falls back to code 1, while
// SetCode returns false and keeps the current unit.
TEST(CJUnitsModelTest, CodesOutsideTheTableKeepSec) {
  for (const int code : {0, 22, -1}) {
    const CJUnitsModel units(code);
    EXPECT_EQ(units.GetCode(), 1);
    EXPECT_STREQ(units.GetLabel(), "sec");
  }
  // Starts from MHz so that keeping the unit can be told from falling back to "sec".
  CJUnitsModel units(CJUnitsModel::kMHz);
  EXPECT_FALSE(units.SetCode(22));
  EXPECT_EQ(units.GetCode(), CJUnitsModel::kMHz);
  EXPECT_TRUE(units.SetCode(CJUnitsModel::kKHz));
  EXPECT_EQ(units.GetMultiplier(), 1e3);
}

// The unit chosen is the largest in the family whose multiplier does not exceed the value's
// magnitude, or the smallest unit if none fits. The sign is ignored: -2e-3 has magnitude 2e-3,
// which reaches 1e-3 but not 1, so it becomes msec.
TEST(CJUnitsModelTest, SetUnitsForValuePerFamily) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int start;  // a code of the family
    double value;
    int expected;
  };
  // Each step belongs to the larger unit: 1000 is already kHz and 999.9 still Hz, 1e-9 is nsec and
  // 0.999e-9 psec. Time has nothing above "sec", so 1000 stays there. Not a number ends at the
  // largest unit of each family, for example 9 for frequency.
  const Case cases[] = {
      // Time: 0 falls below every step (psec); not a number gives sec.
      {1, 0.0, 5}, {1, 999.9, 1}, {1, 1000, 1}, {1, 1e-9, 4}, {1, 0.999e-9, 5}, {1, 1e-6, 3},
      {1, 1e-3, 2}, {1, -2e-3, 2}, {1, -1.0, 1}, {1, nan, 1},
      // Frequency.
      {8, 0.0, 6}, {8, 999.9, 6}, {8, 1000, 7}, {8, 1e-9, 6}, {8, 1e6, 8}, {8, 1e9, 9},
      {8, -2.4e9, 9}, {8, -1e3, 7}, {8, nan, 9},
      // Both sample-rate families stay in their own codes.
      {11, 0.0, 10}, {11, 999.9, 10}, {11, 1000, 11}, {11, 1e-3, 10}, {11, -5e6, 12}, {11, nan, 13},
      {15, 0.0, 14}, {15, 1000, 15}, {15, 1e6, 16}, {15, nan, 17},
      // Points.
      {18, 999.9, 18}, {18, 1000, 19}, {18, 1e-6, 18}, {18, 4e6, 20}, {18, -1e10, 21}, {18, nan, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.value);
    // The starting code serves to pick the family: 0.0 gives code 10 when started from 11, but 14
    // when started from 15.
    CJUnitsModel units(c.start);
    units.SetUnitsForValue(c.value);
    EXPECT_EQ(units.GetCode(), c.expected);
  }
}

// The letter is looked up in the current family, so the same one can mean different units: "m"
// selects msec from "sec" but Msps from ksps. The return value says whether a unit letter was
// found, not whether the unit changed, as "5n" in MHz shows.
TEST(CJUnitsModelTest, HandleUnitLetter) {
  struct Case {
    int start;
    const char* text;
    bool handled;
    const char* after;
    int code;
  };
  // The letter need not come last: "2G4" loses its G and the digits close up to "24". In "1.5mxm"
  // the M decides, both copies go, and the X, which is no unit letter, stays behind.
  const Case cases[] = {
      {CJUnitsModel::kMHz, "10k", true, "10", CJUnitsModel::kKHz},
      // A letter without meaning in the family is removed; the unit stays.
      {CJUnitsModel::kMHz, "5n", true, "5", CJUnitsModel::kMHz},
      // No unit letter (E is none): text unchanged, still in lower case.
      {CJUnitsModel::kMsps, "1e6", false, "1e6", CJUnitsModel::kMsps},
      {CJUnitsModel::kSec, "2.4m", true, "2.4", CJUnitsModel::kMsec},
      {CJUnitsModel::kSec, "", false, "", CJUnitsModel::kSec},
      {CJUnitsModel::kSec, "3u", true, "3", CJUnitsModel::kUsec},
      {CJUnitsModel::kHz, "2G4", true, "24", CJUnitsModel::kGHz},
      // The first letter wins, every copy of it goes, and the text comes back upper-cased.
      {CJUnitsModel::kKsps2, "1.5mxm", true, "1.5X", CJUnitsModel::kMsps2},
      {CJUnitsModel::kPoints, "4p", true, "4", CJUnitsModel::kPoints},
      {CJUnitsModel::kMPoints, "4p", true, "4", CJUnitsModel::kPoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CJUnitsModel units(c.start);
    // HandleUnitLetter edits its argument in place, so it gets a copy to work on.
    std::string text = c.text;
    EXPECT_EQ(units.HandleUnitLetter(text), c.handled);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(units.GetCode(), c.code);
  }
}

}  // namespace
