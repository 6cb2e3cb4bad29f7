#include "instruments/CJInstrIIOXcvr.h"

#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

TEST(IIOXcvrRateFile, ParsesTheRateLinesOfAFilterFile) {
  struct Case {
    const char* what;
    std::string text;
    CJInstrIIOXcvr::RateFileValues expected;
  };
  const Case cases[] = {
      {"all four lines",
       "TX 3 GAIN -6 INT 2\nRX 3 GAIN -6 DEC 2\n"
       "RTX 983040000 245760000 122880000 61440000 30720000 30720000\n"
       "RRX 983040000 491520000 245760000 122880000 61440000 15360000\n"
       "BWTX 19365514\nBWRX 18000000.5\n-15,-15\n",
       {30720000.0, 19365514.0, 15360000.0, 18000000.5}},
      {"the first line that begins with the keyword, with a sign",
       "# RRX 7 7 7 7 7 7\nXRRX 8 8 8 8 8 8\n  RRX 1 2 3 4 5 +6\nRRX 9 9 9 9 9 9\nBWTX\t 2e6\n",
       {0.0, 2e6, 6.0, 0.0}},
      {"a line's numbers are read on that line alone", "RRX 1 2 3 4 5\n6\nBWTX\n2e6\n", {}},
      {"a keyword without all its numbers gives 0", "RTX 1 2 3 4 5 x\nBWRX -\n", {}},
      {"no keyword at all", "-15,-15\n26,26\n", {}},
  };
  for (const Case& c : cases) {
    const CJInstrIIOXcvr::RateFileValues v = CJInstrIIOXcvr::ParseRateFile(c.text);
    EXPECT_EQ(v.xmtrSampleRateHz, c.expected.xmtrSampleRateHz) << c.what;
    EXPECT_EQ(v.xmtrBandwidthHz, c.expected.xmtrBandwidthHz) << c.what;
    EXPECT_EQ(v.rcvrSampleRateHz, c.expected.rcvrSampleRateHz) << c.what;
    EXPECT_EQ(v.rcvrBandwidthHz, c.expected.rcvrBandwidthHz) << c.what;
  }
}

// The user filter file's rates set the board up: a file that has neither rate line is refused by
// name, whatever else it holds, rather than set up at 0 Hz.
TEST(IIOXcvrRateFile, AUserFileWithoutRateLinesIsRefusedByName) {
  const std::string dir = "/baseband";
  const std::string refusal = "The baseband rate file \"/baseband/AD9361_user.ftr\" holds no rates.";
  for (const char* text : {"", "\n \n", "-15,-15\n26,26\n", "TX 3 GAIN 0 INT 4\nBWTX 5000000\nBWRX 5000000\n"}) {
    ExpectErrors(std::vector<ExpectedError>{{text, [&] { CJInstrIIOXcvr::ParseUserRateFile(text, dir); }, 0, refusal,
                                             "CJInstrIIOXcvr::ParseUserRateFile\n"}});
  }
}

