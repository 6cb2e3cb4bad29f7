#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "datafiles/CJAgilentBinFile.h"
#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CJReadXdatFile.h"
#include "datafiles/CJSIQFile.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps newline translation from altering sample bytes that happen to equal a line
  // feed.
  std::ofstream(path, std::ios::binary) << text;
}

// Sample k is (k, -k) as little-endian 16-bit pairs, after the text prefix.
void WriteSamples(const std::filesystem::path& path, int count, const std::string& prefix = "") {
  std::string bytes = prefix;
  for (int k = 0; k < count; ++k) {
    for (const int v : {k, -k}) {
      // Going through the unsigned type makes the shift and mask work on the two's complement
      // bits. Sample 1 is written as 01 00 ff ff, four bytes in all.
      const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
      bytes.push_back(static_cast<char>(bits & 0xff));
      bytes.push_back(static_cast<char>(bits >> 8));
    }
  }
  WriteText(path, bytes);
}

const char kSiqHeader[] =
    "RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate:1000\nDataScale:0.5\n"
    "CenterFrequency:2.4e9\nAcqBandwidth:800\n"
    "TimeRefWallTime:2023-04-07T13:05:09.250000000-07:00\n";
// The negative YScale still gives a scale of +0.5, because the number is read from its first digit
// on. XDelta is the sample spacing, so 1e-3 means 1000 Hz.
const char kAgilentHeader[] =
    "XDelta: 1e-3\nYScale: -0.5\nInputCenter: 2.4e9\nFreqValidMin: -400\nFreqValidMax: 400\n";
// The scale factor is 0.5 / 65536, since the reader multiplies it by 65536. The empty span leaves
// the acquisition bandwidth as the only bandwidth given.
const char kXdatHeader[] =
    "<x sample_rate=\"1000\" scale_factor=\"7.62939453125e-06\" samples=\"1000\" "
    "center_frequency=\"2.4 GHz\" span=\"\" acquisition_bandwidth=\"40e6\" "
    "time_calibration=\"2023:97:13:05:09.25\"/>\n";
const char kWvhHeader[] = "{TYPE:RAW16LE}{CLOCK:1000}{FREQUENCY:2.4e9}\n";
// The samples begin directly after the '#', so this text is passed to WriteSamples as the prefix
// and not written to a file of its own.
const char kWvHeader[] = "{TYPE: SMU-WV,0}{CLOCK:1000}{FREQUENCY:2.4e9}{SAMPLES:1000}{WAVEFORM-4001:#";

// One capture of 1,000 samples (k, -k) × scale at 1 kHz in each of the formats.
struct Format {
  const char* name;
  const char* header;
  const char* headerName;  // null: the header stands in front of the samples
  const char* dataName;
  // Expected factor from the stored integer to the value in the block.
  float scale;
};
const Format kFormats[] = {
    {"SIQ", kSiqHeader, "cap.siqh", "cap.siqd", 0.5f},
    {"Agilent", kAgilentHeader, "cap.bin.txt", "cap.bin", 0.5f},
    {"Xdat", kXdatHeader, "cap.xhdr", "cap.xdat", 0.5f},
    {"RSPair", kWvhHeader, "cap.wvh", "cap.wvd", 1.0f / 32767.0f},
    {"RSWaveform", kWvHeader, nullptr, "cap.wv", 1.0f / 32767.0f},
};

class CaptureWindowTest : public ::testing::TestWithParam<Format> {};

