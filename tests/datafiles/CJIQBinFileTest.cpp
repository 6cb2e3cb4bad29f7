/*
 * Tests writing and reading of binary I/Q files in their versions 1 and 2. The expected bytes are
 * put together by the iqbin helpers, so the layout is checked against something other than the
 * class's own output. A reader takes a file name, then its header through GetFileInfo, and only
 * then samples through ReadFromFile; the tests keep this order and also check that breaking it is
 * refused. Further tests cover zero padding around the file, the modulation record kept between
 * reading and writing, malformed headers, and a write that fails halfway.
 */
#include "datafiles/CJIQBinFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "IQBinBytes.h"
#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJReadWindow.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// At this rate one sample lasts a millisecond, so sample 3 of a file that starts at kOrigin lies
// at 0.5 + 0.003 = 0.503 s.
constexpr double kRate = 1000.0;
constexpr double kOrigin = 0.5;
constexpr double kCenter = 2.4e9;

// Copies the points, so the result stays valid when the block is used for the next read.
std::vector<CJComplex> IQBinPoints(const CJCArrayTD& block) {
  return {block.GetData(), block.GetData() + block.GetNumPoints()};
}

std::vector<CJComplex> Zeros(int n) { return std::vector<CJComplex>(static_cast<std::size_t>(n)); }

// Takes a by value and extends that copy, so the caller's vector is unchanged and calls can be
// nested.
std::vector<CJComplex> Join(std::vector<CJComplex> a, const std::vector<CJComplex>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::unique_ptr<CJCArrayTD> MakeArray(const std::vector<CJComplex>& samples, double rate,
                                      double origin, double center) {
  auto array = std::make_unique<CJCArrayTD>();
  array->Set(samples.data(), static_cast<int>(samples.size()), rate, origin);
  array->SetCenterFreq(center);
  return array;
}

// A modulation record of kind LTE whose fields and uninterpreted bytes are all non-zero; reserved
// bytes and the padding at 74 and 75 stay 0, as this system writes them.
std::string LTERecord() {
  // The fields follow each other without gaps, so their order and widths fix the offsets: symbol
  // rate at 16, bit rate at 32, the group of six integers at 48. Changing the width of one entry
  // moves everything after it, and the record must end at 96 bytes.
  std::string r;
  iqbin::Put<std::int32_t>(r, 7);     // first field
  iqbin::Put<std::int32_t>(r, 5);     // kind LTE
  iqbin::Put<std::int32_t>(r, 7);     // 64-QAM
  iqbin::Put<std::int32_t>(r, 0);     // reserved
  iqbin::Put<double>(r, 15.36e6);     // symbol rate
  iqbin::Put<std::int32_t>(r, 2);     // root raised cosine
  iqbin::Put<float>(r, 0.22f);        // roll-off
  iqbin::Put<double>(r, 54e6);        // bit rate
  iqbin::Put<std::int32_t>(r, -123);  // uninterpreted
  iqbin::Put<std::int32_t>(r, 0);     // reserved
  // The declared type of v sets how many bytes are put, four for each value; another type here
  // would shift the rest of the record.
  for (std::int32_t v : {1, 4, 4, 1, 99, -98}) iqbin::Put(r, v);  // 48 .. 71
  r += "\x11\x22";                                                 // 72, 73
  // Built with a length because appending a literal that starts with a zero character would add
  // nothing.
  r += std::string(2, '\0');                                       // 74, 75
  for (std::int32_t v : {5, 6, 7, 8, 1}) iqbin::Put(r, v);         // 76 .. 95
  return r;
}

}  // namespace

// Holds one reader and one folder for each test. Open writes a file under a fixed name and reads
// its header, so a second Open in the same test replaces the earlier file.
class CJIQBinFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (tmp_.Path() / name).string(); }
  // Writes bytes to name and returns a reader with its header read.
  CJIQBinFile& Open(const std::string& bytes, CJDataFileInfo* info = nullptr) {
    TempFolder::Write(PathOf("in.iqbin"), bytes);
    file_.SetFileName(PathOf("in.iqbin"));
    // Takes the description when the caller wants none. GetFileInfo has to run in either case,
    // because ReadFromFile refuses a file whose header was not read.
    CJDataFileInfo ignored;
    file_.GetFileInfo(info != nullptr ? *info : ignored);
    return file_;
  }

  TempFolder tmp_;
  CJIQBinFile file_;
};

