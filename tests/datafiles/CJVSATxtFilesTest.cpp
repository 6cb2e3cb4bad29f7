// The VSA text exports: Agilent's layout (CJAgilentVSATxtFile) and ADI's (CJADIVSATxtFile), read
// alone and through the data manager, and ADI's as written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "datafiles/CJADIVSATxtFile.h"
#include "datafiles/CJAgilentVSATxtFile.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/InputFileType.h"
#include "support/ErrorExpectations.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

// Gives each test a folder and writes capture texts into it.
class CJVSATxtFilesTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    // The counter gives each call its own path, so a table of cases can create all its files
    // before the first one is read.
    const auto path = folder_.Path() / ("capture" + std::to_string(files_++) + ".txt");
    TempFolder::Write(path, text);
    return path.string();
  }
  // Write() only makes names that begin with "capture", so this path has no file behind it.
  std::string Missing() const { return (folder_.Path() / "none.txt").string(); }
  TempFolder folder_;
  int files_ = 0;
};

// An Agilent export as the VSA writes it, with a narrower valid band than the rate.
constexpr char kAgilentText[] =
    "FileFormat\tW1\r\nXDelta\t2E-07\r\nInputCenter\t2.4E+09\r\nFreqValidMax\t2400001000\r\n"
    "FreqValidMin\t2399999000\r\nXStart\t-1E-03\r\nY\r\n"
    "0.5\t-0.25\r\n1.5e-1 2\r\n-3 4 trailing text\r\n";

// An ADI export: 30 MHz sampling inside a 20 MHz valid band, data after "Y".
constexpr char kADIText[] =
    "InputZoom\tTRUE\r\nInputCenter\t1000000000.0\r\nXDelta\t3.333333333E-08\r\nXDomain\t2\r\n"
    "XUnit\tSec\r\nFreqValidMax\t1010000000.0\r\nFreqValidMin\t990000000.0\r\n"
    "XStart\t-1.000000000E-03\r\nY\r\n5.000000e-01,-2.500000e-01\r\n1 , 2\r\n";

// Covers the route from header text to file information to block, including values that the two
// report differently.
TEST_F(CJVSATxtFilesTest, AgilentHeaderGivesRateCentreBandAndOrigin) {
  CJAgilentVSATxtFile file;
  file.SetFileName(Write(kAgilentText));
  CJDataFileInfo info;
  file.GetFileInfo(info);
  // Only the three lines after "Y" count. They show that a tab or a space may separate the values
  // and that text after the second value is ignored.
  EXPECT_EQ(info.numSamples, 3);
  // The rate is the inverse of XDelta: 1 / 2E-07 s = 5 MHz.
  EXPECT_DOUBLE_EQ(info.sampleRateHz, 5e6);
  EXPECT_DOUBLE_EQ(info.centerFreqHz, 2.4e9);
  // The information gives the rate as bandwidth and no origin; the block carries both.
  EXPECT_DOUBLE_EQ(info.bandwidthHz, 5e6);
  EXPECT_EQ(info.timeOriginSec, 0.0);
  EXPECT_TRUE(info.isFloatingPoint);
  CJCArrayTD block;
  file.ReadData(block);
  ASSERT_EQ(block.GetNumPoints(), 3);
  EXPECT_EQ(block.GetData()[0].re, 0.5f);
  EXPECT_EQ(block.GetData()[0].im, -0.25f);
  EXPECT_EQ(block.GetData()[1].re, 0.15f);
  EXPECT_EQ(block.GetData()[2].im, 4.0f);
  EXPECT_DOUBLE_EQ(block.GetSampleRate(), 5e6);
  // The origin is XStart with its sign turned: -1E-03 in the file becomes +1e-3 in the block.
  EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), 1e-3);
  EXPECT_DOUBLE_EQ(block.GetCenterFreq(), 2.4e9);
  // The block's bandwidth is FreqValidMax - FreqValidMin, 2400001000 - 2399999000 = 2000 Hz, far
  // below the rate that the file information gives.
  EXPECT_DOUBLE_EQ(block.GetBandwidth(), 2000.0);
}

