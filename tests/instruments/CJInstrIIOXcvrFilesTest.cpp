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
      {"first occurrence only, numbers across lines and with a sign",
       "RRX 1 2 3 4 5\n+6\nRRX 9 9 9 9 9 9\nBWTX\t 2e6\n", {0.0, 2e6, 6.0, 0.0}},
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

// The user filter file's rates set the board up: a file that gives neither rate is refused by name,
// whatever else it holds, rather than set up at 0 Hz.
TEST(IIOXcvrRateFile, AUserFileWithoutRateLinesIsRefusedByName) {
  const std::string dir = "/baseband";
  const std::string refusal = "The baseband rate file \"/baseband/AD9361_user.ftr\" holds no rates.";
  for (const char* text : {"", "\n \n", "-15,-15\n26,26\n", "TX 3 GAIN 0 INT 4\nBWTX 5000000\nBWRX 5000000\n",
                           "RTX 1 2 3 4 5 x\nRRX 1 2\n", "RRX 0 0 0 0 0 0\n"}) {
    ExpectErrors(std::vector<ExpectedError>{{text, [&] { CJInstrIIOXcvr::ParseUserRateFile(text, dir); }, 0, refusal,
                                             "CJInstrIIOXcvr::ParseUserRateFile\n"}});
  }
  // One rate line is a rate to set up with; the line that is missing leaves its rate 0.
  EXPECT_EQ(CJInstrIIOXcvr::ParseUserRateFile("RRX 1 2 3 4 5 7680000\n", dir).rcvrSampleRateHz, 7680000.0);
  EXPECT_EQ(CJInstrIIOXcvr::ParseUserRateFile("RTX 1 2 3 4 5 7680000\n", dir).xmtrSampleRateHz, 7680000.0);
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
