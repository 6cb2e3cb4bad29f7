/*
 * Checks the settings text file that CJAppSettings writes and reads, using files in a temporary
 * folder. SetValue appends one "key = value" line below the header line, and GetValue finds a
 * value by its key, either in the file or, after ExtractSection and SetUseSection(true), in a
 * section held in memory; some tests run both ways. A key that is absent or a value that does not
 * parse gives false and leaves the caller's variable alone. A missing file name or a file that
 * cannot be opened raises a CJError, whose message and often call trail are compared.
 */
#include "core/CJAppSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <variant>

#include "core/CJError.h"
#include "core/CJRect.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.Path() / "test.config";
    settings_.SetFileName(file_);
    // Needs the name set above. It creates the file with nothing but the header line, which is the
    // state each test starts from.
    settings_.ResetContents();
  }
  std::string Contents() const { return TempFolder::Read(file_); }

  TempFolder folder_;
  std::filesystem::path file_;
  CJAppSettings settings_;
};

// The message and trail of the CJError that call raises.
template <typename Call>
std::pair<std::string, std::string> ErrorOf(Call call) {
  // A call that does not throw gives the text "no error", so a missing error shows up as a failed
  // comparison. Exceptions of other types pass through and fail the test.
  try {
    call();
  } catch (const CJError& e) {
    return {e.GetMessage(), e.GetCallStack()};
  }
  return {"no error", ""};
}

using Value = std::variant<bool, int, float, double, std::string, CJRect>;

}  // namespace

// Pins the file format byte for byte: lines stay in the order of the calls, and each type has its
// own notation.
TEST_F(SettingsFile, GoldenFile) {
  settings_.SetValue("MainWindow:Rcvr type", 4);
  settings_.SetValue("MainWindow:Paused", true);
  // Doubles get 16 decimals after the first digit, 17 significant digits in all; floats get 8
  // decimals, 9 digits. That many are enough to read back the identical value.
  settings_.SetValue("PSKRcvr:Symbol rate", 2412345678.0);
  settings_.SetValue("PSKRcvr:Roll off", 0.25f);
  // Backslashes go into the file as they are, without being doubled.
  settings_.SetValue("DataManager:File 1:Name", "C:\\Data Files/iq capture.bin");
  // CJRect holds left, top, right, bottom, while the file has top, left, bottom, right: 10, 50,
  // 810, 850 becomes "50 10 850 810".
  settings_.SetValue("MainWindow:Rect", CJRect{10, 50, 810, 850});
  // A string literal converts to bool more readily than to std::string, so the expected \"\" also
  // shows that the text form was chosen and not a 1.
  settings_.SetValue("MainWindow:Title", "");
  settings_.SetValue("Zuvure:Offset", -3);
  EXPECT_EQ(Contents(),
            "Settings File v1\n"
            "MainWindow:Rcvr type = 4\n"
            "MainWindow:Paused = 1\n"
            "PSKRcvr:Symbol rate = 2.4123456780000000e+09\n"
            "PSKRcvr:Roll off = 2.50000000e-01\n"
            "DataManager:File 1:Name = \"C:\\Data Files/iq capture.bin\"\n"
            "MainWindow:Rect = 50 10 850 810\n"
            "MainWindow:Title = \"\"\n"
            "Zuvure:Offset = -3\n");
  settings_.ResetContents();
  EXPECT_EQ(Contents(), "Settings File v1\n");
}

