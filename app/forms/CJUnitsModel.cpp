/*
 * Holds one table of units and works on a code that is a row's position in it, counted from 1. A
 * model stores just that code; multiplier, label and family are looked up at each call, so they
 * cannot drift apart. The code changes by a direct set, by a value's magnitude or by a typed
 * letter, and the last two stay within the current family. A number that is not a code reads a
 * neutral row, so the lookups need no check by their callers.
 */
#include "app/forms/CJUnitsModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct UnitRow {
  const char* label;
  double multiplier;
  CJUnitFamily family;
  int menuId;
  // Upper case, since HandleUnitLetter compares it with upper-cased text.
  char letter;
};

using Family = CJUnitFamily;

// Row k is code k + 1.
constexpr std::array<UnitRow, 21> kUnits = {{
    {"sec", 1.0, Family::Time, 36200, 'S'},
    {"msec", 1e-3, Family::Time, 36201, 'M'},
    {"usec", 1e-6, Family::Time, 36202, 'U'},
    {"nsec", 1e-9, Family::Time, 36203, 'N'},
    {"psec", 1e-12, Family::Time, 36204, 'P'},
    {"Hz", 1.0, Family::Frequency, 36208, 'H'},
    {"kHz", 1e3, Family::Frequency, 36207, 'K'},
    {"MHz", 1e6, Family::Frequency, 36206, 'M'},
    {"GHz", 1e9, Family::Frequency, 36205, 'G'},
    {"sps", 1.0, Family::SampleRate, 36212, 'S'},
    {"ksps", 1e3, Family::SampleRate, 36211, 'K'},
    {"Msps", 1e6, Family::SampleRate, 36210, 'M'},
    {"Gsps", 1e9, Family::SampleRate, 36209, 'G'},
    {"sps", 1.0, Family::SampleRate2, 36216, 'S'},
    {"ksps", 1e3, Family::SampleRate2, 36215, 'K'},
    {"Msps", 1e6, Family::SampleRate2, 36214, 'M'},
    {"Gsps", 1e9, Family::SampleRate2, 36213, 'G'},
    {"Points", 1.0, Family::Points, 36220, 'P'},
    {"kPoints", 1e3, Family::Points, 36219, 'K'},
    {"MPoints", 1e6, Family::Points, 36218, 'M'},
    {"GPoints", 1e9, Family::Points, 36217, 'G'},
}};

// The multiplier is 1 and not 0, so a value multiplied by it passes through unchanged.
constexpr UnitRow kNoUnit = {"", 1.0, Family::None, 0, '\0'};

// The order here does not matter: the search returns the earliest match in the typed text, not the
// earliest letter of this list.
constexpr char kUnitLetters[] = "PNUKMGSH";

bool IsCode(int code) { return code >= 1 && code <= static_cast<int>(kUnits.size()); }

const UnitRow& Row(int code) { return IsCode(code) ? kUnits[static_cast<std::size_t>(code - 1)] : kNoUnit; }

// The base (1), kilo, mega and giga codes of a family other than time: consecutive codes.
int BaseCode(CJUnitFamily family) {
  switch (family) {
    case Family::Frequency:
      return CJUnitsModel::kHz;
    case Family::SampleRate:
      return CJUnitsModel::kSps;
    case Family::SampleRate2:
      return CJUnitsModel::kSps2;
    case Family::Points:
      return CJUnitsModel::kPoints;
    // Time lands here too: its codes run from the largest unit to the smallest, so base + step
    // would pick wrong units. Callers must treat 0 as "no base".
    default:
      return 0;
  }
}

// Leaves bytes outside a to z alone, whatever the process locale, so UTF-8 sequences in the text
// survive.
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

double CJUnitsModel::MultiplierOf(int code) { return Row(code).multiplier; }

const char* CJUnitsModel::LabelOf(int code) { return Row(code).label; }

CJUnitFamily CJUnitsModel::FamilyOf(int code) { return Row(code).family; }

int CJUnitsModel::MenuIdOf(int code) { return Row(code).menuId; }

char CJUnitsModel::LetterOf(int code) { return Row(code).letter; }

int CJUnitsModel::CodeOfMenuId(int menuId) {
  for (int code = 1; IsCode(code); ++code) {
    if (Row(code).menuId == menuId) return code;
  }
  return 0;
}

std::vector<int> CJUnitsModel::MenuCodes(CJUnitFamily family) {
  // Codes are collected in rising order, which is not menu order: frequency gives 6, 7, 8, 9 with
  // ids 36208 down to 36205, so the sorted result is 9, 8, 7, 6 (GHz first).
  std::vector<int> codes;
  for (int code = 1; IsCode(code); ++code) {
    if (Row(code).family == family) codes.push_back(code);
  }
  // The menus list each family by rising menu command.
  std::sort(codes.begin(), codes.end(), [](int a, int b) { return MenuIdOf(a) < MenuIdOf(b); });
  return codes;
}

// A refused code leaves the member's initializer, kSec, in place.
CJUnitsModel::CJUnitsModel(int code) { SetCode(code); }

bool CJUnitsModel::SetCode(int code) {
  if (!IsCode(code)) return false;
  code_ = code;
  return true;
}

void CJUnitsModel::SetUnitsForValue(double value) {
  // The sign plays no part: -0.002 s is judged as 0.002 and gives msec.
  const double a = std::fabs(value);
  // Comparisons with NaN are false, so without this flag a NaN time would fall through to msec.
  const bool isNumber = !std::isnan(value);
  if (GetFamily() == Family::Time) {
    if (!isNumber || a >= 1.0) {
      code_ = kSec;
    } else if (a < 1e-9) {
      code_ = kPsec;
    } else if (a < 1e-6) {
      code_ = kNsec;
    } else if (a < 1e-3) {
      code_ = kUsec;
    } else {
      code_ = kMsec;
    }
    return;
  }
  const int base = BaseCode(GetFamily());
  if (base == 0) return;
  // Stays 3 for 1e9 and above, infinity and NaN. For 2.5e6 Hz the base is 6 and the step 2, so the
  // code becomes 8 (MHz).
  int step = 3;  // giga
  if (isNumber && a < 1e3) {
    step = 0;
  } else if (isNumber && a < 1e6) {
    step = 1;
  } else if (isNumber && a < 1e9) {
    step = 2;
  }
  code_ = base + step;
}

bool CJUnitsModel::HandleUnitLetter(std::string& text) {
  // A copy, so the caller's text keeps its case when no letter is found.
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), ToUpperAscii);
  const std::size_t at = upper.find_first_of(kUnitLetters);
  if (at == std::string::npos) return false;
  const char letter = upper[at];
  upper.erase(std::remove(upper.begin(), upper.end(), letter), upper.end());
  text = std::move(upper);
  // The same letter serves several families (M is msec, MHz, Msps and MPoints), so the search is
  // limited to the current one, where no letter occurs twice. "10k" in a frequency field becomes
  // "10" with code 7.
  for (const int code : MenuCodes(GetFamily())) {
    if (LetterOf(code) == letter) code_ = code;
  }
  return true;
}
