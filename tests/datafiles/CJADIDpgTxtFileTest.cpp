#include "datafiles/CJADIDpgTxtFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/InputFileType.h"
#include "support/ErrorExpectations.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

class CJADIDpgTxtFileTest : public ::testing::Test {
 protected:
  // The running number gives each call its own file, so a table of cases can write several files
  // before the first one is read.
  std::string Write(const std::string& text) {
    const auto path = folder_.Path() / ("dpg" + std::to_string(files_++) + ".txt");
    TempFolder::Write(path, text);
    return path.string();
  }
  TempFolder folder_;
  int files_ = 0;
};

std::vector<CJComplex> Points(const CJCArrayTD& block) {
  // The samples are copied out, so the result stays valid after the block is gone.
  return {block.GetData(), block.GetData() + block.GetNumPoints()};
}

TEST_F(CJADIDpgTxtFileTest, ReadsBothLayouts) {
  struct Case {
    const char* what;
    const char* text;
    DpgLayout layout;
    std::vector<CJComplex> expected;
  };
  const Case cases[] = {
      // Seven numbers: three samples, the last number left over.
      {"alternating", "1\n2\n3\n4\n5\n6\n7\n", DpgLayout::Alternating, {{1, 2}, {3, 4}, {5, 6}}},
      {"blocked", "1\n2\n3\n4\n5\n6\n7\n", DpgLayout::Blocked, {{1, 4}, {2, 5}, {3, 6}}},
      // Blank and text lines, leading blanks, CR LF and a '+' sign.
      {"blocked with text", " 1.5\r\n\r\nI above\r\n+2e1\r\n-3\r\n4\r\n", DpgLayout::Blocked,
       {{1.5f, -3}, {20, 4}}},
      // A text line between an in-phase value and its quadrature value drops the in-phase value,
      // so every later pair is shifted by one number.
      {"alternating, text inside a pair", "1\nx\n2\n3\n4\n5\n6\n7\n", DpgLayout::Alternating,
       {{2, 3}, {4, 5}, {6, 7}}},
  };
  for (const Case& c : cases) {
    CJADIDpgTxtFile file;
    file.SetFileName(Write(c.text));
    file.SetFileSampleRate(1e6);
    file.SetFileCenterFreq(2e9);
    file.SetLayout(c.layout);
    CJCArrayTD block;
    file.ReadData(block);
    EXPECT_EQ(Points(block), c.expected) << c.what;
    EXPECT_EQ(block.GetSampleRate(), 1e6) << c.what;
    EXPECT_EQ(block.GetCenterFreq(), 2e9) << c.what;
    // The file states no bandwidth; the reader takes 0.8 of the sample rate.
    EXPECT_EQ(block.GetBandwidth(), 0.8e6) << c.what;
    EXPECT_EQ(block.GetTimeOrigin(), 0.0) << c.what;
  }
}

TEST_F(CJADIDpgTxtFileTest, BandwidthIsFixedByTheRateOfTheFirstScan) {
  CJADIDpgTxtFile file;
  file.SetFileName(Write("1\n2\n"));
  file.SetFileSampleRate(1000.0);
  CJDataFileInfo info;
  // This call scans the file and fixes the bandwidth at 0.8 × 1000 = 800. The later rate change
  // reaches the block's sample rate, but the bandwidth stays at 800.
  file.GetFileInfo(info);
  EXPECT_EQ(info.numSamples, 1);
  EXPECT_EQ(info.bandwidthHz, 800.0);
  file.SetFileSampleRate(2000.0);
  CJCArrayTD block;
  file.ReadData(block);
  EXPECT_EQ(block.GetSampleRate(), 2000.0);
  EXPECT_EQ(block.GetBandwidth(), 800.0);
}

TEST_F(CJADIDpgTxtFileTest, Errors) {
  const std::string reader = "CJADIDpgTxtFile::";
  const auto read = [](const std::string& path, DpgLayout layout) {
    // The path and layout are captured by value because the returned function runs later, when the
    // parameters of this call no longer exist.
    return [path, layout] {
      CJADIDpgTxtFile file;
      file.SetFileName(path);
      file.SetFileSampleRate(1.0);
      file.SetLayout(layout);
      CJCArrayTD block;
      file.ReadData(block);
    };
  };
  // Trails list the innermost method first. A failure during the scan therefore names
  // ReadFileParams and then ReadData, while a failure in the second pass names ReadData alone.
  const ExpectedError cases[] = {
      {"one number", read(Write("5\n"), DpgLayout::Alternating), 0,
       "No valid data found in input file.", reader + "ReadFileParams\n" + reader + "ReadData\n"},
      // Four numbers make two samples, but the text line costs the second pair its partner.
      {"pair lost at the end", read(Write("1\nx\n2\n3\n4\n"), DpgLayout::Alternating), 0,
       "Error reading data from file.", reader + "ReadData\n"},
      {"missing file", read((folder_.Path() / "none.txt").string(), DpgLayout::Blocked), 0,
       "Error opening input file.", reader + "ReadFileParams\n" + reader + "ReadData\n"},
      {"no name", [] { CJADIDpgTxtFile().ReadFileParams(); }, 0,
       "Programming error: File name must be set before calling ReadFileParams().",
       reader + "ReadFileParams\n"},
      {"rate 0", [] { CJADIDpgTxtFile().SetFileSampleRate(0.0); }, 0,
       "Sample rate being set to an invalid value.", reader + "SetFileSampleRate\n"},
  };
  ExpectErrors(cases);
}