TEST_F(SettingsFile, EveryValueTypeRoundTrips) {
  // The extremes of each type. The lowest int is spelled -2147483647 - 1 because 2147483648 is no
  // int literal, and 0.1 + 0.2 differs from 0.3 only in its last digits, so shortened output would
  // fail.
  const struct { const char* key; Value value; } cases[] = {
      {"T:Bool true", true},
      {"T:Bool false", false},
      {"T:Int", -2147483647 - 1},
      {"T:Int max", 2147483647},
      {"T:Float", 0.1f},
      {"T:Float max", FLT_MAX},
      {"T:Float subnormal", std::numeric_limits<float>::denorm_min()},
      {"T:Double 17 digits", 0.1 + 0.2},
      {"T:Double frequency", 2412345678.0},
      {"T:Double old example", 1234567.891},
      {"T:Double max", DBL_MAX},
      {"T:Double subnormal", std::numeric_limits<double>::denorm_min()},
      {"T:Double negative zero", -0.0},
      {"T:Text path", std::string("C:\\Program Files\\Pelta/Captures/burst 1.iqw")},
      {"T:Text empty", std::string()},
      {"T:Text quote", std::string("He said \"stop\" twice")},
      {"T:Text micro", std::string("2.5 \u00B5sec")},
      {"T:Rect", CJRect{10, 50, 810, 850}},
      {"T:Rect negative", CJRect{-1920, -8, 0, 1080}},
  };
  // All values are written before the first is read, so each read has to pick its key out of the
  // full list.
  for (const auto& c : cases) std::visit([&](const auto& v) { settings_.SetValue(c.key, v); }, c.value);
  for (const bool useSection : {false, true}) {
    // Extracted in both passes: in the first the section exists but is switched off, in the second
    // it answers the reads.
    settings_.ExtractSection("T:");
    settings_.SetUseSection(useSection);
    for (const auto& c : cases) {
      std::visit(
          [&](const auto& expected) {
            // The variable has the same type as the stored value, which selects the matching
            // GetValue. It starts at zero or empty, so a read that changes nothing shows for the
            // other values.
            std::decay_t<decltype(expected)> read{};
            ASSERT_TRUE(settings_.GetValue(c.key, read)) << c.key;
            if constexpr (std::is_floating_point_v<decltype(read)>) {
              // -0.0 == 0.0 is true, so the sign of a zero has to be compared separately.
              EXPECT_EQ(std::signbit(read), std::signbit(expected)) << c.key;
            }
            EXPECT_EQ(read, expected) << c.key;
          },
          c.value);
    }
    settings_.SetUseSection(false);
  }
}

TEST_F(SettingsFile, KeyMatchesOnlyAWholeKeyAtTheStartOfALine) {
  // Three decoys come before the real line: a longer key, the key inside a quoted text, and the
  // key behind another letter. A loose search would return 5, 9 or 7 instead of 2.
  TempFolder::Write(file_,
                    "Settings File v1\n"
                    "A:Rate2 = 5\n"
                    "B:Note = \"A:Rate = 9\"\n"
                    "XA:Rate = 7\n"
                    "A:Rate = 2\n");
  for (const bool useSection : {false, true}) {
    settings_.ExtractSection("A:Rate");
    settings_.SetUseSection(useSection);
    int rate = 0;
    EXPECT_TRUE(settings_.GetValue("A:Rate", rate));
    EXPECT_EQ(rate, 2);
    int missing = 77;
    std::string text = "kept";
    // "A:Ra" begins two of the keys but is none itself, so it must not match.
    EXPECT_FALSE(settings_.GetValue("A:Ra", missing));
    EXPECT_FALSE(settings_.GetValue("A:Missing", text));
    EXPECT_EQ(missing, 77);
    EXPECT_EQ(text, "kept");
    settings_.SetUseSection(false);
  }
}

TEST_F(SettingsFile, UnparsableValuesLeaveTheValueUnchanged) {
  // In turn: no number at all, three numbers where a rectangle needs four, a text without its
  // closing quote, a number too large for an int, and a leading plus sign, which is accepted.
  TempFolder::Write(file_,
                    "Settings File v1\n"
                    "X:Word = abc\n"
                    "X:Three = 1 2 3\n"
                    "X:Unclosed = \"no end\n"
                    "X:Huge = 99999999999\n"
                    "X:Plus = +12\n");
  int number = 5;
  CJRect rect{1, 2, 3, 4};
  std::string text = "kept";
  EXPECT_FALSE(settings_.GetValue("X:Word", number));
  EXPECT_FALSE(settings_.GetValue("X:Three", rect));
  EXPECT_FALSE(settings_.GetValue("X:Unclosed", text));
  EXPECT_FALSE(settings_.GetValue("X:Huge", number));
  EXPECT_EQ(number, 5);
  // The three numbers that could be read must not end up in the rectangle: it changes as a whole
  // or not at all.
  EXPECT_EQ(rect, (CJRect{1, 2, 3, 4}));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(settings_.GetValue("X:Plus", number));
  EXPECT_EQ(number, 12);
}