// Both rate lines of a user filter file must give six clock rates, each a finite number above 0 Hz,
// with nothing but blanks after the sixth (the sample rate) on its line; any other is refused by the
// file, the line and the rate, and a missing line by the file and the line's keyword. Loading the
// file sets both directions, so a missing one is not kept at the board's earlier rate.
TEST(IIOXcvrRateFile, AUserRateLineThatGivesNoRateIsRefusedByFileAndLine) {
  const std::string dir = "/baseband";
  const std::string file = "\"/baseband/AD9361_user.ftr\"";
  const std::string head = "TX 3 GAIN -6 INT 2\nRX 3 GAIN -6 DEC 2\n";
  const std::string rtx = "RTX 983040000 245760000 122880000 61440000 30720000 ";
  const std::string rrx = "RRX 983040000 491520000 245760000 122880000 61440000 ";
  const std::string tail = "BWTX 19365514\nBWRX 18000000\n";
  auto withRates = [&](const std::string& xmtr, const std::string& rcvr) {
    return head + rtx + xmtr + "\n" + rrx + rcvr + "\n" + tail;
  };
  auto onLine = [&](int line, const char* keyword) {
    return "The sample rate on line " + std::to_string(line) + " (\"" + keyword + "\") of the baseband rate file " +
           file + " is not a finite number above 0 Hz.";
  };
  auto clockOnLine = [&](int rate, int line, const char* keyword) {
    return "The clock rate " + std::to_string(rate) + " on line " + std::to_string(line) + " (\"" + keyword +
           "\") of the baseband rate file " + file + " is not a finite number above 0 Hz.";
  };
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"receive rate NaN", withRates("30720000", "nan"), onLine(4, "RRX")},
      {"transmit rate NaN", withRates("NAN", "15360000"), onLine(3, "RTX")},
      {"receive rate infinite", withRates("30720000", "inf"), onLine(4, "RRX")},
      {"transmit rate +infinity", withRates("+infinity", "15360000"), onLine(3, "RTX")},
      {"receive rate beyond a double", withRates("30720000", "1e400"), onLine(4, "RRX")},
      {"receive rate 0", withRates("30720000", "0"), onLine(4, "RRX")},
      {"transmit rate 0", withRates("0.0", "15360000"), onLine(3, "RTX")},
      {"receive rate negative", withRates("30720000", "-15360000"), onLine(4, "RRX")},
      {"transmit rate negative", withRates("-1e-300", "15360000"), onLine(3, "RTX")},
      {"garbage stuck to the receive rate", withRates("30720000", "15360000x"), onLine(4, "RRX")},
      {"a unit after the transmit rate", withRates("30.72e6 Hz", "15360000"), onLine(3, "RTX")},
      {"a seventh number", withRates("30720000", "15360000 7"), onLine(4, "RRX")},
      {"a rate line one number short", head + rtx + "\n" + rrx + "15360000\n" + tail, onLine(3, "RTX")},
      {"a rate line split over two lines", head + rtx + "\n30720000\n" + rrx + "15360000\n" + tail,
       onLine(3, "RTX")},
      {"a receive clock rate NaN", head + rtx + "30720000\nRRX nan 1 1 1 1 15360000\n" + tail,
       clockOnLine(1, 4, "RRX")},
      {"a transmit clock rate negative", head + "RTX 1 -1 1 1 1 30720000\n" + rrx + "15360000\n" + tail,
       clockOnLine(2, 3, "RTX")},
      {"a receive clock rate 0", head + rtx + "30720000\nRRX 1 1 0 1 1 15360000\n" + tail, clockOnLine(3, 4, "RRX")},
      {"a receive clock rate infinite", head + rtx + "30720000\nRRX 1 1 1 1 inf 15360000\n" + tail,
       clockOnLine(5, 4, "RRX")},
      {"a transmit clock rate that is no number", head + "RTX 1 1 1 x 1 30720000\n" + rrx + "15360000\n" + tail,
       clockOnLine(4, 3, "RTX")},
      {"a receive line only in a comment", head + rtx + "30720000\n# RRX 1 1 1 1 1 15360000\n" + tail,
       "The baseband rate file " + file + " has no \"RRX\" line."},
      {"the receive line missing", head + rtx + "30720000\n" + tail,
       "The baseband rate file " + file + " has no \"RRX\" line."},
      {"the transmit line missing", head + rrx + "15360000\n" + tail,
       "The baseband rate file " + file + " has no \"RTX\" line."},
      {"a receive line of zeros alone", "RRX 0 0 0 0 0 0\n", "The baseband rate file " + file + " has no \"RTX\" line."},
  };
  for (const Case& c : cases) {
    ExpectErrors(std::vector<ExpectedError>{{c.what, [&] { CJInstrIIOXcvr::ParseUserRateFile(c.text, dir); }, 0,
                                             c.message, "CJInstrIIOXcvr::ParseUserRateFile\n"}});
  }
  // Blanks after the rate, Windows line ends, a file whose last line has no line end and comments that
  // name the keywords before the rate lines are taken.
  for (const std::string& text : {withRates("30720000  ", "15360000\t"), withRates("30720000\r", "15360000\r"),
                                   head + rtx + "30720000\n" + rrx + "15360000",
                                   "# RRX and RTX lines follow\n" + withRates("30720000", "15360000")}) {
    const CJInstrIIOXcvr::RateFileValues v = CJInstrIIOXcvr::ParseUserRateFile(text, dir);
    EXPECT_EQ(v.xmtrSampleRateHz, 30720000.0) << text;
    EXPECT_EQ(v.rcvrSampleRateHz, 15360000.0) << text;
  }
}

TEST(IIOXcvrRateFile, ReadsTheFileWholeUpToItsFirstZeroByte) {
  TempFolder folder;
  const std::string dir = folder.Path().string();
  std::array<char, 64> buffer;
  buffer.fill('x');

  TempFolder::Write(folder.Path() / "AD9361_2Msps.ftr", std::string("RTX 1\n\0tail", 11));
  EXPECT_EQ(CJInstrIIOXcvr::ReadRateFile(RATE_AD9361_2MSPS, dir, buffer), 6U);
  EXPECT_EQ(std::string(buffer.data(), 12), std::string("RTX 1\n\0tail\0", 12));

  // A file of 63 bytes leaves the one zero byte that ends it; 64 bytes fill the buffer.
  TempFolder::Write(folder.Path() / "AD9361_5Msps.ftr", std::string(63, 'a'));
  EXPECT_EQ(CJInstrIIOXcvr::ReadRateFile(RATE_AD9361_5MSPS, dir, buffer), 63U);
  TempFolder::Write(folder.Path() / "AD9361_5Msps.ftr", std::string(64, 'a'));

  const std::string trail = "CJInstrIIOXcvr::ReadRateFile\n";
  ExpectErrors(std::vector<ExpectedError>{
      {"full buffer", [&] { CJInstrIIOXcvr::ReadRateFile(RATE_AD9361_5MSPS, dir, buffer); }, 0,
       "The number of bytes in the baseband rate file exceeds the buffer size.", trail},
      {"missing file", [&] { CJInstrIIOXcvr::ReadRateFile(RATE_AD9361_8MSPS, dir, buffer); }, 0,
       "Error opening baseband rate file \"" + dir + "/AD9361_8Msps.ftr\".", trail},
      {"no buffer", [&] { CJInstrIIOXcvr::ReadRateFile(RATE_AD9361_5MSPS, dir, {}); }, 0,
       "Null pointer to rate data.", trail},
      {"no folder", [&] { CJInstrIIOXcvr::ReadRateFile(RATE_AD9361_5MSPS, "", buffer); }, 0,
       "Null pointer to baseband directory.", trail},
      {"no text to parse", [] { CJInstrIIOXcvr::ParseRateFile(""); }, 0, "Null pointer to rate data.",
       "CJInstrIIOXcvr::ParseRateFile\n"},
  });
}

}  // namespace
