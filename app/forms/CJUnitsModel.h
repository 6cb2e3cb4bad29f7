#pragma once

#include <string>
#include <vector>

// The unit families of the unit codes. The two sample-rate families show the same labels but keep
// their own codes and menu commands.
enum class CJUnitFamily { None, Time, Frequency, SampleRate, SampleRate2, Points };

// The unit of one numeric dialog field: its code (1 to 21, the number that dialogs store), label,
// multiplier to the base unit (seconds, hertz, samples per second, points) and family. The unit
// button shows it; a dialog multiplies what the user typed by GetMultiplier.
//
// | code | label | multiplier | menu id | letter |   | code | label | multiplier | menu id | letter |
// | 1 | sec  | 1     | 36200 | S |                   | 10/14 | sps  | 1   | 36212/36216 | S |
// | 2 | msec | 1e-3  | 36201 | M |                   | 11/15 | ksps | 1e3 | 36211/36215 | K |
// | 3 | usec | 1e-6  | 36202 | U |                   | 12/16 | Msps | 1e6 | 36210/36214 | M |
// | 4 | nsec | 1e-9  | 36203 | N |                   | 13/17 | Gsps | 1e9 | 36209/36213 | G |
// | 5 | psec | 1e-12 | 36204 | P |                   | 18 | Points  | 1   | 36220 | P |
// | 6 | Hz   | 1     | 36208 | H |                   | 19 | kPoints | 1e3 | 36219 | K |
// | 7 | kHz  | 1e3   | 36207 | K |                   | 20 | MPoints | 1e6 | 36218 | M |
// | 8 | MHz  | 1e6   | 36206 | M |                   | 21 | GPoints | 1e9 | 36217 | G |
// | 9 | GHz  | 1e9   | 36205 | G |
class CJUnitsModel {
 public:
  static constexpr int kSec = 1;
  static constexpr int kMsec = 2;
  static constexpr int kUsec = 3;
  static constexpr int kNsec = 4;
  static constexpr int kPsec = 5;
  static constexpr int kHz = 6;
  static constexpr int kKHz = 7;
  static constexpr int kMHz = 8;
  static constexpr int kGHz = 9;
  static constexpr int kSps = 10;
  static constexpr int kKsps = 11;
  static constexpr int kMsps = 12;
  static constexpr int kGsps = 13;
  static constexpr int kSps2 = 14;
  static constexpr int kKsps2 = 15;
  static constexpr int kMsps2 = 16;
  static constexpr int kGsps2 = 17;
  static constexpr int kPoints = 18;
  static constexpr int kKPoints = 19;
  static constexpr int kMPoints = 20;
  static constexpr int kGPoints = 21;
  // Menu commands of the unit menus.
  static constexpr int kFirstMenuId = 36200;
  static constexpr int kLastMenuId = 36220;

  // The table. A code outside 1 to 21 has the multiplier 1, an empty label, no family, menu id 0
  // and no letter ('\0').
  static double MultiplierOf(int code);
  static const char* LabelOf(int code);
  static CJUnitFamily FamilyOf(int code);
  static int MenuIdOf(int code);
  static char LetterOf(int code);
  // The code that a menu command picks; 0 for an id outside 36200 to 36220.
  static int CodeOfMenuId(int menuId);
  // The codes of a family as its menu lists them, top to bottom; empty for no family.
  static std::vector<int> MenuCodes(CJUnitFamily family);

  // A code outside 1 to 21 keeps 1 (sec).
  explicit CJUnitsModel(int code = kSec);

  [[nodiscard]] int GetCode() const { return code_; }
  // Takes a code from 1 to 21 (a menu pick, a stored setting) and returns true; any other code is
  // ignored (false).
  bool SetCode(int code);
  [[nodiscard]] CJUnitFamily GetFamily() const { return FamilyOf(code_); }
  [[nodiscard]] double GetMultiplier() const { return MultiplierOf(code_); }
  [[nodiscard]] const char* GetLabel() const { return LabelOf(code_); }

  // Picks the unit of the family for the value's magnitude a. Time: a < 1e-9 psec, < 1e-6 nsec,
  // < 1e-3 usec, < 1 msec, else sec (so 0 gives psec); not a number gives sec. The other families:
  // a < 1e3 the base unit, < 1e6 kilo, < 1e9 mega, else giga; not a number gives giga.
  void SetUnitsForValue(double value);

  // A unit letter typed into the field's text: the first character of the upper-cased text that is
  // one of "PNUKMGSH" is removed everywhere from the upper-cased text, which replaces the text (so
  // "2.4m" becomes "2.4"), and switches the unit to the family's unit of that letter (a letter
  // without meaning in the family changes no unit). False, text unchanged, when there is no letter.
  // 'E' is no letter, so an exponent stays a number.
  bool HandleUnitLetter(std::string& text);

 private:
  int code_ = kSec;
};