TEST_F(SettingsFile, ErrorTexts) {
  // Never given a file name, so each of its calls below must fail before a file is touched.
  CJAppSettings unnamed;
  int value = 0;
  std::string text;
  const std::pair<std::string, std::string> noName{"Null pointer to input file name.",
                                                   "CJAppSettings::GetValue\n"};
  EXPECT_EQ(ErrorOf([&] { unnamed.GetValue("K:A", value); }), noName);
  EXPECT_EQ(ErrorOf([&] { unnamed.GetValue("K:A", text); }), noName);
  EXPECT_EQ(ErrorOf([&] { unnamed.SetValue("K:A", 1); }),
            std::make_pair(std::string("Null pointer to input file name."),
                           std::string("CJAppSettings::SetValue\n")));
  EXPECT_EQ(ErrorOf([&] { unnamed.ResetContents(); }).first, "Null pointer to input file name.");
  EXPECT_EQ(ErrorOf([&] { unnamed.ExtractSection("K:"); }).first, "Null pointer to input file name.");
  // The object has a valid file here; it is the empty key that is refused.
  EXPECT_EQ(ErrorOf([&] { settings_.SetValue("", 1); }).first, "Null pointer to input string.");

  CJAppSettings missing;
  // The folder exists but the file does not. Reading does not create it, and the trail runs from
  // the innermost function out to GetValue.
  missing.SetFileName(folder_.Path() / "absent.config");
  EXPECT_EQ(
      ErrorOf([&] { missing.GetValue("K:A", value); }),
      std::make_pair(std::string("Error opening settings file."),
                     std::string("CJAppSettings::OpenFileForReading\nCJAppSettings::FindValueString\n"
                                 "CJAppSettings::GetValue\n")));
  EXPECT_EQ(ErrorOf([&] { missing.ExtractSection("K:"); }).first, "Error opening settings file.");
  // With the folder missing as well, opening for appending cannot create the file, so writing
  // fails too.
  missing.SetFileName(folder_.Path() / "no folder" / "absent.config");
  EXPECT_EQ(
      ErrorOf([&] { missing.SetValue("K:A", 1); }),
      std::make_pair(std::string("Error opening settings file."),
                     std::string("CJAppSettings::OpenFileForAppending\nCJAppSettings::SetValue\n")));
  EXPECT_EQ(ErrorOf([&] { missing.ResetContents(); }).first, "Error opening settings file.");
}

TEST_F(SettingsFile, TextWithALineBreakIsRefusedAndANullTextWritesNothing) {
  // A null text is skipped without an error; the check of the contents at the end proves that no
  // line was written.
  settings_.SetValue("K:Text", static_cast<const char*>(nullptr));
  // The format keeps one entry per line, so either character would cut the text short and leave
  // its rest as a line of its own.
  for (const char* text : {"two\nlines", "carriage\rreturn"}) {
    EXPECT_EQ(ErrorOf([&] { settings_.SetValue("K:Text", text); }),
              std::make_pair(std::string("A settings text must not contain a line break."),
                             std::string("CJAppSettings::SetValue\n")));
  }
  // Covers all three calls: neither the null nor the refused texts may leave even part of a line.
  EXPECT_EQ(Contents(), "Settings File v1\n");
}