// Compares the whole file, so a change in field order, width or padding fails here even if the
// class could still read its own output.
TEST_F(CJIQBinFileTest, WritesTheVersion2LayoutByteForByte) {
  const std::vector<CJComplex> samples = iqbin::Ramp(3);
  CJIQBinFile writer;
  writer.SetFileName(PathOf("out.iqbin"));
  writer.WriteToFile(*MakeArray(samples, 1.0e6, -1.5e-3, kCenter));
  EXPECT_EQ(TempFolder::Read(PathOf("out.iqbin")),
            iqbin::File(2, samples, 1.0e6, -1.5e-3, kCenter));
  // Only the target is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.Path()), fs::directory_iterator()), 1);
}

TEST_F(CJIQBinFileTest, AWrittenFileReadsBackWithItsDescription) {
  const std::vector<CJComplex> samples = iqbin::Ramp(257, -40);
  CJIQBinFile writer;
  writer.SetFileName(PathOf("round Прием ü.iqbin"));
  writer.WriteToFile(*MakeArray(samples, 30.72e6, -2.25e-4, -1.5e6));

  CJIQBinFile reader;
  reader.SetFileName(PathOf("round Прием ü.iqbin"));
  CJDataFileInfo info;
  reader.GetFileInfo(info);
  EXPECT_TRUE(info.isComplex);
  EXPECT_TRUE(info.isFloatingPoint);
  EXPECT_EQ(info.numSamples, 257);
  EXPECT_EQ(info.scaleFactor, 1.0f);
  EXPECT_EQ(info.sampleRateHz, 30.72e6);
  EXPECT_EQ(info.bandwidthHz, 30.72e6);
  EXPECT_EQ(info.centerFreqHz, -1.5e6);
  // The description leaves the time origin at 0; the value from the file is available through the
  // reader's GetTimeOrigin and in the blocks it fills.
  EXPECT_EQ(info.timeOriginSec, 0.0);
  EXPECT_EQ(reader.GetTimeOrigin(), -2.25e-4);
  // A writer that read no file holds no record: the extra header is all zero.
  ASSERT_NE(reader.GetModFileInfo(), nullptr);
  EXPECT_EQ(*reader.GetModFileInfo(),
            CJModFileInfo(std::span<const std::byte, CJModFileInfo::kSizeBytes>(
                CJModFileInfo::Bytes{})));

  CJCArrayTD block;
  // A leftover value that the read must replace: the block comes back with bandwidth 0, although
  // the description above reports the sample rate as bandwidth.
  block.SetBandwidth(7.0);
  reader.ReadFromFile(false, 0, 0, block);
  EXPECT_EQ(IQBinPoints(block), samples);
  EXPECT_EQ(block.GetSampleRate(), 30.72e6);
  EXPECT_EQ(block.GetTimeOrigin(), -2.25e-4);
  EXPECT_EQ(block.GetCenterFreq(), -1.5e6);
  EXPECT_EQ(block.GetBandwidth(), 0.0);
  EXPECT_TRUE(block.IsComplex());
}

// Version 1 has no extra header, so the modulation record is a default one with first field 1 and
// kind 0. This differs from the all-zero record of a version 2 file written by an object that read
// nothing. Start 3 with 4 samples gives samples 3 to 6.
TEST_F(CJIQBinFileTest, AHandMadeVersion1FileReads) {
  const std::vector<CJComplex> samples = iqbin::Ramp(10);
  CJDataFileInfo info;
  Open(iqbin::File(1, samples, kRate, kOrigin, kCenter), &info);
  EXPECT_EQ(info.numSamples, 10);
  EXPECT_EQ(info.sampleRateHz, kRate);
  EXPECT_EQ(file_.GetModFileInfo()->Get(CJModFileInfo::kFirstField), 1);
  EXPECT_EQ(file_.GetModFileInfo()->GetKind(), 0);
  CJCArrayTD block;
  file_.ReadFromFile(true, 3, 4, block);
  EXPECT_EQ(IQBinPoints(block), iqbin::Ramp(4, 3));
  EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), kOrigin + 3 / kRate);
}