TEST_F(CJVSATxtFilesTest, AgilentDataLinesAndHeaderScanEdges) {
  struct Case {
    const char* what;
    std::string text;
    std::int64_t samples;
  };
  // In the long line, "1 2" and 124 spaces make 127 characters, which fill a 128-byte buffer with
  // its terminator. "3 4" thus starts the next piece and counts as a second sample.
  const Case cases[] = {
      // Commas do not separate the two values of a data line.
      {"comma line", "XDelta 1e-6\n0.5,0.25\n1 2\n", 1},
      // A header line that holds two numbers is a sample, also when keys follow it.
      {"numbers in the header", "XDelta 1e-6\n7 8\nInputCenter 5\n1 2\n", 2},
      // A line longer than the tools' 128-byte buffer counts as pieces: here two data lines.
      {"long line", "XDelta 1e-6\n1 2" + std::string(124, ' ') + "3 4\n", 2},
      {"no data", "XDelta 1e-6\nY\n", 0},
  };
  for (const Case& c : cases) {
    CJAgilentVSATxtFile file;
    file.SetFileName(Write(c.text));
    // ReadHeader() already counts the data lines. Finding none is no error at this stage;
    // ReadData() refuses such a file later.
    file.ReadHeader();
    EXPECT_EQ(file.Header().numSamples, c.samples) << c.what;
  }
}

TEST_F(CJVSATxtFilesTest, AgilentErrors) {
  const std::string reader = "CJAgilentVSATxtFile::";
  // Returns the action instead of running it. The path is captured by value because the string
  // from Write() is gone by the time the table is run.
  const auto readAll = [](const std::string& path) {
    return [path] {
      CJAgilentVSATxtFile file;
      file.SetFileName(path);
      CJDataFileInfo info;
      // GetFileInfo() reads the header itself, so header errors carry both names in their trail
      // and ReadData() may follow directly.
      file.GetFileInfo(info);
      CJCArrayTD block;
      file.ReadData(block);
    };
  };
  // XDelta 0 passes the header step and is refused only in ReadData(), when a rate is needed.
  const ExpectedError cases[] = {
      // A two-number line ends the header scan before XDelta.
      {"data before XDelta", readAll(Write("0 0\nXDelta 1e-6\n1 2\n")), 0,
       "The parameter \"XDelta\" was not found in the Agilent txt file.",
       reader + "ReadHeader\n" + reader + "GetFileInfo\n"},
      {"no data lines", readAll(Write("XDelta 1e-6\nY\n")), 0,
       "No valid data found in Agilent txt file.", reader + "ReadData\n"},
      {"XDelta 0", readAll(Write("XDelta 0\n1 2\n")), 0, "Invalid sample rate.",
       reader + "ReadData\n"},
      {"missing file", readAll(Missing()), 0, "Error opening Agilent txt file.",
       reader + "ReadHeader\n" + reader + "GetFileInfo\n"},
      {"read before header",
       [path = Write("XDelta 1\n1 2\n")] {
         // Only the name is set here. The file is valid, so the missing ReadHeader() is the sole
         // cause of the error.
         CJAgilentVSATxtFile file;
         file.SetFileName(path);
         CJCArrayTD block;
         file.ReadData(block);
       },
       0,
       "Programming error: ReadHeader() must be called before calling ReadData() for Agilent txt "
       "files.",
       reader + "ReadData\n"},
  };
  ExpectErrors(cases);
}

TEST_F(CJVSATxtFilesTest, ADIHeaderBandAndOrigin) {
  CJADIVSATxtFile file;
  file.SetFileName(Write(kADIText));
  CJDataFileInfo info;
  file.GetFileInfo(info);
  EXPECT_EQ(info.numSamples, 2);
  // XDelta has ten digits, and 1 / 3.333333333E-08 is about 30000000.003 Hz, hence the tolerance
  // instead of an exact comparison.
  EXPECT_NEAR(info.sampleRateHz, 30e6, 1e-1);
  EXPECT_NEAR(info.bandwidthHz, 30e6, 1e-1);
  CJCArrayTD block;
  file.ReadData(block);
  ASSERT_EQ(block.GetNumPoints(), 2);
  EXPECT_EQ(block.GetData()[0].im, -0.25f);
  EXPECT_EQ(block.GetData()[1].re, 1.0f);
  // This sample comes from "1 , 2", so spaces around the comma are accepted.
  EXPECT_EQ(block.GetData()[1].im, 2.0f);
  // The valid band, 1010 MHz - 990 MHz = 20 MHz, goes to the block, while the file information
  // reported the 30 MHz rate as bandwidth.
  EXPECT_DOUBLE_EQ(block.GetBandwidth(), 20e6);
  EXPECT_DOUBLE_EQ(block.GetCenterFreq(), 1e9);
  EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), 1e-3);
}

