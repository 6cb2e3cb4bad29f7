/*
 * Reads and writes little-endian .iqbin files: a fixed header, in version 2 an extra area, then
 * float32 I, Q pairs. GetFileInfo has to succeed before ReadFromFile: it checks the header against
 * the file's length and keeps the count, rate, centre and time origin that later reads rely on.
 * ReadFromFile opens the file again for each block that needs samples from it. WriteToFile writes
 * version 2 and includes the extra record held in modInfo_, which GetFileInfo fills and
 * SetFileName leaves alone.
 */
#include "datafiles/CJIQBinFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/BinHeaderFields.h"
#include "datafiles/CJAtomicFileWriter.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJInputFile.h"
#include "datafiles/CJReadWindow.h"

// Header numbers and samples are read and written as the host stores them.
static_assert(std::endian::native == std::endian::little, ".iqbin files are little-endian");
// Blocks are read into and written from CJComplex memory as raw bytes, which works only while its
// size equals that of a stored sample.
static_assert(sizeof(CJComplex) == CJIQBinFile::kSampleBytes, "samples are float32 I, Q pairs");

namespace {

constexpr char kNoNameMessage[] = "Null pointer to file name.";
constexpr char kOpenMessage[] = "Error opening IQ binary input file.";
constexpr char kHeaderReadMessage[] = "Error reading the header from an IQ binary file.";
constexpr char kVersionMessage[] = "Invalid file version for an IQ binary file.";
constexpr char kExtraReadMessage[] = "Error reading the header extra from an IQ binary file.";
constexpr char kNumSamplesMessage[] = "Invalid number of data points for an IQ binary file.";
constexpr char kSampleRateMessage[] = "Invalid sample rate for an IQ binary file.";
constexpr char kShortFileMessage[] =
    "The IQ binary file holds fewer samples than its header says.";
constexpr char kNoHeaderMessage[] =
    "Programming error: ReadFileParams() must be called prior to ReadFromFile().";
constexpr char kDataReadMessage[] = "Error reading the data from an IQ binary file.";

constexpr std::int32_t kVersionPlain = 1;
constexpr std::int32_t kVersionWithExtra = 2;

using HeaderBytes = BinHeaderBytes<CJIQBinFile::kHeaderBytes>;

}  // namespace

CJIQBinFile::CJIQBinFile() = default;
CJIQBinFile::~CJIQBinFile() = default;

void CJIQBinFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
}

bool CJIQBinFile::IsIQBinFile(std::string_view name) {
  return CJFileUtils::NameHasMarker(name, ".IQBIN");
}

// A version other than 2 gets the plain offset; OpenAndReadHeader has already refused all but 1
// and 2.
std::int64_t CJIQBinFile::DataOffset(std::int32_t version) {
  return version == kVersionWithExtra
             ? static_cast<std::int64_t>(kHeaderBytes + kExtraHeaderBytes)
             : static_cast<std::int64_t>(kHeaderBytes);
}

// The fields fill bytes 0 to 31: two 32-bit integers, then three doubles at 8, 16 and 24. The
// sample count and rate are not checked here; GetFileInfo does that.
CJIQBinFile::Header CJIQBinFile::OpenAndReadHeader(CJInputFile& file) const {
  // Also refuses what has no length to check the sample count against (folders, devices, pipes).
  if (!file.Open(name_.CStr()) || file.Size() < 0) throw CJError(kOpenMessage);
  const HeaderBytes bytes = ReadBinHeader<kHeaderBytes>(file, kHeaderReadMessage);
  Header header;
  header.version = BinHeaderField<std::int32_t>(bytes, 0);
  header.numSamples = BinHeaderField<std::int32_t>(bytes, 4);
  header.sampleRateHz = BinHeaderField<double>(bytes, 8);
  header.timeOriginSec = BinHeaderField<double>(bytes, 16);
  header.centerFreqHz = BinHeaderField<double>(bytes, 24);
  if (header.version != kVersionPlain && header.version != kVersionWithExtra) {
    throw CJError(kVersionMessage);
  }
  return header;
}

void CJIQBinFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    // Cleared first, so that after a failure below ReadFromFile refuses to run instead of using
    // the numbers of an earlier header.
    headerRead_ = false;
    // Starts a fresh record, so a version 1 file does not keep the extra of the file described
    // before it.
    modInfo_.emplace();
    if (!name_.IsSet()) throw CJError(kNoNameMessage);
    CJInputFile file;
    const Header header = OpenAndReadHeader(file);
    if (header.version == kVersionWithExtra) {
      std::array<std::byte, kExtraHeaderBytes> extra{};
      if (file.ReadAt(kHeaderBytes, extra) != extra.size()) throw CJError(kExtraReadMessage);
      const CJModFileInfo stored(std::span<const std::byte>(extra).first<CJModFileInfo::kSizeBytes>());
      modInfo_->Copy(&stored);
    }
    if (header.numSamples < 0) throw CJError(kNumSamplesMessage);
    // The negated comparison also refuses NaN; the second test refuses infinity.
    if (!(header.sampleRateHz > 0.0) || !std::isfinite(header.sampleRateHz)) {
      throw CJError(kSampleRateMessage);
    }
    const std::int64_t dataBytes = file.Size() - DataOffset(header.version);
    // Counts whole samples: 100 data bytes hold 12 samples of 8 bytes, so a header count of 13 is
    // refused, while 12 passes with 4 bytes left over.
    if (header.numSamples > dataBytes / static_cast<std::int64_t>(kSampleBytes)) {
      throw CJError(kShortFileMessage);
    }

    info.isComplex = true;
    info.isFloatingPoint = true;
    info.numMarkers = 0;
    info.numSamples = header.numSamples;
    info.scaleFactor = 1.0f;
    info.attenuation = 0.0f;
    info.sampleRateHz = header.sampleRateHz;
    info.centerFreqHz = header.centerFreqHz;
    info.bandwidthHz = header.sampleRateHz;
    // The header's time origin is not reported here; it is kept in timeOriginSec_ and reaches the
    // caller with each block.
    info.timeOriginSec = 0.0;
    info.startTime = CJDateTime{};
    info.referenceTime = CJDateTime{};

    numSamples_ = header.numSamples;
    sampleRateHz_ = header.sampleRateHz;
    centerFreqHz_ = header.centerFreqHz;
    timeOriginSec_ = header.timeOriginSec;
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJIQBinFile::GetFileInfo")
}

void CJIQBinFile::ReadFromFile(bool incremental, std::int64_t startSample,
                               std::int32_t sampleCount, CJCArrayTD& block) {
  try {
    if (!name_.IsSet()) throw CJError(kNoNameMessage);
    if (!headerRead_) throw CJError(kNoHeaderMessage);
    const CJReadWindow window =
        CJReadWindow::Make(incremental, startSample, sampleCount, numSamples_);
    CJInputFile file;
    std::int64_t firstByte = 0;
    // A window that takes no samples from the file needs no file access.
    if (window.samplesToRead > 0) {
      // Only the version is used, to place the samples; count, rate and time origin stay those
      // from GetFileInfo.
      const Header header = OpenAndReadHeader(file);
      // Sample 1000 starts 8000 bytes after the first.
      firstByte = DataOffset(header.version) +
                  window.firstSample * static_cast<std::int64_t>(kSampleBytes);
      // Checked before the block is sized, so a file cut short since its header was read costs no
      // allocation.
      const std::int64_t bytes =
          static_cast<std::int64_t>(window.samplesToRead) * static_cast<std::int64_t>(kSampleBytes);
      if (file.Size() - firstByte < bytes) throw CJError(kDataReadMessage);
    }
    window.Fill(block, sampleRateHz_, timeOriginSec_, [&](CJComplex* points) {
      const std::span<std::byte> destination(
          reinterpret_cast<std::byte*>(points),
          static_cast<std::size_t>(window.samplesToRead) * kSampleBytes);
      // The file can still shrink between the length check and this read.
      if (file.ReadAt(firstByte, destination) != destination.size()) {
        throw CJError(kDataReadMessage);
      }
    });
    block.SetCenterFreq(centerFreqHz_);
    block.SetBandwidth(0.0);
    block.dateTime = CJDateTime{};
  }
  CJ_RETHROW_WITH("CJIQBinFile::ReadFromFile")
}

void CJIQBinFile::WriteToFile(const CJCArrayTD& array) {
  try {
    // An empty array is refused here, although GetFileInfo accepts a header count of 0.
    if (array.GetNumPoints() == 0) throw CJError("Invalid number of input points.");
    if (!(array.GetSampleRate() > 0.0)) throw CJError("Invalid sample rate.");
    if (!name_.IsSet()) throw CJError(kNoNameMessage);

    HeaderBytes header{};
    SetBinHeaderField<std::int32_t>(header, 0, kVersionWithExtra);
    SetBinHeaderField<std::int32_t>(header, 4, array.GetNumPoints());
    SetBinHeaderField<double>(header, 8, array.GetSampleRate());
    SetBinHeaderField<double>(header, 16, array.GetTimeOrigin());
    SetBinHeaderField<double>(header, 24, array.GetCenterFreq());
    std::array<std::byte, kExtraHeaderBytes> extra{};
    // Without a record the whole extra area stays zero; a record shorter than the area leaves the
    // remaining bytes zero.
    if (modInfo_) {
      const CJModFileInfo::Bytes& record = modInfo_->GetBytes();
      std::copy(record.begin(), record.end(), extra.begin());
    }

    CJAtomicFileWriter writer(name_.Get(), "Error creating the output IQ binary file.");
    writer.Write(header, "Error writing the header to an IQ binary file.");
    writer.Write(extra, "Error writing the header extra to an IQ binary file.");
    constexpr char kDataWriteMessage[] = "Error writing the data to an IQ binary file.";
    writer.Write(std::as_bytes(array.GetSpan()), kDataWriteMessage);
    // Reached only once header, extra and data have been handed to the writer in file order.
    writer.Commit(kDataWriteMessage);
  }
  CJ_RETHROW_WITH("CJIQBinFile::WriteToFile")
}