TEST_F(CJIQBinFileTest, AModulationRecordSurvivesReadWriteAndReadByteForByte) {
  const std::string record = LTERecord();
  ASSERT_EQ(record.size(), CJModFileInfo::kSizeBytes);
  const std::string original = iqbin::File(2, iqbin::Ramp(5), kRate, kOrigin, kCenter, record);
  Open(original);
  // A reference to the record held by file_, not a copy. Reading another header through file_
  // before the last comparison could change what is compared.
  const CJModFileInfo& held = *file_.GetModFileInfo();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.GetBytes().data()), 96), record);
  EXPECT_EQ(held.GetSymbolType(), 13);
  EXPECT_EQ(held.Get(CJModFileInfo::LTE::kReferenceSequence), 1);

  CJCArrayTD block;
  file_.ReadFromFile(false, 0, 0, block);
  // The same object reads and writes, and setting a new name does not drop the record it holds.
  // The block carries only samples, rate and frequencies, so a different writer object would not
  // know the record.
  file_.SetFileName(PathOf("copy.iqbin"));
  file_.WriteToFile(block);
  EXPECT_EQ(TempFolder::Read(PathOf("copy.iqbin")), original);

  CJIQBinFile again;
  again.SetFileName(PathOf("copy.iqbin"));
  CJDataFileInfo info;
  again.GetFileInfo(info);
  EXPECT_EQ(*again.GetModFileInfo(), held);
}

// The parameter is the file version. Samples begin after 32 bytes in version 1 and after 32 + 1024
// bytes in version 2, so every window is tested with both offsets.
class CJIQBinWindows : public CJIQBinFileTest, public ::testing::WithParamInterface<int> {};

// A block has the requested length wherever it starts. Start -5 with 10 samples gives five zeros
// and then samples 0 to 4, and its time origin is 0.5 - 0.005 = 0.495 s, before the first sample
// of the file. The cases also cover windows wholly outside the file and one that reaches past both
// ends.
TEST_P(CJIQBinWindows, BlocksArePaddedWithZerosOutsideTheFile) {
  Open(iqbin::File(GetParam(), iqbin::Ramp(100), kRate, kOrigin, kCenter));
  struct Case {
    std::int64_t start;
    int count;
    std::vector<CJComplex> expected;
  } cases[] = {
      {-5, 10, Join(Zeros(5), iqbin::Ramp(5))},
      {98, 10, Join(iqbin::Ramp(2, 98), Zeros(8))},
      {100, 10, Zeros(10)},
      {-20, 10, Zeros(10)},
      {10, 20, iqbin::Ramp(20, 10)},
      {-3, 106, Join(Join(Zeros(3), iqbin::Ramp(100)), Zeros(3))},
  };
  CJCArrayTD block;
  for (const Case& c : cases) {
    file_.ReadFromFile(true, c.start, c.count, block);
    EXPECT_EQ(IQBinPoints(block), c.expected) << c.start;
    EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), kOrigin + static_cast<double>(c.start) / kRate)
        << c.start;
    EXPECT_EQ(block.GetSampleRate(), kRate);
    EXPECT_EQ(block.GetCenterFreq(), kCenter);
  }
}

TEST_P(CJIQBinWindows, ConsecutiveSegmentsJoinToTheWholeFile) {
  Open(iqbin::File(GetParam(), iqbin::Ramp(1000), kRate, kOrigin, kCenter));
  CJCArrayTD whole;
  file_.ReadFromFile(false, 0, 0, whole);
  ASSERT_EQ(IQBinPoints(whole), iqbin::Ramp(1000));
  std::vector<CJComplex> joined;
  CJCArrayTD block;
  // Eight blocks start at 0, 128 and so on up to 896. The last one holds 104 samples and 24 zeros,
  // 1024 points in all.
  for (std::int64_t start = 0; start < 1000; start += 128) {
    file_.ReadFromFile(true, start, 128, block);
    EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), kOrigin + static_cast<double>(start) / kRate);
    joined = Join(joined, IQBinPoints(block));
  }
  // Drops the 24 zeros that pad the last block.
  joined.resize(1000);
  EXPECT_EQ(joined, IQBinPoints(whole));
}

INSTANTIATE_TEST_SUITE_P(Versions, CJIQBinWindows, ::testing::Values(1, 2));

