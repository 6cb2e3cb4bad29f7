/*
 * Writes small binary captures into a temporary folder, reads them back through CJReadAceBinFile
 * and compares samples, metadata, error messages and allocation sizes. MakeBinFile places at each
 * offset the number that StoredValue gives for that sample, channel and part, so a check can
 * compute the expected point again without keeping a copy of the data. Configure puts a reader
 * into a known state before a read. A successful read takes two calls in order: ReadNumDataPoints
 * derives the count from the file size, and ReadData then relies on that count.
 */
#include "instruments/CJReadAceBinFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Plain aggregate, so the tests can write {1, true, 2} for two channels of int16 I/Q pairs, which
// makes a frame of 2 * 2 * 2 = 8 bytes.
struct Layout {
  int format;  // 1 int16, 2 double
  bool isComplex;
  int numChannels;
};

// Holds for formats 1 and 2 only, since everything but 1 counts as 8 bytes. The invalid formats 0
// and 3 go to the reader alone and do not reach this function.
std::size_t ValueBytes(int format) { return format == 1 ? 2 : 8; }

// The value the test stores for part (0 I, 1 Q) of channel c at sample k: distinct everywhere and
// negative for every other value, so that a sign or position mix-up shows.
double StoredValue(int k, int c, int part) {
  const double magnitude = 100.0 * k + 10.0 * c + part + 1.0;
  // The sign follows the parity of k + c + part: for sample 2, channel 1 the sum is 3 for I,
  // giving -211, and 4 for Q, giving +212.
  return (k + c + part) % 2 == 0 ? magnitude : -magnitude;
}

