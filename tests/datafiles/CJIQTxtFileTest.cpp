/*
 * Checks the plain-text sample file in both directions: the exact bytes written, the header read
 * back, the message for each kind of bad header, and independence from the process locale. Tests
 * write through one CJIQTxtFile from a CJCArrayTD, or place hand-made text in the fixture's folder
 * and let ReadFileParams parse it. Nothing here reads samples back; the reading side is checked
 * through header values alone.
 */
#include "datafiles/CJIQTxtFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

class CJIQTxtFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    // The counter gives each call its own file name, so several inputs can be prepared first and
    // read later without overwriting one another.
    const auto path = folder_.Path() / ("capture" + std::to_string(files_++) + ".iqtxt");
    TempFolder::Write(path, text);
    return path.string();
  }
  TempFolder folder_;
  int files_ = 0;
};

TEST_F(CJIQTxtFileTest, WritesTheExactText) {
  const std::vector<CJComplex> points = {{0.5f, -0.25f}, {1.0f, 0.0f}, {-3.0e-7f, 12345.0f}};
  CJCArrayTD array;
  array.Set(points.data(), 3, 1.0e6, 0.0);
  array.SetCenterFreq(2.4e9);
  const auto path = folder_.Path() / "out.iqtxt";
  CJIQTxtFile file;
  file.SetFileName(path.string());
  file.WriteToFile(array);
  EXPECT_EQ(TempFolder::Read(path),
            "IQTxt v1\r\nNumSamples            3\r\nSampleRate 1000000.000\r\n"
            "CenterFreq 2400000000.000\r\n5.000000e-01 -2.500000e-01\r\n"
            "1.000000e+00 0.000000e+00\r\n-3.000000e-07 1.234500e+04\r\n");
}

TEST_F(CJIQTxtFileTest, ReadsBackWhatItWroteWithThreeDecimals) {
  const std::vector<CJComplex> points(4);
  CJCArrayTD array;
  // The rate is written with three decimals, so 1/3 becomes the text 0.333 and comes back as
  // exactly 0.333. The bandwidth is reported equal to that rate.
  array.Set(points.data(), 4, 1.0 / 3.0, 0.0);
  array.SetCenterFreq(-5.5);
  const auto path = (folder_.Path() / "back.iqtxt").string();
  CJIQTxtFile file;
  file.SetFileName(path);
  file.WriteToFile(array);
  CJDataFileInfo info;
  file.GetFileInfo(path, info);
  EXPECT_TRUE(file.IsHeaderRead());
  EXPECT_EQ(info.numSamples, 4);
  EXPECT_EQ(info.sampleRateHz, 0.333);
  EXPECT_EQ(info.bandwidthHz, 0.333);
  EXPECT_EQ(info.centerFreqHz, -5.5);
  EXPECT_TRUE(info.isFloatingPoint);
}

TEST_F(CJIQTxtFileTest, AcceptsLineFeedsAndATagAmongOtherWords) {
  const std::string path = Write("saved IQTxt v1 by hand\nNumSamples 7\nSampleRate 2e3\nCenterFreq 0\n");
  CJIQTxtFile file;
  file.ReadFileParams(path);
  EXPECT_EQ(file.GetNumSamples(), 7);
  EXPECT_EQ(file.GetSampleRate(), 2000.0);
}

TEST_F(CJIQTxtFileTest, RefusesBadHeaders) {
  CJIQTxtFile file;
  const std::string trail = "CJIQTxtFile::ReadFileParams\n";
  // Write runs while the table below is being built; the returned closure keeps its own copy of
  // the path and parses only when called.
  const auto read = [&](const std::string& text) {
    return [&file, path = Write(text)] { file.ReadFileParams(path); };
  };
  // Header lines are judged one at a time: "NumSamples x" fails on parsing although the lines
  // after it are absent. Range checks on count and rate have messages of their own.
  const ExpectedError cases[] = {
      {"empty", read(""), 0, "Error reading from IQTxt file. (Error reading first line.)", trail},
      {"tag", read("IQTxt v2\n"), 0,
       "File is not a correctly formatted IQTxt file. (First line should be \"IQTxt v1\".)", trail},
      {"short", read("IQTxt v1\n"), 0, "Error reading from IQTxt file. (Error reading header.)",
       trail},
      {"keys swapped", read("IQTxt v1\nSampleRate 1\nNumSamples 1\nCenterFreq 0\n"), 0,
       "Error reading from IQTxt file. (Error reading NumSamples.)", trail},
      {"count", read("IQTxt v1\nNumSamples x\n"), 0,
       "Error reading from IQTxt file. (Error parsing NumSamples.)", trail},
      {"rate", read("IQTxt v1\nNumSamples 1\nSampleRate ?\n"), 0,
       "Error reading from IQTxt file. (Error parsing SampleRate.)", trail},
      {"centre", read("IQTxt v1\nNumSamples 1\nSampleRate 1\nCentre 1\n"), 0,
       "Error reading from IQTxt file. (Error reading CenterFreq.)", trail},
      {"negative", read("IQTxt v1\nNumSamples -1\nSampleRate 1\nCenterFreq 0\n"), 0,
       "Invalid number of samples for an IQTxt file.", trail},
      {"zero rate", read("IQTxt v1\nNumSamples 1\nSampleRate 0\nCenterFreq 0\n"), 0,
       "Invalid sample rate for an IQTxt file.", trail},
      {"missing", [&] { file.ReadFileParams((folder_.Path() / "none.iqtxt").string()); }, 0,
       "Error opening IQTxt input file.", trail},
  };
  ExpectErrors(cases);
  EXPECT_FALSE(file.IsHeaderRead());
}

TEST_F(CJIQTxtFileTest, WritesAndReadsTheSameUnderAGermanLocale) {
  // The string returned by setlocale may be overwritten by the next call, so it is copied before
  // the locale changes.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  const std::vector<CJComplex> points = {{0.5f, -0.25f}};
  CJCArrayTD array;
  array.Set(points.data(), 1, 1.5e3, 0.0);
  const auto path = folder_.Path() / "de.iqtxt";
  CJIQTxtFile file;
  file.SetFileName(path.string());
  file.WriteToFile(array);
  file.ReadFileParams(path.string());
  // The locale is process-wide, so it is put back before the checks, leaving later tests
  // unaffected.
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(file.GetSampleRate(), 1.5e3);
  EXPECT_NE(TempFolder::Read(path).find("5.000000e-01 -2.500000e-01\r\n"), std::string::npos);
}

}  // namespace