// Each case breaks one precondition and leaves the others met where it can, so that the message
// points to that one.
TEST_F(CJIQBinFileTest, CallsOutOfOrderAndInvalidArraysAreRefused) {
  // Builds one line of the expected call stack. The innermost method comes first, so an error
  // raised in a helper lists the helper before the CJIQBinFile method.
  const auto trail = [](const char* method) { return std::string("CJIQBinFile::") + method + "\n"; };
  const CJCArrayTD empty;
  const std::unique_ptr<CJCArrayTD> validArray = MakeArray(iqbin::Ramp(2), 1.0, 0, 0);
  const CJCArrayTD& valid = *validArray;
  const ExpectedError cases[] = {
      {"read without name",
       [] {
         CJIQBinFile f;
         CJCArrayTD b;
         f.ReadFromFile(false, 0, 0, b);
       },
       0, "Null pointer to file name.", trail("ReadFromFile")},
      {"read before the header",
       [this] {
         // The file itself is valid; the missing call of GetFileInfo is the only reason for the
         // refusal.
         TempFolder::Write(PathOf("x.iqbin"), iqbin::File(2, iqbin::Ramp(3), kRate, 0, 0));
         CJIQBinFile f;
         f.SetFileName(PathOf("x.iqbin"));
         CJCArrayTD b;
         f.ReadFromFile(false, 0, 0, b);
       },
       0, "Programming error: ReadFileParams() must be called prior to ReadFromFile().",
       trail("ReadFromFile")},
      {"read above the limit",
       [this] {
         CJCArrayTD b;
         // The count is 2^30 + 1. It is refused while the read window is made, although the file
         // holds just three samples and the rest would be padding.
         Open(iqbin::File(2, iqbin::Ramp(3), kRate, 0, 0)).ReadFromFile(true, 0, 1073741825, b);
       },
       0, CJReadWindow::kTooManyMessage, "CJReadWindow::Make\n" + trail("ReadFromFile")},
      {"info without name",
       [] {
         CJIQBinFile f;
         CJDataFileInfo info;
         f.GetFileInfo(info);
       },
       0, "Null pointer to file name.", trail("GetFileInfo")},
      {"write of no samples",
       [this, &empty] {
         CJIQBinFile f;
         f.SetFileName(PathOf("never.iqbin"));
         f.WriteToFile(empty);
       },
       0, "Invalid number of input points.", trail("WriteToFile")},
      {"write without rate",
       [this] {
         const auto array = MakeArray(iqbin::Ramp(2), 1.0, 0, 0);
         // The array is made with a valid rate that is then overwritten, so it has samples and
         // fails only on the rate.
         array->SetSampleRate(0.0);
         CJIQBinFile f;
         f.SetFileName(PathOf("never.iqbin"));
         f.WriteToFile(*array);
       },
       0, "Invalid sample rate.", trail("WriteToFile")},
      {"write without name", [&valid] { CJIQBinFile().WriteToFile(valid); }, 0,
       "Null pointer to file name.", trail("WriteToFile")},
      {"write into a missing folder",
       [this, &valid] {
         CJIQBinFile f;
         f.SetFileName(PathOf("missing/never.iqbin"));
         f.WriteToFile(valid);
       },
       0, "Error creating the output IQ binary file.",
       "CJAtomicFileWriter::CJAtomicFileWriter\n" + trail("WriteToFile")},
  };
  ExpectErrors(cases);
  // Two of the cases above name this file in an existing folder, and neither may leave it behind.
  EXPECT_FALSE(fs::exists(PathOf("never.iqbin")));
}