// numPoints frames laid out by the file description: frame k at k * frameBytes, channel c of it at
// c * valueBytes * (complex ? 2 : 1), I before Q; then extraBytes of a partial frame.
std::string MakeBinFile(const Layout& layout, int numPoints, std::size_t extraBytes) {
  const std::size_t w = ValueBytes(layout.format);
  const std::size_t values = layout.isComplex ? 2 : 1;
  const std::size_t frameBytes = w * values * layout.numChannels;
  // The loops below overwrite every whole frame, so the filler survives only in the extra bytes.
  // It is not zero, so a partial frame taken for data would not pass as silence.
  std::string bytes(frameBytes * numPoints + extraBytes, '\x7f');
  for (int k = 0; k < numPoints; ++k) {
    for (int c = 0; c < layout.numChannels; ++c) {
      for (std::size_t part = 0; part < values; ++part) {
        // With two complex int16 channels, Q of channel 1 at sample 1 lies at 1 * 8 + 1 * 2 * 2 +
        // 1 * 2 = 14.
        const std::size_t offset = k * frameBytes + c * w * values + part * w;
        const double v = StoredValue(k, c, static_cast<int>(part));
        if (layout.format == 1) {
          // The detour through the unsigned type gives the two's complement pattern, which can be
          // shifted without sign bits coming in: -211 becomes 0xFF2D and is stored as 2D FF, low
          // byte first.
          const auto code = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
          bytes[offset] = static_cast<char>(code & 0xFF);
          bytes[offset + 1] = static_cast<char>(code >> 8);
        } else {
          std::uint64_t bits = 0;
          // Copying the bytes gets at the bit pattern without reading a double through a pointer
          // of another type. The loop then writes it lowest byte first, whatever the byte order of
          // the machine running the test.
          std::memcpy(&bits, &v, sizeof bits);
          for (int b = 0; b < 8; ++b) bytes[offset + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        }
      }
    }
  }
  return bytes;
}

// Rate, bandwidth, centre frequency and scale all differ from the defaults checked in
// StartsWithTheDocumentedDefaults, so a setter without effect shows up. Tests that need one bad
// value call this first and then override that setting.
void Configure(CJReadAceBinFile& reader, const std::string& file, const Layout& layout, int channel) {
  reader.SetFileName(file);
  reader.SetNumChannels(layout.numChannels);
  reader.SetDataFormat(layout.format);
  reader.SetScaleFactor(0.5f);
  reader.SetChannel(channel);
  reader.SetIsComplex(layout.isComplex);
  reader.SetSampleRate(2.5e6);
  reader.SetBandwidth(2e6);
  reader.SetCenterFreq(-1.25e6);
}

// Covers two formats, complex and real, and one to four channels with each position in turn: 2 * 2
// * (1 + 2 + 3 + 4) = 40 reads.
TEST(ReadAceBinFile, ReadsEveryChannelOfEveryLayoutAtItsOffsets) {
  TempFolder folder;
  const std::string file = (folder.Path() / "capture.bin").string();
  constexpr int kPoints = 9;
  for (const int format : {1, 2}) {
    for (const bool isComplex : {true, false}) {
      for (int numChannels = 1; numChannels <= 4; ++numChannels) {
        const Layout layout{format, isComplex, numChannels};
        const std::size_t frameBytes = ValueBytes(format) * (isComplex ? 2 : 1) * numChannels;
        // A trailing partial frame, one byte short of a whole one, is ignored.
        TempFolder::Write(file, MakeBinFile(layout, kPoints, frameBytes - 1));
        for (int channel = 0; channel < numChannels; ++channel) {
          const std::string what = "format " + std::to_string(format) + (isComplex ? " complex " : " real ") +
                                   std::to_string(numChannels) + " channels, position " + std::to_string(channel);
          // A new reader for each position keeps a count or buffer of the previous layout from
          // hiding a mistake in this one.
          CJReadAceBinFile reader;
          Configure(reader, file, layout, channel);
          reader.ReadNumDataPoints();
          ASSERT_EQ(reader.GetNumDataPoints(), kPoints) << what;
          reader.ReadData();
          const CJCArrayTD* data = reader.GetData();
          ASSERT_NE(data, nullptr);
          // Has to stop the test on a mismatch, because the loop below indexes the span up to
          // kPoints.
          ASSERT_EQ(data->GetNumPoints(), kPoints) << what;
          EXPECT_EQ(data->IsComplex(), isComplex) << what;
          EXPECT_EQ(data->GetSampleRate(), 2.5e6) << what;
          EXPECT_EQ(data->GetTimeOrigin(), 0.0) << what;
          EXPECT_EQ(data->GetCenterFreq(), -1.25e6) << what;
          EXPECT_EQ(data->GetBandwidth(), 2e6) << what;
          for (int k = 0; k < kPoints; ++k) {
            const CJComplex point = data->GetSpan()[k];
            // Exact comparison works because the largest magnitude here is 832 (sample 8, channel
            // 3, Q) and halving it loses nothing in a float.
            EXPECT_EQ(point.re, static_cast<float>(StoredValue(k, channel, 0) * 0.5)) << what << " sample " << k;
            EXPECT_EQ(point.im, isComplex ? static_cast<float>(StoredValue(k, channel, 1) * 0.5) : 0.0f)
                << what << " sample " << k;
          }
        }
      }
    }
  }
}

TEST(ReadAceBinFile, StartsWithTheDocumentedDefaults) {
  TempFolder folder;
  const std::string file = (folder.Path() / "tone.bin").string();
  // Only the file name is set below, so the file has the layout that the defaults must describe:
  // int16, complex, one channel, position 0.
  TempFolder::Write(file, MakeBinFile({1, true, 1}, 3, 0));
  CJReadAceBinFile reader;
  EXPECT_EQ(reader.GetData(), nullptr);
  reader.SetFileName(file);
  reader.ReadNumDataPoints();
  reader.ReadData();
  const CJCArrayTD* data = reader.GetData();
  ASSERT_EQ(data->GetNumPoints(), 3);
  EXPECT_EQ(data->GetSampleRate(), 1e6);
  EXPECT_EQ(data->GetBandwidth(), 8e5);
  EXPECT_EQ(data->GetCenterFreq(), 0.0);
  // Q of sample 2 is stored as -202, as 2 + 0 + 1 is odd, so about -0.0061647 is expected with the
  // default scale of 1/32767. Unlike 0.5, that factor is not exact in binary, hence the comparison
  // with a small tolerance.
  EXPECT_FLOAT_EQ(data->GetSpan()[2].im, static_cast<float>(StoredValue(2, 0, 1) / 32767.0));
}

TEST(ReadAceBinFile, RefusesBadSettingsAndFilesWithTheirMessages) {
  TempFolder folder;
  const std::string file = (folder.Path() / "capture.bin").string();
  const std::string empty = (folder.Path() / "empty.bin").string();
  const std::string missing = (folder.Path() / "missing.bin").string();
  TempFolder::Write(file, MakeBinFile({1, true, 2}, 4, 0));
  TempFolder::Write(empty, "");
  const Layout twoChannels{1, true, 2};

  // Counting an empty file succeeds with 0; only the later ReadData, the last entry of the table
  // below, turns it into an error.
  CJReadAceBinFile emptyReader;
  Configure(emptyReader, empty, twoChannels, 1);
  emptyReader.ReadNumDataPoints();
  EXPECT_EQ(emptyReader.GetNumDataPoints(), 0);

  const std::string count = "CJReadAceBinFile::ReadNumDataPoints\n";
  const std::string read = "CJReadAceBinFile::ReadData\n";
  CJReadAceBinFile r;
  // The first two entries need a reader without a file name, so they must stay ahead of the first
  // Configure. The later entries that use r configure it afresh, so the bad value of one does not
  // carry over to the next. With two channels the valid positions are 0 and 1, which makes 2 and
  // -1 the nearest values outside.
  ExpectErrors(std::vector<ExpectedError>{
      {"count without a name", [&] { r.ReadNumDataPoints(); }, 0,
       "Programming error: file name must be set before calling ReadNumDataPoints().", count},
      {"read without a name", [&] { r.ReadData(); }, 0,
       "Programming error: file name must be set before calling ReadData() for ACE bin files.", read},
      {"no channels", [&] { Configure(r, file, {1, true, 0}, 0); r.ReadNumDataPoints(); }, 0,
       "Programming error: num_channels must be set before calling ReadNumDataPoints().", count},
      {"format 3 to count", [&] { Configure(r, file, {3, true, 2}, 0); r.ReadNumDataPoints(); }, 0,
       "Invalid data format for ACE bin files.", count},
      {"format 0 to read", [&] { Configure(r, file, {0, true, 2}, 0); r.ReadData(); }, 0,
       "Invalid data format for ACE bin files.", read},
      {"position = num_channels", [&] { Configure(r, file, twoChannels, 2); r.ReadNumDataPoints(); }, 0,
       "The channel position lies outside the frames of the ACE bin file.", count},
      {"negative position", [&] { Configure(r, file, twoChannels, -1); r.ReadData(); }, 0,
       "The channel position lies outside the frames of the ACE bin file.", read},
      {"no scale", [&] { Configure(r, file, twoChannels, 0); r.SetScaleFactor(0.0f); r.ReadData(); }, 0,
       "Programming error: SetScaleFactor() must be called before calling ReadData() for ACE bin files.", read},
      {"no rate", [&] { Configure(r, file, twoChannels, 0); r.SetSampleRate(0.0); r.ReadData(); }, 0,
       "Programming error: SetSampleRate() must be called before calling ReadData() for ACE bin files.", read},
      {"missing file to count", [&] { Configure(r, missing, twoChannels, 0); r.ReadNumDataPoints(); }, 0,
       "Error opening ACE bin file.", count},
      {"missing file to read", [&] { Configure(r, missing, twoChannels, 0); r.ReadData(); }, 0,
       "Error opening ACE bin file: " + missing, read},
      {"empty file", [&] { emptyReader.ReadData(); }, 0, "The ACE bin file holds no samples.", read},
  });
  EXPECT_EQ(r.GetData(), nullptr) << "nothing was read";

  // A file that shrank after it was counted gives a short read; the result keeps what it held.
  Configure(r, file, twoChannels, 1);
  r.ReadNumDataPoints();
  r.ReadData();
  // The reader still holds the count of 4 frames, 32 bytes, while the file now has 3 frames, 24
  // bytes. Calling ReadNumDataPoints again here would update the count and remove the short read.
  TempFolder::Write(file, MakeBinFile(twoChannels, 3, 0));
  ExpectErrors(std::vector<ExpectedError>{
      {"short read", [&] { r.ReadData(); }, 0, "Error reading data from ACE bin file.", read}});
  EXPECT_EQ(r.GetData()->GetNumPoints(), 4);
}

// The prefix takes 28 characters and the name 13 + 400 + 4 = 417, together 445, so the last 58 are
// cut off and the start of the path stays readable.
TEST(ReadAceBinFile, OpenFailureMessageKeepsAtMost387Characters) {
  CJReadAceBinFile reader;
  reader.SetFileName("/nonexistent/" + std::string(400, 'x') + ".bin");
  const CJError e = CatchCJError([&] { reader.ReadData(); });
  EXPECT_EQ(e.GetMessage().size(), 387U);
  EXPECT_TRUE(e.GetMessage().starts_with("Error opening ACE bin file: /nonexistent/xxx"));
}

// Sizes come from the file itself: sparse files of the size stand in for huge captures.
TEST(ReadAceBinFile, RefusesCountsAboveTheReadLimitBeforeAllocating) {
  TempFolder folder;
  const std::string file = (folder.Path() / "huge.bin").string();
  struct Case {
    const char* what;
    Layout layout;
    long long frames;
    const char* message;
  };
  // The first count is one above the limit of 1073741824. The second, 2^28 frames, is well below
  // it, but 8 values per frame make 2^31 values for the raw buffer, so it is refused by the other
  // check.
  const Case cases[] = {
      {"one real channel above the sample limit", {1, false, 1}, 1073741825LL,
       "The number of samples to read is above the limit of 1073741824."},
      {"four complex channels whose frames overflow one buffer", {1, true, 4}, 268435456LL,
       "The ACE bin file is too large to be read in one piece."},
  };
  for (const Case& c : cases) {
    // The leading 2 is the size of an int16, the format of both cases. The arithmetic is in long
    // long because the file sizes, 2147483650 and 4294967296 bytes, do not fit a 32-bit int.
    const long long frameBytes = 2LL * (c.layout.isComplex ? 2 : 1) * c.layout.numChannels;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Extending the file this way sets its size without writing data, so gigabytes need not be
    // stored.
    ASSERT_EQ(::ftruncate(fd, c.frames * frameBytes), 0) << c.what;
    ::close(fd);
    CJReadAceBinFile reader;
    Configure(reader, file, c.layout, 0);
    // Reset after Configure, so that only what the count itself allocates is measured.
    CJArrayMath::ResetLargestAllocation();
    ExpectErrors(std::vector<ExpectedError>{
        {c.what, [&] { reader.ReadNumDataPoints(); }, 0, c.message, "CJReadAceBinFile::ReadNumDataPoints\n"}});
    EXPECT_EQ(reader.GetNumDataPoints(), 0) << c.what;
    EXPECT_EQ(CJArrayMath::GetLargestAllocationBytes(), 0U) << c.what;
  }
}

TEST(ReadAceBinFile, KeepsItsBuffersUntilASizeBelowHalf) {
  TempFolder folder;
  const std::string big = (folder.Path() / "big.bin").string();
  const std::string small = (folder.Path() / "small.bin").string();
  const Layout layout{1, true, 2};
  TempFolder::Write(big, MakeBinFile(layout, 1000, 0));
  // 499 is the largest size below half of 1000; 500 would be exactly half.
  TempFolder::Write(small, MakeBinFile(layout, 499, 0));
  CJReadAceBinFile reader;
  // Returns the largest single allocation made by ReadData, or 0 if it made none. The reset stands
  // after the count so that nothing before the read is included.
  const auto read = [&](const std::string& file) {
    Configure(reader, file, layout, 1);
    reader.ReadNumDataPoints();
    CJArrayMath::ResetLargestAllocation();
    reader.ReadData();
    return CJArrayMath::GetLargestAllocationBytes();
  };
  EXPECT_GE(read(big), 1000 * sizeof(CJComplex));
  EXPECT_EQ(read(big), 0U) << "same size: every buffer reused";
  // 499 points need the raw buffer of 499 * 4 values and the sample buffer of 499 points: both
  // below half of what they hold, so both come anew at their exact size.
  EXPECT_EQ(read(small), 4032U) << "499 points of 8 bytes, rounded up to the 64-byte alignment";
  EXPECT_EQ(reader.GetData()->GetNumPoints(), 499);
  // The small read left buffers for just 499 points. The 8000 bytes needed now are 125 * 64, so
  // the alignment adds nothing and the size can be compared exactly.
  EXPECT_EQ(read(big), 1000 * sizeof(CJComplex)) << "too small now: allocated anew";

  // A change of format frees the other raw buffer and takes one of the new kind.
  reader.SetDataFormat(2);
  TempFolder::Write(big, MakeBinFile({2, true, 2}, 1000, 0));
  EXPECT_EQ(read(big), 1000 * 4 * sizeof(double));
}

}  // namespace