TEST_F(CJVSATxtFilesTest, ADIScalesSixteenBitCodesOnlyAboveTen) {
  struct Case {
    const char* data;
    float scale;
  };
  // A 2047 in the first line scales the whole file, so the 1 in the second line becomes 1/32767.
  // Values of exactly 10 and -10 do not trigger the scaling.
  const Case cases[] = {{"2047,-5\n1,1\n", 1.0f / 32767.0f}, {"10,-10\n1,1\n", 1.0f}};
  for (const Case& c : cases) {
    CJADIVSATxtFile file;
    file.SetFileName(Write(std::string("XDelta\t1e-6\n") + c.data));
    file.ReadHeader();
    CJCArrayTD block;
    file.ReadData(block);
    ASSERT_EQ(block.GetNumPoints(), 2);
    // The second sample is the one checked, because its own value is small and changes only if the
    // scale applies to the whole file.
    EXPECT_FLOAT_EQ(block.GetData()[1].re, c.scale) << c.data;
  }
}

TEST_F(CJVSATxtFilesTest, ADIErrors) {
  const std::string reader = "CJADIVSATxtFile::";
  // Calls ReadHeader() directly, not through GetFileInfo(), so a header error has a single name in
  // its trail.
  const auto readAll = [](const std::string& path) {
    return [path] {
      CJADIVSATxtFile file;
      file.SetFileName(path);
      file.ReadHeader();
      CJCArrayTD block;
      file.ReadData(block);
    };
  };
  const ExpectedError cases[] = {
      {"no XDelta", readAll(Write("InputCenter\t1\nY\n1,2\n")), 0,
       "The parameter \"XDelta\" was not found in the ADI VSA txt file.", reader + "ReadHeader\n"},
      {"no data", readAll(Write("XDelta\t1\nY\n")), 0, "No valid data found in ADI VSA txt file.",
       reader + "ReadData\n"},
      {"missing file", readAll(Missing()), 0, "Error opening ADI txt file.",
       reader + "ReadHeader\n"},
      {"write without name",
       [] {
         CJCArrayTD block(1);
         // A usable rate leaves the missing file name as the only thing to refuse.
         block.SetSampleRate(1.0);
         CJADIVSATxtFile().WriteToFile(block);
       },
       0, "Programming error: file name must be set before calling WriteToFile().",
       reader + "WriteToFile\n"},
  };
  ExpectErrors(cases);
}

// The header as the Part's printf formats put it, for the values of block.
std::string ExpectedADIHeader(const CJCArrayTD& block) {
  // Without a bandwidth in the block, the valid band in the header spans the full sample rate
  // around the centre.
  const double width = block.GetBandwidth() > 0.0 ? block.GetBandwidth() : block.GetSampleRate();
  char text[512];
  char start[64] = "0.0";
  // The file holds the origin with its sign turned. An origin of zero is written as plain "0.0";
  // negating it and using the exponent format would give "-0.000000000E+00".
  if (block.GetTimeOrigin() != 0.0) std::snprintf(start, sizeof start, "%.9lE", -block.GetTimeOrigin());
  std::snprintf(text, sizeof text,
                "InputZoom\tTRUE\r\nInputCenter\t%.1lf\r\nXDelta\t%.9lE\r\nXDomain\t2\r\n"
                "XUnit\tSec\r\nFreqValidMax\t%.1lf\r\nFreqValidMin\t%.1lf\r\nXStart\t%s\r\nY\r\n",
                block.GetCenterFreq(), 1.0 / block.GetSampleRate(), block.GetCenterFreq() + width / 2,
                block.GetCenterFreq() - width / 2, start);
  return text;
}

