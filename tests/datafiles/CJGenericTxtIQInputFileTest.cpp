#include "datafiles/CJGenericTxtIQInputFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJGenericTxtSlotReader.h"
#include "datafiles/InputFileType.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Writes text files for the tests into a folder that belongs to one test.
class CJGenericTxtIQInputFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    // The counter gives every file a name of its own, data0.csv, data1.csv and so on. The table of
    // refusals writes all its files before the first one is read, so a fixed name would leave only
    // the last text.
    const auto path = folder_.Path() / ("data" + std::to_string(files_++) + ".csv");
    TempFolder::Write(path, text);
    return path.string();
  }
  // "Time,I,Q" then n lines "t,i,-i" with i the line's sample number, t = i / 1000.
  std::string CsvWithHeader(int n) {
    std::string text = "Time,I,Q\r\n";
    for (int i = 0; i < n; ++i) {
      // std::to_string writes a double with six decimals, which is enough for steps of 0.001:
      // sample 5 gives "0.005000,5,-5".
      text += std::to_string(i * 1e-3) + "," + std::to_string(i) + "," + std::to_string(-i) + "\r\n";
    }
    return Write(text);
  }
  TempFolder folder_;
  int files_ = 0;
};

TEST_F(CJGenericTxtIQInputFileTest, ReadsACsvWithAHeaderBlockAfterBlock) {
  CJGenericTxtIQInputFile file;
  file.SetFileName(CsvWithHeader(1000));
  file.SetLineFormat(GENERIC_TXT_FORMAT_TIQ);
  CJDataFileInfo info;
  file.GetFileInfo(info);
  EXPECT_EQ(info.numSamples, 1000);
  EXPECT_NEAR(info.sampleRateHz, 1000.0, 1e-6);
  CJCArrayTD block;
  // Consecutive blocks, then jumps back and forth with consecutive blocks after them, all from the
  // right lines.
  for (const std::int64_t start : {0, 10, 20, 30, 990, 5, 15, 3, 500, 510, 0}) {
    // With a rate of 0.0 the time origin comes from the rate found in the file: start 990 gives
    // 0.99 s. The 7.0 is handed on as the center frequency.
    file.ReadData(true, start, 10, 0.0, 7.0, block);
    ASSERT_EQ(block.GetNumPoints(), 10) << start;
    for (int k = 0; k < 10; ++k) {
      const float expected = start + k < 1000 ? static_cast<float>(start + k) : 0.0f;
      EXPECT_EQ(block.GetData()[k].re, expected) << start << " " << k;
      EXPECT_EQ(block.GetData()[k].im, -expected) << start << " " << k;
    }
    EXPECT_NEAR(block.GetTimeOrigin(), static_cast<double>(start) / 1000.0, 1e-9);
    EXPECT_EQ(block.GetCenterFreq(), 7.0);
  }
  // With false as the first argument the start and count are ignored and the whole file is read.
  file.ReadData(false, 0, 0, 0.0, 0.0, block);
  EXPECT_EQ(block.GetNumPoints(), 1000);
  EXPECT_EQ(block.GetData()[999].re, 999.0f);
}

TEST_F(CJGenericTxtIQInputFileTest, PadsWithZerosOutsideTheFileAndRefusesFarStarts) {
  CJGenericTxtIQInputFile file;
  file.SetFileName(Write("1 2\n3 4\n5 6\n"));
  file.SetLineFormat(GENERIC_TXT_FORMAT_IQ);
  CJCArrayTD block;
  // Start -2 with 4 samples gives two zeros and then the lines "1 2" and "3 4". At the given rate
  // of 1000 the block begins at -2 / 1000 = -0.002 s.
  file.ReadData(true, -2, 4, 1000.0, 0.0, block);
  ASSERT_EQ(block.GetNumPoints(), 4);
  EXPECT_EQ(block.GetData()[1].re, 0.0f);
  EXPECT_EQ(block.GetData()[2].re, 1.0f);
  EXPECT_EQ(block.GetData()[3].im, 4.0f);
  EXPECT_NEAR(block.GetTimeOrigin(), -0.002, 1e-12);
  // A start past the three samples is no error as long as it stays within the accepted range; the
  // time origin still follows it.
  file.ReadData(true, 200, 2, 1000.0, 0.0, block);
  EXPECT_NEAR(block.GetTimeOrigin(), 0.2, 1e-12);
  // Without a given rate the block starts at 0.
  file.ReadData(true, 1, 2, 0.0, 0.0, block);
  EXPECT_EQ(block.GetTimeOrigin(), 0.0);
  EXPECT_EQ(block.GetData()[0].re, 3.0f);
  // 2^32 does not fit in 32 bits and would turn into 0 if it were cut to that width, so the
  // refusal has to come before any such narrowing.
  const CJError e = CatchCJError([&] { file.ReadData(true, 1LL << 32, 2, 1.0, 0.0, block); });
  EXPECT_EQ(e.GetMessage(), "The start sample is outside the range of text files.");
}