// A request may start before sample 0 or run past the end. The block keeps the requested length
// and start time, and positions without a sample in the file hold zero.
TEST_P(CaptureWindowTest, BlocksAreTheWindowPaddedWithZeros) {
  const Format& f = GetParam();
  TempFolder folder;
  if (f.headerName != nullptr) WriteText(folder.Path() / f.headerName, f.header);
  WriteSamples(folder.Path() / f.dataName, 1000, f.headerName != nullptr ? "" : f.header);
  CJMultiDataMgr mgr;
  mgr.SetIQFileName((folder.Path() / f.dataName).string(), 0);
  const CJDataFileInfo info = mgr.GetIQFileInfo(0);
  ASSERT_EQ(info.numSamples, 1000);
  EXPECT_DOUBLE_EQ(info.sampleRateHz, 1000.0);
  EXPECT_DOUBLE_EQ(info.centerFreqHz, 2.4e9);
  EXPECT_FALSE(info.isFloatingPoint);

  struct Case {
    // The start may be negative. Leading counts the zeros before the first file sample, and read
    // counts the file samples in the block; whatever remains up to count is trailing zeros.
    std::int64_t start;
    int count;
    int leading;
    int firstSample;
    int read;
  };
  // The first window covers samples -300 to 199, giving 300 zeros and then samples 0 to 199. The
  // third ends at -101 and the fourth starts at 2000, so both are all zeros. The last one covers
  // the whole file with two zeros at either end.
  const Case cases[] = {
      {-300, 500, 300, 0, 200}, {900, 500, 0, 900, 100}, {-600, 500, 500, 0, 0},
      {2000, 100, 0, 0, 0},     {10, 5, 0, 10, 5},       {-2, 1004, 2, 0, 1000},
  };
  mgr.OpenDataFile(0);
  for (const Case& c : cases) {
    CJFileDataRequest request;
    request.startSample = c.start;
    request.sampleCount = c.count;
    mgr.ReadFileData(request, 0);
    const CJCArrayTD& block = request.Samples();
    ASSERT_EQ(block.GetNumPoints(), c.count) << f.name << " " << c.start;
    EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), static_cast<double>(c.start) / 1000.0) << f.name;
    EXPECT_DOUBLE_EQ(block.GetCenterFreq(), 2.4e9);
    for (int i = 0; i < c.count; ++i) {
      const bool inFile = i >= c.leading && i < c.leading + c.read;
      // For the window starting at -300, position 300 maps to sample 0 and position 499 to sample
      // 199.
      const float k = inFile ? static_cast<float>(c.firstSample + i - c.leading) : 0.0f;
      ASSERT_FLOAT_EQ(block.GetData()[i].re, f.scale * k) << f.name << " " << c.start << " " << i;
      ASSERT_FLOAT_EQ(block.GetData()[i].im, -f.scale * k) << f.name << " " << c.start << " " << i;
    }
  }
  mgr.CloseDataFile(0);
}

// The format name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllFormats, CaptureWindowTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureStreamingTest, DataFileHeldBetweenBlocksAndReopenedAfterAClose) {
  // The data file is replaced (a new file renamed over its name) after the first block: a reader
  // that holds its file open keeps reading the old samples (k, -k) until it is closed, then the
  // new zeros. The Agilent pair opens the file for every read and sees the new one at once.
  struct Case {
    const Format& format;
    bool heldOpen;
  };
  const Case cases[] = {{kFormats[0], true}, {kFormats[1], false}, {kFormats[2], true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.name);
    TempFolder folder;
    const auto dataPath = folder.Path() / c.format.dataName;
    WriteText(folder.Path() / c.format.headerName, c.format.header);
    WriteSamples(dataPath, 1000);
    CJMultiDataMgr mgr;
    mgr.SetIQFileName(dataPath.string(), 0);
    ASSERT_EQ(mgr.GetIQFileInfo(0).numSamples, 1000);
    // Dividing by the scale turns the first value back into its sample number, so an old file
    // answers with the start position and the replacement with 0.
    const auto firstValue = [&](std::int64_t start) {
      CJFileDataRequest request;
      request.startSample = start;
      request.sampleCount = 10;
      mgr.ReadFileData(request, 0);
      return request.Samples().GetData()[0].re / c.format.scale;
    };
    mgr.OpenDataFile(0);
    EXPECT_FLOAT_EQ(firstValue(100), 100.0f);
    const auto replacement = folder.Path() / "replacement";
    // The replacement has the same 4,000 bytes, so the sample count read earlier still holds and
    // no read fails for lack of data.
    WriteText(replacement, std::string(4 * 1000, '\0'));
    // Renaming puts a new file under the name and leaves the old one intact for a reader that
    // still has it open. Overwriting the file in place would change the samples under that reader
    // too.
    std::filesystem::rename(replacement, dataPath);
    EXPECT_FLOAT_EQ(firstValue(200), c.heldOpen ? 200.0f : 0.0f) << "the next block";
    EXPECT_FLOAT_EQ(firstValue(300), c.heldOpen ? 300.0f : 0.0f) << "the block after it";
    mgr.CloseDataFile(0);
    // No OpenDataFile call comes before this read, so reading must also work when the file was not
    // opened in advance.
    EXPECT_FLOAT_EQ(firstValue(400), 0.0f) << "after the close the file is opened anew";
  }
}