TEST_F(CJADIDpgTxtFileTest, DataManagerUsesTheSlotsRateCentreAndLayout) {
  const std::string path = Write("1\n-4\n2\n3\n");
  const std::string trail = "CJADIDpgTxtFile::SetFileSampleRate\nCJMultiDataMgr::GetIQFileInfo\n";
  struct Case {
    int txtFileType;
    bool normalize;
    std::vector<CJComplex> expected;
  };
  // Normalizing divides by the largest single component, not the largest magnitude: -4 becomes -1
  // and 2 becomes 0.5. Dividing by the magnitude of (-4, 3), which is 5, would give -0.8.
  const Case cases[] = {
      {INPUT_FILE_TYPE_DPG_ALT_TXT, false, {{1, -4}, {2, 3}}},
      {INPUT_FILE_TYPE_DPG_BLOCK_TXT, false, {{1, 2}, {-4, 3}}},
      {INPUT_FILE_TYPE_DPG_BLOCK_TXT, true, {{0.25f, 0.5f}, {-1, 0.75f}}},
  };
  for (const Case& c : cases) {
    CJMultiDataMgr mgr;
    mgr.SetTxtFileType(c.txtFileType, 0);
    mgr.SetIQFileName(path, 0);
    // A slot whose rate has not been set is refused. The same slot must work once the rate is
    // given, so the failed attempt may not leave it unusable.
    const CJError e = CatchCJError([&] { (void)mgr.GetIQFileInfo(0); });
    EXPECT_EQ(e.GetMessage(), "Sample rate being set to an invalid value.");
    EXPECT_EQ(e.GetCallStack(), trail);
    mgr.SetTxtSampleRate(5e3, 0);
    mgr.SetTxtCenterFreq(1e8, 0);
    mgr.SetNormalize(c.normalize);
    const CJDataFileInfo info = mgr.GetIQFileInfo(0);
    EXPECT_EQ(info.numSamples, 2);
    EXPECT_EQ(info.sampleRateHz, 5e3);
    EXPECT_EQ(info.centerFreqHz, 1e8);
    EXPECT_EQ(info.bandwidthHz, 4e3);
    CJFileDataRequest request;
    // These files are read whole: one sample is asked for, and both come back.
    request.sampleCount = 1;
    mgr.ReadFileData(request, 0);
    EXPECT_EQ(Points(request.Samples()), c.expected) << c.txtFileType << " " << c.normalize;
    EXPECT_EQ(request.samplesInFile, 2);
    EXPECT_EQ(request.Samples().GetSampleRate(), 5e3);
    EXPECT_EQ(request.Samples().GetCenterFreq(), 1e8);
    // The request's own rate and centre are not written for these files.
    EXPECT_EQ(request.sampleRateHz, 0.0);
  }
}

TEST_F(CJADIDpgTxtFileTest, ReadsTheSameUnderAGermanLocale) {
  const std::string path = Write("1.25\n-2.5e-3\n3,5\n4.75\n");
  const auto read = [&] {
    CJADIDpgTxtFile file;
    file.SetFileName(path);
    file.SetFileSampleRate(1.0);
    CJCArrayTD block;
    file.ReadData(block);
    return Points(block);
  };
  // The reference is read before the locale changes and checked against fixed values, so the later
  // comparison cannot pass with two equally wrong results. No layout is set, and the expected
  // pairs show that alternating is the default.
  const std::vector<CJComplex> inC = read();
  // "3,5" is 3 to the C library, never 3.5.
  EXPECT_EQ(inC, (std::vector<CJComplex>{{1.25f, -2.5e-3f}, {3, 4.75f}}));
  // With a decimal comma in force, locale-dependent parsing would stop at the point in "1.25" and
  // take "3,5" as 3.5.
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  EXPECT_EQ(read(), inC);
}

}  // namespace