TEST_F(CJVSATxtFilesTest, ADIWriterWritesTheLayoutExactlyAndReadsBack) {
  // The last point has a very small and a very large part, to exercise the exponent format at both
  // ends.
  const std::vector<CJComplex> points = {{0.5f, -0.25f}, {1.0f, 0.0f}, {-3.1415927e-5f, 6.02e23f}};
  CJCArrayTD block;
  block.Set(points.data(), 3, 30.72e6, 1e-3);
  block.SetCenterFreq(2.4e9);
  block.SetBandwidth(20e6);
  // This block gets no bandwidth and has a negative centre, so the band edges must come from the
  // rate: -5.5 + 500000 = 499994.5 and -5.5 - 500000 = -500005.5.
  CJCArrayTD noBand;
  noBand.Set(points.data(), 2, 1e6, 0.0);
  noBand.SetCenterFreq(-5.5);

  const std::string path = (folder_.Path() / "out.txt").string();
  // Both blocks go to the same path. The second has fewer points, so an exact match also shows
  // that nothing of the longer first file remains.
  for (const CJCArrayTD* written : {&block, &noBand}) {
    CJADIVSATxtFile file;
    file.SetFileName(path);
    file.WriteToFile(*written);
    std::string expected = ExpectedADIHeader(*written);
    for (const CJComplex& p : written->GetSpan()) {
      char line[64];
      std::snprintf(line, sizeof line, "%e,%e\r\n", static_cast<double>(p.re), static_cast<double>(p.im));
      expected += line;
    }
    EXPECT_EQ(TempFolder::Read(path), expected);
  }
  // The file now holds noBand, the last block written. The literal text checks the layout without
  // relying on ExpectedADIHeader().
  EXPECT_EQ(TempFolder::Read(path),
            "InputZoom\tTRUE\r\nInputCenter\t-5.5\r\nXDelta\t1.000000000E-06\r\nXDomain\t2\r\n"
            "XUnit\tSec\r\nFreqValidMax\t499994.5\r\nFreqValidMin\t-500005.5\r\nXStart\t0.0\r\nY\r\n"
            "5.000000e-01,-2.500000e-01\r\n1.000000e+00,0.000000e+00\r\n");

  CJADIVSATxtFile file;
  file.SetFileName(path);
  // The same object writes the file and then reads it back; the name is set once.
  file.WriteToFile(block);
  EXPECT_NE(TempFolder::Read(path).find("XStart\t-1.000000000E-03\r\n"), std::string::npos);
  file.ReadHeader();
  CJCArrayTD back;
  file.ReadData(back);
  ASSERT_EQ(back.GetNumPoints(), 3);
  // Values beyond 10 make the reader scale the whole file by 1/32767.
  EXPECT_FLOAT_EQ(back.GetData()[2].im, 6.02e23f / 32767.0f);
  // XDelta is written as 3.255208333E-08, and rounding it to ten digits shifts the rate by about
  // 0.003 Hz.
  EXPECT_NEAR(back.GetSampleRate(), 30.72e6, 1.0);
  EXPECT_DOUBLE_EQ(back.GetTimeOrigin(), 1e-3);
  EXPECT_DOUBLE_EQ(back.GetCenterFreq(), 2.4e9);
  // The band survives as the difference of the written edges, 2410000000.0 - 2390000000.0.
  EXPECT_DOUBLE_EQ(back.GetBandwidth(), 20e6);
}

TEST_F(CJVSATxtFilesTest, ADIWriterRefusesARateOfZeroAndKeepsTheOldFile) {
  const std::string path = Write("old");
  // No rate is set on this block. The writer has to notice that before it opens the file, or the
  // old contents would already be lost.
  CJCArrayTD block(2);
  CJADIVSATxtFile file;
  file.SetFileName(path);
  const CJError e = CatchCJError([&] { file.WriteToFile(block); });
  EXPECT_EQ(e.GetMessage(), "Invalid sample rate.");
  EXPECT_EQ(TempFolder::Read(path), "old");
}