TEST(CaptureStreamingTest, DataFileShorterThanItsCountGivesTheReadError) {
  // The sample count is taken from the data file when the information is read; a file cut short
  // afterwards must fail the block read with the format's message, not give a short block.
  struct Case {
    const Format& format;
    const char* message;
    const char* trail;
  };
  const Case cases[] = {
      {kFormats[0], "Error reading data from SIQ data file.",
       "CJSIQFile::ReadData\nCJMultiDataMgr::ReadFileData\n"},
      {kFormats[1], "Error reading data from Agilent bin data file.",
       "CJAgilentBinFile::ReadData\nCJMultiDataMgr::ReadFileData\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.name);
    TempFolder folder;
    const auto dataPath = folder.Path() / c.format.dataName;
    WriteText(folder.Path() / c.format.headerName, c.format.header);
    WriteSamples(dataPath, 1000);
    CJMultiDataMgr mgr;
    mgr.SetIQFileName(dataPath.string(), 0);
    ASSERT_EQ(mgr.GetIQFileInfo(0).numSamples, 1000);
    // Forty bytes leave 10 samples. The request for samples 5 to 104 lies within the count of
    // 1,000 taken before, yet only five of them can still be read.
    std::filesystem::resize_file(dataPath, 4 * 10);
    CJFileDataRequest request;
    request.startSample = 5;
    request.sampleCount = 100;
    const CJError error = CatchCJError([&] { mgr.ReadFileData(request, 0); });
    EXPECT_EQ(error.GetMessage(), c.message);
    EXPECT_EQ(error.GetCallStack(), c.trail);
  }
}

TEST(CaptureRulesTest, NamesPairFromTheLastPathComponentOnly) {
  EXPECT_EQ(CJSIQFile::MakeHeaderFileName("/d/capture.SIQD"), "/d/capture.siqh");
  EXPECT_EQ(CJSIQFile::MakeDataFileName("/d/capture.siqh"), "/d/capture.siqd");
  EXPECT_EQ(CJReadXdatFile::MakeDataFileName("/cap/run1.xmrk"), "/cap/run1.xdat");
  // A data name in any case, a header name and a bare name all lead to the same pair.
  for (const char* name : {"x.bin", "x.BIN.txt", "x"}) {
    CJAgilentBinFile reader;
    EXPECT_EQ(CJAgilentBinFile::MakeHeaderFileName(name), "x.bin.txt") << name;
    EXPECT_EQ(CJAgilentBinFile::MakeDataFileName(name), "x.bin") << name;
  }
  // A folder holding a marker text neither marks nor cuts the name.
  EXPECT_EQ(CJAgilentBinFile::MakeBaseFileName("/my.binaries/x"), "/my.binaries/x");
  EXPECT_FALSE(CJSIQFile::IsSIQFile("/a.siqd/x.txt"));
  EXPECT_TRUE(CJAgilentBinFile::IsAgilentBinFile("/a/X.BIN.TXT"));
}

TEST(CaptureRulesTest, DatesAndHeaderKeys) {
  CJDateTime date;
  ASSERT_TRUE(
      CJSIQFile::ParseDateTime("TimeRefWallTime:2023-04-07T13:05:09.250000000-07:00", date));
  // The fields are the wall time as written; the -07:00 offset is not applied to the hour.
  EXPECT_EQ(date.year, 2023);
  EXPECT_EQ(date.month, 4);
  EXPECT_EQ(date.day, 7);
  EXPECT_EQ(date.hour, 13);
  EXPECT_EQ(date.minute, 5);
  EXPECT_DOUBLE_EQ(date.seconds, 9.25);
  // Each text lacks something required: the whole date, the day, the time, the seconds, or the
  // right key in front.
  for (const char* bad :
       {"TimeRefWallTime:", "TimeRefWallTime:2023-04", "TimeRefWallTime:2023-04-07",
        "TimeRefWallTime:2023-04-07T13:05", "Other:2023-04-07T13:05:09"}) {
    EXPECT_FALSE(CJSIQFile::ParseDateTime(bad, date)) << bad;
  }

  using Kind = CJHeaderKey::Kind;
  // Results build up in the key list from line to line, so one list serves a whole header. The
  // kind decides how the value is read: XStart keeps its minus sign, YScale loses it, and a flag
  // only needs to appear.
  std::vector<CJHeaderKey> keys = {
      {"YScale", Kind::DigitNumber}, {"XStart", Kind::SignedNumber}, {"Flag", Kind::Flag}};
  CJCaptureRules::ScanLine("YScale: -0.5 XStart: -1e-3", keys);
  CJCaptureRules::ScanLine("YScale: 7 Flag", keys);
  EXPECT_DOUBLE_EQ(keys[0].value, 0.5);  // the number begins at the first digit; first line wins
  EXPECT_DOUBLE_EQ(keys[1].value, -1e-3);
  EXPECT_TRUE(keys[2].found);

  // The unit is recognized in either case but only directly before the closing quote, which is why
  // the last text gets a multiplier of 1.
  for (const auto& [text, multiplier] :
       std::vector<std::pair<const char*, double>>{{"2.4 GHz\"", 1e9},
                                                   {"2400 mhz\"", 1e6},
                                                   {"5 kHz\"", 1e3},
                                                   {"2400000000\"", 1.0},
                                                   {"2.4 GHz", 1.0}}) {
    EXPECT_DOUBLE_EQ(CJReadXdatFile::GetUnitMultiplier(text), multiplier) << text;
  }
}

TEST(CaptureRulesTest, HeaderResults) {
  TempFolder folder;
  WriteText(folder.Path() / "a.xhdr",
            "<h start_capture=\"2024:60:1:2:3\" time_calibration=\"2023:97:13:05:09.25\" "
            "sample_rate=\"5e6\" scale_factor=\"1e-9\" samples=\"4\" attenuation=\"10\" "
            "data_encoding=\"int12\"><marker_files><set count=\"3\"/></marker_files></h>");
  WriteSamples(folder.Path() / "a.xdat", 4);
  CJReadXdatFile xdat;
  // The name has no extension; the reader still finds a.xhdr.
  xdat.SetFileName((folder.Path() / "a").string());
  xdat.ReadHeader();
  CJDataFileInfo info;
  xdat.GetFileInfo(info);
  EXPECT_EQ(xdat.MarkerCount(), 3);
  EXPECT_DOUBLE_EQ(info.bandwidthHz, 5e6);  // neither span nor acquisition bandwidth
  EXPECT_FLOAT_EQ(info.attenuation, 10.0f);
  EXPECT_EQ(info.startTime.month, 2);  // day 60 of the leap year 2024: 29 February
  EXPECT_EQ(info.startTime.day, 29);
  EXPECT_EQ(info.referenceTime.month, 4);  // day 97 of 2023: 7 April
  EXPECT_EQ(info.referenceTime.day, 7);
  EXPECT_DOUBLE_EQ(info.referenceTime.seconds, 9.25);
  CJCArrayTD block;
  // The header with 12-bit encoding is accepted and its information can be used; only reading
  // samples is refused.
  EXPECT_EQ(CatchCJError([&] { xdat.ReadData(true, 0, 2, block); }).GetMessage(),
            "Reading of Xdat data files is only supported for 16-bit sample resolutions.");

  WriteText(folder.Path() / "b.bin.txt",
            "XDelta: 1e-6\nYScale: 1\nFreqValidMin: 5\nFreqValidMax: 5\nXStart: -0.001\n");
  WriteSamples(folder.Path() / "b.bin", 3);
  CJAgilentBinFile agilent;
  agilent.SetFileName((folder.Path() / "b.bin.txt").string());
  agilent.GetFileInfo(info);
  EXPECT_DOUBLE_EQ(info.sampleRateHz, 1e6);
  EXPECT_DOUBLE_EQ(info.bandwidthHz, 1e6);  // an empty valid band gives the sample rate
  // The sign of XStart is dropped, as it is for YScale: -0.001 gives an origin of +0.001 seconds.
  EXPECT_DOUBLE_EQ(info.timeOriginSec, 0.001);
  agilent.ReadData(true, 0, 2, block);
  EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), 0.001);
  // With false as the first argument the whole file is read and the zero count is ignored, so all
  // three samples arrive.
  agilent.ReadData(false, 0, 0, block);
  EXPECT_EQ(block.GetNumPoints(), 3);
}