// Malformed files: each refused with its message, and no allocation sized by the header's claims.
TEST_F(CJIQBinFileTest, MalformedFilesAreRefusedWithoutLargeAllocations) {
  // NaN compares false with everything, so a check for a rate of zero or less would let it pass;
  // it needs a case of its own beside infinity.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // A complete file of 32 + 1024 + 4 * 8 = 1088 bytes, from which the truncated cases are cut. Its
  // first 31 bytes miss the end of the header by one byte, and 32 + 1023 bytes do the same for the
  // extra header.
  const std::string valid2 = iqbin::File(2, iqbin::Ramp(4), kRate, 0, 0);
  // Makes a file whose header claims n samples while present samples follow. With n = 100 and
  // present = 99 in version 1 the file has 32 + 99 * 8 = 824 bytes, one sample too few.
  const auto countOf = [](std::int32_t n, int version, int present) {
    std::string bytes = iqbin::Header(version, n, kRate, 0, 0);
    if (version == 2) bytes += iqbin::Extra();
    return bytes + iqbin::Samples(iqbin::Ramp(present));
  };
  // The cases for a bad rate claim 0 samples and hold none, so the sample count gives no cause for
  // refusal and the rate must.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"zero-length file", "", "Error reading the header from an IQ binary file."},
      {"truncated header", valid2.substr(0, 31), "Error reading the header from an IQ binary file."},
      {"version 3", iqbin::Header(3, 0, kRate, 0, 0) + iqbin::Extra(),
       "Invalid file version for an IQ binary file."},
      {"version 0", iqbin::Header(0, 0, kRate, 0, 0), "Invalid file version for an IQ binary file."},
      {"truncated extra header", valid2.substr(0, 32 + 1023),
       "Error reading the header extra from an IQ binary file."},
      {"negative count", countOf(-1, 1, 0), "Invalid number of data points for an IQ binary file."},
      {"huge count", countOf(std::numeric_limits<std::int32_t>::max(), 2, 3),
       "The IQ binary file holds fewer samples than its header says."},
      {"count one larger than the file", countOf(100, 1, 99),
       "The IQ binary file holds fewer samples than its header says."},
      {"half a sample missing", valid2.substr(0, valid2.size() - 4),
       "The IQ binary file holds fewer samples than its header says."},
      {"zero rate", iqbin::Header(1, 0, 0.0, 0, 0), "Invalid sample rate for an IQ binary file."},
      {"negative rate", iqbin::Header(1, 0, -1.0, 0, 0), "Invalid sample rate for an IQ binary file."},
      {"NaN rate", iqbin::Header(1, 0, kNaN, 0, 0), "Invalid sample rate for an IQ binary file."},
      {"infinite rate", iqbin::Header(1, 0, std::numeric_limits<double>::infinity(), 0, 0),
       "Invalid sample rate for an IQ binary file."},
  };
  // Starts the record of the largest allocation anew, so that the limit checked at the end covers
  // only the reads below.
  CJArrayMath::ResetLargestAllocation();
  for (const Case& c : cases) {
    TempFolder::Write(PathOf("bad.iqbin"), c.bytes);
    CJIQBinFile f;
    f.SetFileName(PathOf("bad.iqbin"));
    CJDataFileInfo info;
    const CJError e = CatchCJError([&] { f.GetFileInfo(info); });
    EXPECT_EQ(e.GetMessage(), c.message) << c.what;
    EXPECT_EQ(e.GetCallStack(), "CJIQBinFile::GetFileInfo\n") << c.what;
    // A refused file must leave no trace: the description still shows 0 samples and the header
    // does not count as read, so the read of samples that follows has to throw as well.
    EXPECT_EQ(info.numSamples, 0) << c.what;
    EXPECT_FALSE(f.IsHeaderRead()) << c.what;
    CJCArrayTD block;
    EXPECT_THROW(f.ReadFromFile(false, 0, 0, block), CJError) << c.what;
  }
  // A file cut short after its header was read is refused before the block is sized.
  TempFolder::Write(PathOf("shrinks.iqbin"), countOf(200000, 2, 200000));
  CJIQBinFile f;
  f.SetFileName(PathOf("shrinks.iqbin"));
  CJDataFileInfo info;
  f.GetFileInfo(info);
  // Of the 2000 bytes left, 1056 are headers and 944 hold 118 samples, against the 200000 claimed.
  // The header was valid when it was read, so the shortage can be noticed only when the samples
  // are read.
  fs::resize_file(PathOf("shrinks.iqbin"), 2000);
  CJCArrayTD block;
  const CJError e = CatchCJError([&] { f.ReadFromFile(false, 0, 0, block); });
  EXPECT_EQ(e.GetMessage(), "Error reading the data from an IQ binary file.");
  EXPECT_EQ(block.GetNumPoints(), 0);
  // The limit is 1 MiB. The 200000 samples alone would take 1.6 MB and the largest claimed count
  // about 16 GiB, so a buffer sized by either header before the check against the file would
  // exceed it.
  EXPECT_LT(CJArrayMath::GetLargestAllocationBytes(), 1u << 20);
}

// Makes the write fail halfway through a resource limit. The new file would need 1056 + 20000 * 8
// = 161056 bytes but may grow only to 65536. The old content must survive, and the folder must
// hold one entry, so the partial output has to be gone too.
TEST_F(CJIQBinFileTest, AFailedWriteLeavesNoPartialFileAndKeepsTheOldOne) {
  const std::string target = PathOf("keep.iqbin");
  TempFolder::Write(target, "the old file");
  // Files of this process may not grow beyond 64 KiB while the write runs.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  CJIQBinFile writer;
  writer.SetFileName(target);
  const CJError e =
      CatchCJError([&] { writer.WriteToFile(*MakeArray(iqbin::Ramp(20000), kRate, 0, 0)); });
  // The error is caught above, so this line is reached after the failed write. The limit holds for
  // the whole process and must be lifted before anything else writes a larger file.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(e.GetCode(), QERR_FILE_WRITE);
  EXPECT_EQ(e.GetMessage(), "Error writing the data to an IQ binary file.");
  EXPECT_EQ(e.GetCallStack(), "CJAtomicFileWriter::Write\nCJIQBinFile::WriteToFile\n");
  EXPECT_EQ(TempFolder::Read(target), "the old file");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.Path()), fs::directory_iterator()), 1);
}