TEST_F(CJVSATxtFilesTest, DataManagerReadsTheWholeFileWithTheTypesTimeUnit) {
  struct Case {
    const char* what;
    std::string text;
    int txtFileType;
    double rateHz;
  };
  // The type selects the unit of XDelta. The same 1.0E-6 means 1 MHz when taken as seconds, but
  // 1e-12 s and so 1e12 Hz when taken as microseconds.
  const Case cases[] = {
      {"ADI seconds", "XDelta\t1.0E-6\nY\n1,2\n3,4\n5,6\n", INPUT_FILE_TYPE_ADRV9009_VSA_TXT, 1e6},
      {"ADI microseconds, same file", "XDelta\t1.0E-6\nY\n1,2\n3,4\n5,6\n",
       INPUT_FILE_TYPE_ADRV9026_VSA_TXT, 1e12},
      {"ADI microseconds", "XDelta\t1.0\nY\n1,2\n3,4\n5,6\n", INPUT_FILE_TYPE_ADRV9026_VSA_TXT, 1e6},
      {"Agilent", "XDelta 1.0E-6\nInputCenter 7\n1 2\n3 4\n5 6\n", INPUT_FILE_TYPE_AGILENT_VSA_TXT,
       1e6},
  };
  for (const Case& c : cases) {
    CJMultiDataMgr mgr;
    mgr.SetTxtFileType(c.txtFileType, 0);
    mgr.SetIQFileName(Write(c.text), 0);
    const CJDataFileInfo info = mgr.GetIQFileInfo(0);
    EXPECT_EQ(info.numSamples, 3) << c.what;
    EXPECT_DOUBLE_EQ(info.sampleRateHz, c.rateHz) << c.what;
    CJFileDataRequest request;
    // Asks for one sample from index 1, so that the three samples checked below prove the window
    // is not applied to these text files.
    request.startSample = 1;
    request.sampleCount = 1;
    mgr.ReadFileData(request, 0);
    // No block reads: every read is the whole file.
    ASSERT_EQ(request.Samples().GetNumPoints(), 3) << c.what;
    // The last value of the file, at an index that a one-sample read would not have.
    EXPECT_EQ(request.Samples().GetData()[2].im, 6.0f) << c.what;
    EXPECT_EQ(request.samplesInFile, 3) << c.what;
    EXPECT_DOUBLE_EQ(request.sampleRateHz, c.rateHz) << c.what;
    EXPECT_DOUBLE_EQ(request.centerFreqHz, info.centerFreqHz) << c.what;
  }
}

TEST_F(CJVSATxtFilesTest, ReadAndWriteTheSameUnderAGermanLocale) {
  const std::vector<CJComplex> points = {{0.5f, -0.25f}, {1.5e-3f, 2.0f}};
  CJCArrayTD block;
  block.Set(points.data(), 2, 2.5e6, 1.5e-3);
  block.SetCenterFreq(1.5e9);
  // Writes one file and reads two, then returns sample values, rates, an origin and a bandwidth,
  // so one comparison covers the number parsing of both readers.
  const auto run = [&](const std::string& outPath) {
    CJADIVSATxtFile writer;
    writer.SetFileName(outPath);
    writer.WriteToFile(block);
    CJAgilentVSATxtFile agilent;
    agilent.SetFileName(Write(kAgilentText));
    CJADIVSATxtFile adi;
    adi.SetFileName(Write(kADIText));
    CJCArrayTD a;
    CJCArrayTD b;
    agilent.ReadHeader();
    agilent.ReadData(a);
    adi.ReadHeader();
    adi.ReadData(b);
    return std::vector<double>{a.GetData()[1].re, a.GetSampleRate(), a.GetTimeOrigin(),
                               b.GetData()[0].im, b.GetSampleRate(), b.GetBandwidth()};
  };
  const std::string cPath = (folder_.Path() / "c.txt").string();
  const std::string dePath = (folder_.Path() / "de.txt").string();
  // The reference run comes before the locale is changed.
  const std::vector<double> inC = run(cPath);
  std::vector<double> inGerman;
  {
    // A German locale uses a comma as decimal sign, which would spoil both the parsing of "0.5"
    // and the comma-separated ADI lines if the locale were followed. The inner scope limits it to
    // this one run.
    const ScopedLocale german("de_DE.UTF-8");
    // GTEST_SKIP() leaves the test at once, so the comparisons below are not reached with an empty
    // result.
    if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    inGerman = run(dePath);
  }
  // Exact equality is intended: the same text must give the same bits in both runs.
  EXPECT_EQ(inGerman, inC);
  EXPECT_EQ(TempFolder::Read(dePath), TempFolder::Read(cPath));
}

}  // namespace