// The lines separate their values by spaces, a tab, and commas with spaces, and the empty last
// line is not counted. Three times from 0.0 to 1.0 make two steps of 0.5 s, hence a rate of 2.
TEST_F(CJGenericTxtIQInputFileTest, FindsTheRateFromTheTimeColumn) {
  CJGenericTxtIQInputFile file;
  file.SetFileName(Write("0.0 1 1\n0.5\t2 2\n1.0, 3, 3\n\n"));
  file.SetLineFormat(GENERIC_TXT_FORMAT_TIQ);
  file.ReadFileParams();
  EXPECT_EQ(file.GetFoundSampleRate(), 2.0);
  EXPECT_EQ(file.GetNumSamples(), 3);
}

TEST_F(CJGenericTxtIQInputFileTest, RefusesFilesWithoutUsableSamples) {
  const std::string trail = "CJGenericTxtIQInputFile::ReadFileParams\n";
  CJGenericTxtIQInputFile file;
  // The file is written when the table is built, because path is initialised as the inner lambda
  // is created; the scan runs only when that lambda is called. All cases share one reader, so each
  // sets both name and format again.
  const auto scan = [&](const std::string& text, int format) {
    return [&file, format, path = Write(text)] {
      file.SetFileName(path);
      file.SetLineFormat(format);
      file.ReadFileParams();
    };
  };
  const ExpectedError cases[] = {
      {"one line", scan("0.5 1 2\n", GENERIC_TXT_FORMAT_TIQ), 0,
       "Invalid time values in input file.", trail},
      {"decreasing", scan("1 1 2\n0.5 1 2\n0 1 1\n", GENERIC_TXT_FORMAT_TIQ), 0,
       "Invalid time values in input file.", trail},
      {"text only", scan("a b\nc d\n", GENERIC_TXT_FORMAT_IQ), 0,
       "No valid data found in input file.", trail},
      {"no format", scan("1 2\n", 4), 0,
       "Programming error: Data format be set before calling ReadFileParams().", trail},
      {"missing", [&] {
         file.SetFileName((folder_.Path() / "none.txt").string());
         file.SetLineFormat(GENERIC_TXT_FORMAT_IQ);
         file.ReadFileParams();
       }, 0, "Error opening input file.", trail},
  };
  ExpectErrors(cases);
}

// The text has no time column, so rate and center frequency can come only from the slot. Start 1
// with one sample picks the line "3,4", while samplesInFile still reports the 2 samples of the
// whole file.
TEST_F(CJGenericTxtIQInputFileTest, SlotReaderUsesTheSlotsTextSettings) {
  const std::string name = Write("1,2\n3,4\n");
  CJGenericTxtSlotReader reader;
  reader.SetFileName(name);
  const CJSlotContext slot{name, INPUT_FILE_TYPE_GENERIC_IQ_TXT, 500.0, 9.0};
  CJDataFileInfo info;
  reader.GetFileInfo(slot, info);
  EXPECT_EQ(info.numSamples, 2);
  EXPECT_EQ(info.sampleRateHz, 500.0);
  EXPECT_EQ(info.centerFreqHz, 9.0);
  CJFileDataRequest request;
  request.startSample = 1;
  request.sampleCount = 1;
  reader.ReadFileData(slot, request);
  EXPECT_EQ(request.samplesInFile, 2);
  EXPECT_EQ(request.sampleRateHz, 500.0);
  EXPECT_EQ(request.Samples().GetData()[0].im, 4.0f);
}

// German number format has a decimal comma, so a parser that follows the locale would stop at the
// point and read 0.25 as 0. The line "0.0;x" yields no sample; the two others are 0.25 s apart,
// which gives the rate 4.
TEST_F(CJGenericTxtIQInputFileTest, ReadsTheSameUnderAGermanLocale) {
  const std::string name = Write("0.0;x\n0.0 1.5 -2.5\n0.25 3.5 4.5\n");
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  CJGenericTxtIQInputFile file;
  file.SetFileName(name);
  file.SetLineFormat(GENERIC_TXT_FORMAT_TIQ);
  CJCArrayTD block;
  file.ReadData(false, 0, 0, 0.0, 0.0, block);
  // The locale belongs to the whole process. It is put back before the checks, since a failed
  // ASSERT_EQ leaves the test at once and would skip a later restore.
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(file.GetFoundSampleRate(), 4.0);
  ASSERT_EQ(block.GetNumPoints(), 2);
  EXPECT_EQ(block.GetData()[0].re, 1.5f);
  EXPECT_EQ(block.GetData()[1].im, 4.5f);
}

}  // namespace