TEST(CaptureRulesTest, XdatScaleIncludesTheSixteenBitStep) {
  TempFolder folder;
  WriteText(folder.Path() / "s.xhdr", "sample_rate=\"1\" scale_factor=\"1e-9\" samples=\"1001\"");
  WriteSamples(folder.Path() / "s.xdat", 1001);
  CJReadXdatFile xdat;
  xdat.SetFileName((folder.Path() / "s.xdat").string());
  xdat.ReadHeader();
  CJCArrayTD block;
  xdat.ReadData(true, 1000, 1, block);
  // Sample 1000 × 1e-9 × 65536 = 0.065536. Without the factor of 65536 the value would be only
  // 1e-6.
  EXPECT_NEAR(block.GetData()[0].re, 0.065536f, 1e-7f);
}

// Every malformed input gives its error with the reader's trail, never a crash or a big buffer.
TEST(CaptureRulesTest, MalformedInputGivesErrors) {
  TempFolder folder;
  const auto path = [&](const char* name) { return (folder.Path() / name).string(); };
  WriteText(path("nokeys.siqh"), "SampleRate:1\n");
  WriteSamples(path("nokeys.siqd"), 1);
  // This header and the next have no data file beside them, so the expected message can appear
  // only if the header is checked before the data file is needed.
  WriteText(path("int32.siqh"), "RSASIQHT:1\nNumberFormat:IQ-Int32\nSampleRate:1\nDataScale:1\n");
  WriteText(path("big.siqh"),
            "RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate:1\nDataScale:1\n"
            "DataByteOrder:BigEndian\n");
  WriteText(path("nodelta.bin.txt"), "InputCenter: 1\n");
  WriteText(path("nosamples.xhdr"), "scale_factor=\"1\"");
  // The header claims 9,000,000,000,000 samples while its data file holds 10. Reading the header
  // must still succeed, as the count is not compared with the file there.
  WriteText(path("huge.xhdr"), "sample_rate=\"1\" scale_factor=\"1\" samples=\"9000000000000\"");
  WriteSamples(path("huge.xdat"), 10);

  CJSIQFile siq;
  CJAgilentBinFile agilent;
  CJReadXdatFile xdat;
  CJReadXdatFile huge;
  CJDataFileInfo info;
  CJCArrayTD block;
  huge.SetFileName(path("huge.xhdr"));
  huge.ReadHeader();
  // Tracking restarts after the setup, so the limit at the end covers only what the error cases
  // allocate.
  CJArrayMath::ResetLargestAllocation();
  const ExpectedError cases[] = {
      {"SIQ without designation",
       [&] {
         siq.SetFileName(path("nokeys.siqd"));
         siq.GetFileInfo(info);
       },
       0, "The file designation \"RSASIQHT\" was not found in the SIQ file.",
       "CJSIQFile::GetFileInfo\n"},
      {"SIQ 32-bit",
       [&] {
         siq.SetFileName(path("int32.siqh"));
         siq.GetFileInfo(info);
       },
       0, "The number format was not found, or was not a known format, in the SIQ file.",
       "CJSIQFile::GetFileInfo\n"},
      {"SIQ big-endian",
       [&] {
         siq.SetFileName(path("big.siqh"));
         siq.GetFileInfo(info);
       },
       0, "Big-endian sample data is not supported in SIQ files.", "CJSIQFile::GetFileInfo\n"},
      {"SIQ no header",
       [&] {
         siq.SetFileName(path("none.siqh"));
         siq.GetFileInfo(info);
       },
       0, "Error opening SIQ header file.", "CJSIQFile::GetFileInfo\n"},
      {"SIQ before header",
       [&] {
         // A new reader is needed here, because the shared one has already been given files by the
         // earlier cases.
         CJSIQFile fresh;
         fresh.ReadData(true, 0, 1, block);
       },
       0,
       "Programming error: ReadHeader() must be called before calling ReadData() for SIQ data "
       "files.",
       "CJSIQFile::ReadData\n"},
      {"Agilent without XDelta",
       [&] {
         // The data name is given although only the header exists; the pairing rule leads to
         // nodelta.bin.txt. The trail shows that GetFileInfo reads the header itself, unlike the
         // Xdat reader, where ReadHeader is called separately.
         agilent.SetFileName(path("nodelta.bin"));
         agilent.GetFileInfo(info);
       },
       0, "The parameter \"XDelta\" was not found in the Agilent bin file.",
       "CJAgilentBinFile::ReadHeader\nCJAgilentBinFile::GetFileInfo\n"},
      {"Xdat without samples",
       [&] {
         xdat.SetFileName(path("nosamples.xhdr"));
         xdat.ReadHeader();
       },
       0, "The number of samples was not found in the Xdat header file.",
       "CJReadXdatFile::ReadHeader\n"},
      {"Xdat whole file", [&] { huge.ReadData(false, 0, 0, block); }, 0,
       "Programming error: full reads of xdat files are not supported.",
       "CJReadXdatFile::ReadData\n"},
      {"Xdat short data", [&] { huge.ReadData(true, 5, 100000, block); }, 0,
       "Error reading data from Xdat data file.", "CJReadXdatFile::ReadData\n"},
  };
  ExpectErrors(cases);
  // The short read asks for 100,000 samples, 400,000 bytes in the file, which leaves room below
  // the limit of 1,048,576. A buffer sized from the claimed sample count would exceed it by far.
  EXPECT_LT(CJArrayMath::GetLargestAllocationBytes(), 1u << 20);
}

}  // namespace