TEST_F(SettingsFile, SectionCacheServesGetValueUntilSwitchedOff) {
  // Far more than the 64 K characters a fixed cache would hold.
  const std::string longText(200, 'x');
  // The texts alone come to 1000 x 200 = 200,000 characters.
  for (int i = 0; i < 1000; ++i) settings_.SetValue("Big:Item " + std::to_string(i), longText);
  settings_.SetValue("Other:Item", 9);
  settings_.ExtractSection("Big:");
  // With the file gone, the reads that succeed below can only come from the section in memory.
  std::filesystem::remove(file_);

  settings_.SetUseSection(true);
  std::string text;
  // The last item written, so a section cut off at some size would miss it.
  EXPECT_TRUE(settings_.GetValue("Big:Item 999", text));
  EXPECT_EQ(text, longText);
  int other = 0;
  // A key outside the section counts as absent. There is no fallback to the file, which would
  // throw here because the file is gone.
  EXPECT_FALSE(settings_.GetValue("Other:Item", other));
  settings_.ExtractSection("");
  EXPECT_FALSE(settings_.GetValue("Big:Item 0", text));

  settings_.SetUseSection(false);
  // Switched off, the same call goes to the file again and fails to open it.
  EXPECT_EQ(ErrorOf([&] { settings_.GetValue("Big:Item 0", text); }).first,
            "Error opening settings file.");
}

TEST_F(SettingsFile, ReadsFilesOfTheWindowsProgram) {
  // CR LF line ends, six-digit exponent numbers, a path with backslashes.
  TempFolder::Write(file_,
                    "Settings File v1\r\n"
                    "PSKRcvr:Symbol rate = 1.234568e+06\r\n"
                    "PSKRcvr:Roll off = 3.500000e-01\r\n"
                    "DataManager:File 1:Name = \"C:\\Captures\\burst 1.iqw\"\r\n"
                    "MainWindow:Rect = 50 10 850 810\r\n"
                    "MainWindow:Rcvr type = 4\r\n"
                    "MainWindow:Paused = 1\r\n");
  double rate = 0;
  float rollOff = 0;
  std::string name;
  CJRect rect;
  int type = 0;
  bool paused = false;
  EXPECT_TRUE(settings_.GetValue("PSKRcvr:Symbol rate", rate));
  EXPECT_TRUE(settings_.GetValue("PSKRcvr:Roll off", rollOff));
  EXPECT_TRUE(settings_.GetValue("DataManager:File 1:Name", name));
  EXPECT_TRUE(settings_.GetValue("MainWindow:Rect", rect));
  EXPECT_TRUE(settings_.GetValue("MainWindow:Rcvr type", type));
  EXPECT_TRUE(settings_.GetValue("MainWindow:Paused", paused));
  // 1.234568e+06 has only seven significant digits, yet it stands for exactly 1234568, so an exact
  // comparison is right.
  EXPECT_EQ(rate, 1234568.0);
  EXPECT_EQ(rollOff, 0.35f);
  // The line ends in a carriage return after the closing quote; neither may become part of the
  // name, and the backslashes stay single.
  EXPECT_EQ(name, "C:\\Captures\\burst 1.iqw");
  // The file's "50 10 850 810" is top, left, bottom, right.
  EXPECT_EQ(rect, (CJRect{10, 50, 810, 850}));
  EXPECT_EQ(type, 4);
  EXPECT_TRUE(paused);
}

TEST_F(SettingsFile, GermanLocaleChangesNothing) {
  ScopedLocale german("de_DE.UTF-8");
  // The locale must exist on the machine; without it the test is skipped, not failed.
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // Makes sure that the decimal comma is really in force, since otherwise the rest would prove
  // nothing.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  settings_.SetValue("L:Double", 1234.5);
  settings_.SetValue("L:Float", -0.125f);
  settings_.SetValue("L:Int", 1000000);
  // Decimal points and no thousands separators, although the C locale functions now use German
  // rules.
  EXPECT_EQ(Contents(),
            "Settings File v1\n"
            "L:Double = 1.2345000000000000e+03\n"
            "L:Float = -1.25000000e-01\n"
            "L:Int = 1000000\n");
  double d = 0;
  float f = 0;
  int i = 0;
  // Read under the same locale: a parser that follows it would stop at the point and give 1
  // instead of 1234.5.
  EXPECT_TRUE(settings_.GetValue("L:Double", d));
  EXPECT_TRUE(settings_.GetValue("L:Float", f));
  EXPECT_TRUE(settings_.GetValue("L:Int", i));
  EXPECT_EQ(d, 1234.5);
  EXPECT_EQ(f, -0.125f);
  EXPECT_EQ(i, 1000000);
}
