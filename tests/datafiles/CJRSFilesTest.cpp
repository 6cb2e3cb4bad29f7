/*
 * Tests the two R&S waveform formats: the header and data pair (.wvh with .wvd) and the single .wv
 * file. Helper functions build blocks and write them in the order the writers need, then the tests
 * compare raw bytes, read the files back through CJMultiDataMgr, or feed hand-made headers to the
 * readers. The formats scale differently: the pair stores a reference level from which the
 * amplitude is recovered, while .wv samples are relative to the block's largest component. Error
 * tests check messages and trails, and that a false sample count causes no large allocation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CJRSWvdhFile.h"
#include "datafiles/CJReadRSWvFile.h"
#include "datafiles/CJWriteRSWvFile.h"
#include "support/ErrorExpectations.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// 13:05:09 UTC on 7 April 2023.
const std::chrono::system_clock::time_point kClock =
    std::chrono::sys_days{std::chrono::year{2023} / std::chrono::April / 7} + 13h + 5min + 9s;

std::unique_ptr<CJCArrayTD> Block(const std::vector<CJComplex>& points, double sampleRateHz,
                                  double centerFreqHz) {
  // The block is handed out by pointer; callers bind it to a const reference to read it through
  // the const interface.
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), sampleRateHz, 0.0);
  block->SetCenterFreq(centerFreqHz);
  return block;
}

// Little-endian 16-bit integers as bytes.
std::string Int16Bytes(const std::vector<int>& values) {
  std::string bytes;
  for (const int v : values) {
    // Going through int16 keeps the two's complement pattern: -11585 becomes 0xD2BF and is stored
    // as the bytes BF D2.
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    bytes.push_back(static_cast<char>(bits & 0xff));
    bytes.push_back(static_cast<char>(bits >> 8));
  }
  return bytes;
}

std::vector<CJComplex> RandomPoints(int n, float peak, unsigned seed) {
  // A fixed seed gives the same points on every run, so a failure can be repeated.
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> value(-peak, peak);
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (CJComplex& p : points) p = CJComplex(value(generator), value(generator));
  return points;
}

// The pair written for a block through the steps of the waveform window's export.
void WritePair(const std::string& name, const CJCArrayTD& block) {
  CJRSWvdhFile writer;
  writer.SetSampleRate(block.GetSampleRate());
  writer.SetCenterFreq(block.GetCenterFreq());
  writer.SetBandwidth(block.GetSampleRate());
  // The scale must be known before the header, which states it as a reference level, and before
  // WriteData, which refuses to run without it.
  writer.SetScaleFactor(CJRSWvdhFile::CalcScaleFactor(
      CJArrayMath::FindMaxMag(block.GetData(), block.GetNumPoints())));
  writer.SetFileName(name);
  writer.WriteHeader(kClock);
  writer.WriteData(block);
  // Closing puts the finished data file in place; until then it cannot be read under its final
  // name.
  writer.CloseDataFile();
}

void WriteWaveform(const std::string& name, const CJCArrayTD& block) {
  // Unlike the pair, this writer is given no scale factor and no closing call. The header comes
  // first because WriteData adds to the file it created.
  CJWriteRSWvFile writer;
  writer.SetSampleRate(block.GetSampleRate());
  writer.SetCenterFreq(block.GetCenterFreq());
  writer.SetBandwidth(block.GetSampleRate());
  writer.SetFileName(name);
  writer.WriteHeader(kClock);
  writer.WriteData(block);
}

TEST(RSFilesTest, WrittenBytesAreExact) {
  TempFolder folder;
  const std::string base = (folder.Path() / "pair").string();
  // A peak of 1.0 and one of 1,000 give the same integers; only the reference level differs.
  for (const auto& [peak, level] : {std::pair{1.0f, "13.01"}, std::pair{1000.0f, "73.01"}}) {
    // The scale is peak * sqrt(2) / 32767, so the peak becomes 32767 / 1.41421 = 23169.8, stored
    // as 23170, and minus half of it -11585. A peak 1,000 times larger raises the level by 60 dB,
    // from 13.01 to 73.01.
    WritePair(base + ".wvd", *Block({{peak, 0.0f}, {0.0f, -0.5f * peak}}, 2.5e6, 1e9));
    EXPECT_EQ(TempFolder::Read(base + ".wvh"),
              std::string("{TYPE:RAW16LE}{COMPONENTS:IQ}{RESOLUTION:16}{DATE:2023-4-7;13:05:09}"
                          "{CLOCK:2500000.000000}{REFLEVEL:") +
                  level + "}{FREQUENCY:1000000000.000000}");
    EXPECT_EQ(TempFolder::Read(base + ".wvd"), Int16Bytes({23170, 0, 0, -11585}));
  }

  const std::string wv = (folder.Path() / "w.wv").string();
  // Here the largest component, 0.5, is stretched to 32767. The others follow: -0.25 gives -16384
  // and 0.1 gives 0.2 * 32767 = 6553.4, stored as 6553.
  const auto owned = Block({{0.5f, -0.25f}, {0.1f, 0.0f}}, 2.5e6, 1e9);
  const CJCArrayTD& block = *owned;
  WriteWaveform(wv, block);
  EXPECT_EQ(TempFolder::Read(wv),
            "{TYPE: SMU-WV,0}{DATE:2023-4-7;13:05:09}{CLOCK:2500000.000000}{LEVEL OFFS:0.0, 0.0}"
            "{FREQUENCY:1000000000.000000}{SAMPLES:2}{WAVEFORM-9:#" +
                Int16Bytes({32767, -16384, 6553, 0}) + "}");
  // The caller's block is scaled in a copy, never in place.
  EXPECT_EQ(block.GetData()[0].re, 0.5f);
  EXPECT_EQ(block.GetData()[1].re, 0.1f);
}

TEST(RSFilesTest, ReferenceLevelAndScaleFactor) {
  EXPECT_NEAR(CJRSWvdhFile::ScaleFactorFromRefLevel(0.0f), 9.6508e-06f, 1e-9f);
  // This is 4.4721 times the scale for level 0, and 20 * log10(4.4721) = 13.0103, the level
  // expected below.
  const float scale = CJRSWvdhFile::CalcScaleFactor(1.0f);
  EXPECT_NEAR(scale, 4.3160e-05f, 1e-9f);
  EXPECT_NEAR(scale, std::sqrt(2.0f) / 32767.0f, 1e-10f);
  EXPECT_NEAR(CJRSWvdhFile::RefLevelFromScaleFactor(scale), 13.0103f, 1e-4f);
  // An all-zero block: level -200, a tiny but usable scale.
  EXPECT_EQ(CJRSWvdhFile::RefLevelFromScaleFactor(0.0f), -200.0f);
  // Level -200 is a factor of 1e-10 in amplitude, and 9.65e-06 * 1e-10 = 9.65e-16. Not being zero,
  // it can still be divided by.
  EXPECT_NEAR(CJRSWvdhFile::CalcScaleFactor(0.0f), 9.65e-16f, 1e-18f);
  // The two conversions must undo each other from the floor of -200 up to high levels.
  for (const float level : {-200.0f, -35.5f, 0.0f, 13.01f, 73.01f}) {
    EXPECT_NEAR(CJRSWvdhFile::RefLevelFromScaleFactor(CJRSWvdhFile::ScaleFactorFromRefLevel(level)),
                level, 1e-3f)
        << level;
  }
}

TEST(RSFilesTest, AnAllZeroBlockWritesZeros) {
  TempFolder folder;
  const std::string base = (folder.Path() / "z").string();
  // The name may end in either extension of the pair; both files result.
  WritePair(base + ".wvh", *Block({{0.0f, 0.0f}, {0.0f, 0.0f}}, 1e6, 0.0));
  EXPECT_NE(TempFolder::Read(base + ".wvh").find("{REFLEVEL:-200.00}"), std::string::npos);
  EXPECT_EQ(TempFolder::Read(base + ".wvd"), Int16Bytes({0, 0, 0, 0}));
  WriteWaveform(base + ".wv", *Block({{0.0f, 0.0f}}, 1e6, 0.0));
  // The expected bytes include NUL characters, so they are searched as a std::string with its own
  // length, not as a C string.
  EXPECT_NE(TempFolder::Read(base + ".wv").find("#" + Int16Bytes({0, 0}) + "}"), std::string::npos);
}

// Written and read back through the data manager, with the decimal comma of a German locale in
// force.
TEST(RSFilesTest, WrittenFilesReadBack) {
  const ScopedLocale german("de_DE.UTF-8");
  TempFolder folder;
  // A negative centre frequency has to survive both headers as well.
  for (const double centerFreqHz : {2.4e9, -1.5e6}) {
    const auto owned = Block(RandomPoints(5000, 3.0f, 7), 30.72e6, centerFreqHz);
    const CJCArrayTD& block = *owned;
    const std::string pair = (folder.Path() / "p.wvh").string();
    const std::string wv = (folder.Path() / "w.wv").string();
    WritePair(pair, block);
    WriteWaveform(wv, block);
    // Recomputed with the same functions WritePair uses, to compare with the scale the reader
    // derives from the rounded level.
    const float writtenScale = CJRSWvdhFile::CalcScaleFactor(
        CJArrayMath::FindMaxMag(block.GetData(), block.GetNumPoints()));
    float peak = 0.0f;
    // Takes the largest single component, because that is what the .wv writer maps to full scale;
    // the magnitude used for the pair can be larger.
    for (const CJComplex& p : block.GetSpan())
      peak = std::max({peak, std::fabs(p.re), std::fabs(p.im)});

    for (const std::string& name : {pair, wv}) {
      CJMultiDataMgr mgr;
      mgr.SetIQFileName(name, 0);
      const CJDataFileInfo info = mgr.GetIQFileInfo(0);
      EXPECT_EQ(info.numSamples, 5000) << name;
      EXPECT_EQ(info.sampleRateHz, 30.72e6) << name;
      EXPECT_EQ(info.centerFreqHz, centerFreqHz) << name;
      // The bandwidth is 0.8 times the sample rate, here 24.576 MHz, although the writers were
      // given the full rate as bandwidth.
      EXPECT_DOUBLE_EQ(info.bandwidthHz, 0.8 * 30.72e6) << name;
      EXPECT_EQ(info.startTime.year, 2023);
      EXPECT_EQ(info.startTime.month, 4);
      EXPECT_EQ(info.startTime.day, 7);
      EXPECT_EQ(info.startTime.hour, 13);
      EXPECT_EQ(info.startTime.minute, 5);
      EXPECT_EQ(info.startTime.seconds, 9.0);
      EXPECT_EQ(info.referenceTime, info.startTime);

      mgr.OpenDataFile(0);
      CJFileDataRequest request;
      request.incremental = false;
      mgr.ReadFileData(request, 0);
      mgr.CloseDataFile(0);
      const CJCArrayTD& read = request.Samples();
      // Stops the test here on a wrong count, since the loops below index 5,000 points.
      ASSERT_EQ(read.GetNumPoints(), 5000) << name;
      EXPECT_EQ(read.GetCenterFreq(), centerFreqHz);
      EXPECT_EQ(read.dateTime, info.startTime);
      if (name == pair) {
        // The two decimals of the reference level keep the scale within 0.1 %; each sample is
        // then within one 16-bit step and 0.1 % of its value.
        EXPECT_NEAR(info.scaleFactor, writtenScale, 1e-3f * writtenScale);
        const auto near = [&](float got, float want) {
          return std::fabs(got - want) <= info.scaleFactor + 1e-3f * std::fabs(want);
        };
        for (int i = 0; i < 5000; ++i) {
          ASSERT_TRUE(near(read.GetData()[i].re, block.GetData()[i].re)) << i;
          ASSERT_TRUE(near(read.GetData()[i].im, block.GetData()[i].im)) << i;
        }
      } else {
        // Full scale is the block's largest component, whatever its level.
        EXPECT_EQ(info.scaleFactor, 1.0f);
        for (int i = 0; i < 5000; ++i) {
          ASSERT_NEAR(read.GetData()[i].re, block.GetData()[i].re / peak, 0.6f / 32767.0f) << i;
          ASSERT_NEAR(read.GetData()[i].im, block.GetData()[i].im / peak, 0.6f / 32767.0f) << i;
        }
      }
    }
  }
}

TEST(RSFilesTest, HeaderScan) {
  TempFolder folder;
  const auto infoOf = [&](const std::string& header, int dataBytes) {
    TempFolder::Write(folder.Path() / "h.wvh", header);
    TempFolder::Write(folder.Path() / "h.wvd",
                      std::string(static_cast<std::size_t>(dataBytes), '\0'));
    CJRSWvdhFile reader;
    // The reader gets the data file's name with the extension in capitals and must still find
    // "h.wvh" and "h.wvd".
    reader.SetFileName((folder.Path() / "h.WVD").string());
    CJDataFileInfo info;
    reader.GetFileInfo(info);
    return info;
  };
  // Tags work without braces and with a blank after the colon. A sample takes 4 bytes, so 4,001
  // bytes hold 1,000 samples and the odd byte is ignored. Missing FREQUENCY and DATE leave 0 and
  // an empty date.
  CJDataFileInfo info = infoOf("TYPE:RAW16LE\nCLOCK: 2.5e6\nREFLEVEL: 0\n", 4001);
  EXPECT_EQ(info.numSamples, 1000);
  EXPECT_EQ(info.sampleRateHz, 2.5e6);
  EXPECT_EQ(info.bandwidthHz, 2e6);
  EXPECT_EQ(info.centerFreqHz, 0.0);
  EXPECT_NEAR(info.scaleFactor, 9.6508e-06f, 1e-9f);
  EXPECT_EQ(info.startTime, CJDateTime{});
  // The scan ends with the line on which the last stop key was found: a later REFLEVEL is not read.
  info = infoOf(
      "{TYPE:RAW16LE}{COMPONENTS:IQ}{DATE:2023-4-7;13:05:09}{CLOCK:1e6}{FREQUENCY:-5e6}\n"
      "{REFLEVEL:0}\n",
      8);
  // The default scale of 1/32767 proves that the REFLEVEL on the second line had no effect.
  EXPECT_EQ(info.scaleFactor, 1.0f / 32767.0f);
  EXPECT_EQ(info.centerFreqHz, -5e6);
  EXPECT_EQ(info.startTime.day, 7);

  CJDateTime date;
  EXPECT_TRUE(CJRSWvdhFile::ParseDate("{DATE:2023-4-7;13:05:09}", date));
  // A time without seconds is refused.
  EXPECT_FALSE(CJRSWvdhFile::ParseDate("{DATE:2023-4-7;13:05}", date));
  // The .wv variant finds the tag after other text, allows a blank after the colon and keeps
  // fractions of a second.
  EXPECT_TRUE(CJReadRSWvFile::ParseDate("x{DATE: 2023-4-7;13:05:09.5}", date));
  EXPECT_EQ(date.seconds, 9.5);
}

TEST(RSFilesTest, WaveformHeaderTags) {
  TempFolder folder;
  const std::string name = (folder.Path() / "t.wv").string();
  // One reader goes through three versions of the same file, so values left over from an earlier
  // header would show.
  CJReadRSWvFile reader;
  reader.SetFileName(name);
  CJDataFileInfo info;
  CJCArrayTD block;

  TempFolder::Write(name,
                    "{CLOCK:1000}{FREQUENCY:-1000000.0}{DATE:2023-4-7;13:05:09}{SAMPLES:2}"
                    "{WAVEFORM-9:#" +
                        Int16Bytes({32767, 0, 0, -32767}) + "}");
  reader.GetFileInfo(info);
  EXPECT_EQ(info.centerFreqHz, -1e6);
  EXPECT_EQ(info.numSamples, 2);
  // The file holds samples 0 and 1, and the block covers -1 to 2: zero, (1, 0), (0, -1), zero.
  // Integers are divided by 32767.
  reader.ReadData(true, -1, 4, block);
  ASSERT_EQ(block.GetNumPoints(), 4);
  EXPECT_EQ(block.GetData()[1].re, 1.0f);
  EXPECT_EQ(block.GetData()[2].im, -1.0f);
  EXPECT_EQ(block.GetData()[3].re, 0.0f);
  EXPECT_EQ(block.dateTime.day, 7);

  // No SAMPLES tag: no samples, every block zeros; no DATE tag: the date of the earlier file goes.
  TempFolder::Write(name, "{CLOCK:1000}{WAVEFORM-9:#" + Int16Bytes({5, 5, 5, 5}) + "}");
  reader.GetFileInfo(info);
  EXPECT_EQ(info.numSamples, 0);
  // Data bytes follow the '#', but without a sample count the block is still filled with zeros.
  reader.ReadData(true, 0, 2, block);
  EXPECT_EQ(block.GetData()[0].re, 0.0f);
  EXPECT_EQ(block.dateTime, CJDateTime{});

  // A '#' beyond the header bytes marks no data.
  TempFolder::Write(name, "{CLOCK:1000}{SAMPLES:1}{WAVEFORM" + std::string(1100, ' ') + "#1234}");
  reader.GetFileInfo(info);
  // Position 0 means that no data was located, and ReadData then refuses as if the header had
  // never been read.
  EXPECT_EQ(reader.DataPosition(), 0);
  EXPECT_EQ(CatchCJError([&] { reader.ReadData(true, 0, 1, block); }).GetMessage(),
            "Programming error: ReadHeader() must be called before calling ReadData() for R&S wv "
            "files.");

  for (const auto& [text, expected] :
       std::vector<std::pair<const char*, bool>>{{"a.wv", true},
                                                 {"/x/a.WV", true},
                                                 {"a.wvx", true},
                                                 {"a.wvd", false},
                                                 {"a.wvh", false},
                                                 {"a.wv.wvh", false},
                                                 {"/x.wv/a.txt", false},
                                                 {"", false}}) {
    // The test looks at the last component and its last extension: "a.wvx" passes, while
    // "a.wv.wvh" and a folder called "x.wv" do not.
    EXPECT_EQ(IsRSWvFile(text), expected) << text;
  }
  // The base name loses its extension whatever its case, and the data name is that base with
  // ".wvd" added.
  EXPECT_EQ(CJRSWvdhFile::MakeBaseFileName("/d/capture.WVD"), "/d/capture");
  EXPECT_EQ(CJRSWvdhFile::MakeDataFileName("/d/capture.wvh"), "/d/capture.wvd");
  EXPECT_TRUE(CJRSWvdhFile::IsWvdhFile("/d/CAPTURE.WVH"));
}

// The data file appears when it is closed, and only then; a failed write leaves nothing behind.
TEST(RSFilesTest, DataFileAppearsWhole) {
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "a.wvd";
  const auto owned = Block({{1.0f, 0.0f}}, 1e3, 0.0);
  const CJCArrayTD& block = *owned;
  {
    CJRSWvdhFile writer;
    writer.SetFileName(data.string());
    writer.SetScaleFactor(1.0f / 32767.0f);
    // An empty block must not create a file, not even a temporary one, hence the count of folder
    // entries.
    writer.WriteData(CJCArrayTD());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0);
    writer.WriteData(block);
    // The second block is appended to the first: with a scale of 1/32767 each 1.0 becomes 32767,
    // so the pattern appears twice.
    writer.WriteData(block);
    // Nothing is visible under the final name while the writer is still open.
    EXPECT_FALSE(std::filesystem::exists(data));
  }
  // The destructor put it in place.
  EXPECT_EQ(TempFolder::Read(data), Int16Bytes({32767, 0, 32767, 0}));
}

TEST(RSFilesTest, MalformedAndMissingInputGivesErrors) {
  TempFolder folder;
  const auto path = [&](const char* name) { return (folder.Path() / name).string(); };
  TempFolder::Write(path("notype.wvh"), "CLOCK:1\n");
  // The CLOCK tag is there but has no value, which is reported as if the tag were absent.
  TempFolder::Write(path("noclock.wvh"), "TYPE:RAW16LE\nCLOCK:\n");
  TempFolder::Write(path("nodata.wvh"), "TYPE:RAW16LE CLOCK:1");
  TempFolder::Write(path("short.wvh"), "TYPE:RAW16LE CLOCK:1");
  // Six bytes make one whole sample and half of another, enough for a valid header read.
  TempFolder::Write(path("short.wvd"), Int16Bytes({1, 2, 3}));
  TempFolder::Write(path("noclock.wv"), "{FREQUENCY:1}{WAVEFORM-1:#}");
  TempFolder::Write(path("empty.wv"), "");
  // The header claims 900,000,000 samples, or 3.6 GB at 4 bytes each, while just 4 bytes of data
  // follow.
  TempFolder::Write(path("huge.wv"),
                    "{CLOCK:1}{SAMPLES:900000000}{WAVEFORM-1:#" + Int16Bytes({1, 2}));

  CJDataFileInfo info;
  CJCArrayTD block;
  // Both readers are shared by the cases, so a later case can build on a header read by an earlier
  // one.
  CJRSWvdhFile pair;
  CJReadRSWvFile wv;
  const auto pairInfo = [&](const char* name) {
    pair.SetFileName(path(name));
    pair.GetFileInfo(info);
  };
  const auto wvInfo = [&](const char* name) {
    wv.SetFileName(path(name));
    wv.GetFileInfo(info);
  };
  // Restarts the record of the largest allocation, so that the final check covers the cases below
  // and nothing before them.
  CJArrayMath::ResetLargestAllocation();
  const ExpectedError cases[] = {
      {"no type", [&] { pairInfo("notype.wvh"); }, 0,
       "The data type descriptor \"{TYPE:RAW16LE}\" was not found in the R&S wvh header file.",
       "CJRSWvdhFile::GetFileInfo\n"},
      {"no clock", [&] { pairInfo("noclock.wvh"); }, 0,
       "The parameter \"CLOCK\" was not found in the R&S wvh header file.",
       "CJRSWvdhFile::GetFileInfo\n"},
      {"no header", [&] { pairInfo("none.wvd"); }, 0, "Error opening R&S wvh header file.",
       "CJRSWvdhFile::GetFileInfo\n"},
      {"no data file", [&] { pairInfo("nodata.wvh"); }, 0, "Error opening R&S wvd data file.",
       "CJRSWvdhFile::GetFileInfo\n"},
      {"pair read before header", [&] { CJRSWvdhFile().ReadData(true, 0, 1, block); }, 0,
       "Programming error: ReadHeader() must be called before calling ReadData() for R&S wvd "
       "data files.",
       "CJRSWvdhFile::ReadData\n"},
      {"data file shortened after its header was read",
       [&] {
         pairInfo("short.wvh");
         // The header was read while one full sample existed; cutting the file to 2 bytes makes
         // the promised sample unreadable.
         TempFolder::Write(path("short.wvd"), Int16Bytes({1}));
         pair.ReadData(true, 0, 1, block);
       },
       0, "Error reading data from R&S wvd data file.", "CJRSWvdhFile::ReadData\n"},
      {"open without name", [&] { CJRSWvdhFile().OpenDataFile(); }, 0,
       "Programming error: file name must be set before calling OpenDataFile().",
       "CJRSWvdhFile::OpenDataFile\n"},
      {"wv without clock", [&] { wvInfo("noclock.wv"); }, 0,
       "The parameter \"CLOCK\" was not found in the R&S wv file.",
       "CJReadRSWvFile::GetFileInfo\n"},
      {"empty wv", [&] { wvInfo("empty.wv"); }, 0, "Error reading from R&S wv file.",
       "CJReadRSWvFile::GetFileInfo\n"},
      {"missing wv", [&] { wvInfo("none.wv"); }, 0, "Error opening R&S wv file.",
       "CJReadRSWvFile::GetFileInfo\n"},
      {"wv claiming more samples than it holds",
       [&] {
         // Reading the header succeeds, and the missing data is noticed in ReadData. The next case
         // relies on this header too: two samples from 0 lie within the claimed count but beyond
         // the single one stored.
         wvInfo("huge.wv");
         wv.ReadData(false, 0, 0, block);
       },
       0, "Error reading data from R&S wv file.", "CJReadRSWvFile::ReadData\n"},
      {"wv block past the data", [&] { wv.ReadData(true, 0, 2, block); }, 0,
       "Error reading data from R&S wv file.", "CJReadRSWvFile::ReadData\n"},
  };
  ExpectErrors(cases);
  // 1 MiB is far below the 3.6 GB claimed by huge.wv, so a buffer sized from the header's count
  // would fail here.
  EXPECT_LT(CJArrayMath::GetLargestAllocationBytes(), 1u << 20);
}

TEST(RSFilesTest, WriterErrors) {
  TempFolder folder;
  // The folder "no" is never created, so files cannot be made inside it.
  const std::string missingFolder = (folder.Path() / "no" / "x").string();
  const auto owned = Block({{1.0f, 0.0f}}, 1e3, 0.0);
  const CJCArrayTD& block = *owned;
  CJRSWvdhFile pair;
  CJWriteRSWvFile wv;
  // The cases run on two shared writers whose state grows step by step: no name, then a name
  // without scale, then both. Changing their order changes which error comes up.
  const ExpectedError cases[] = {
      {"header without name", [&] { pair.WriteHeader(kClock); }, 0,
       "Programming error: file name must be set before calling WriteHeader().",
       "CJRSWvdhFile::WriteHeader\n"},
      {"data without scale factor",
       [&] {
         // The missing scale is reported before the file is touched; otherwise the missing folder
         // would be the error.
         pair.SetFileName(missingFolder);
         pair.WriteData(block);
       },
       0,
       "Programming error: Scale factor must be set before calling WriteData() for R&S wvd data "
       "files.",
       "CJRSWvdhFile::WriteData\n"},
      {"header in a missing folder", [&] { pair.WriteHeader(kClock); }, 0,
       "Error creating R&S wvh header file.",
       "CJAtomicFileWriter::CJAtomicFileWriter\nCJRSWvdhFile::WriteHeader\n"},
      {"data in a missing folder",
       [&] {
         // With the scale set, the same call gets as far as creating the file. The name had no
         // extension, so the message shows it with ".wvd" added.
         pair.SetScaleFactor(1.0f);
         pair.WriteData(block);
       },
       0, "Error creating R&S wvd data file: " + missingFolder + ".wvd",
       "CJAtomicFileWriter::CJAtomicFileWriter\nCJRSWvdhFile::CreateDataFile\n"
       "CJRSWvdhFile::WriteData\n"},
      {"wv header without name", [&] { wv.WriteHeader(kClock); }, 0,
       "Programming error: file name must be set before calling WriteHeader().",
       "CJWriteRSWvFile::WriteHeader\n"},
      {"wv header in a missing folder",
       [&] {
         // The name stays set for the next case, where WriteData fails on opening the same path,
         // with a message different from that of the header.
         wv.SetFileName(missingFolder + ".wv");
         wv.WriteHeader(kClock);
       },
       0, "Error creating R&S wv file.",
       "CJAtomicFileWriter::CJAtomicFileWriter\nCJWriteRSWvFile::WriteHeader\n"},
      {"wv data in a missing folder", [&] { wv.WriteData(block); }, 0,
       "Error opening R&S wv file to write data.",
       "CJAtomicFileWriter::CJAtomicFileWriter\nCJWriteRSWvFile::WriteData\n"},
  };
  ExpectErrors(cases);
}

}  // namespace
