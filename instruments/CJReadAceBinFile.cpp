/*
 * Extracts one channel from a file of interleaved frames as scaled complex samples.
 * ReadNumDataPoints derives the frame count from the file size, and ReadData relies on that stored
 * count, so the count must be taken first and again after a change of file, data format, channel
 * count or complex flag. ReadData loads the counted frames in one read, Convert strides through
 * them to pick the channel, and the samples then go into the result block with their rate and
 * frequencies.
 */
#include "instruments/CJReadAceBinFile.h"

#include <bit>
#include <climits>
#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJInputFile.h"
#include "datafiles/CJReadWindow.h"

// The raw values are taken as they lie in memory.
static_assert(std::endian::native == std::endian::little, "ACE bin files are little-endian");

namespace {

// The formatted open failure keeps at most this many characters.
constexpr std::size_t kMaxOpenMessageChars = 387;

// text cut to at most maxBytes bytes, never inside a UTF-8 sequence.
std::string CutUtf8(std::string text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte dropped. If it continues a character, the cut moves back to that
  // character's lead byte and drops it whole: "aé" (3 bytes) cut to 2 leaves "a".
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

template <typename T, T* (*Alloc)(int)>
T* CJReadAceBinFile::WorkBuffer<T, Alloc>::Fit(std::int64_t count) {
  // A capacity of 1000 is kept for counts from 500 to 1000 and replaced for 499 or 1001. Old
  // contents are not carried over.
  if (capacity < count || capacity > 2 * count) {
    // Freeing first avoids holding both blocks at once, and capacity stays 0 if the allocation
    // throws.
    Release();
    data.reset(Alloc(static_cast<int>(count)));
    capacity = count;
  }
  return data.get();
}

template <typename T, T* (*Alloc)(int)>
void CJReadAceBinFile::WorkBuffer<T, Alloc>::Release() {
  data.reset();
  capacity = 0;
}

CJReadAceBinFile::CJReadAceBinFile() = default;
// Defined here because deleting result_ needs the complete CJCArrayTD, which the header only
// declares.
CJReadAceBinFile::~CJReadAceBinFile() = default;

std::int64_t CJReadAceBinFile::ValueBytes() const {
  return dataFormat_ == kFormatDouble ? static_cast<std::int64_t>(sizeof(double))
                                      : static_cast<std::int64_t>(sizeof(std::int16_t));
}

std::int64_t CJReadAceBinFile::FrameBytes() const {
  // Four complex 16-bit channels give 2 * 2 * 4 = 16 bytes.
  return ValueBytes() * ValuesPerSample() * numChannels_;
}

void CJReadAceBinFile::CheckLayout() const {
  if (dataFormat_ != kFormatInt16 && dataFormat_ != kFormatDouble) {
    throw CJError("Invalid data format for ACE bin files.");
  }
  // With no channels every position is refused, which also covers ReadData, where the channel
  // count has no check of its own.
  if (channel_ < 0 || channel_ >= numChannels_) {
    throw CJError("The channel position lies outside the frames of the ACE bin file.");
  }
}

std::int64_t CJReadAceBinFile::RawCount(std::int64_t numPoints) const {
  // Computed in 64 bits: 300 million complex points of 4 channels make 2.4e9 values, which is
  // refused rather than wrapped.
  const std::int64_t count = numPoints * ValuesPerSample() * numChannels_;
  // The allocator counts elements in an int.
  if (count > INT_MAX) throw CJError("The ACE bin file is too large to be read in one piece.");
  return count;
}

void CJReadAceBinFile::ReadNumDataPoints() {
  try {
    if (fileName_.empty()) {
      throw CJError("Programming error: file name must be set before calling ReadNumDataPoints().");
    }
    if (numChannels_ <= 0) {
      throw CJError("Programming error: num_channels must be set before calling ReadNumDataPoints().");
    }
    CheckLayout();
    CJInputFile file;
    const std::int64_t size = file.Open(fileName_.c_str()) ? file.Size() : -1;
    if (size < 0) throw CJError("Error opening ACE bin file.");
    // Rounds down: 100 bytes in 16-byte frames count as 6. The checks above keep the divisor
    // positive.
    const std::int64_t numPoints = size / FrameBytes();
    if (numPoints > MAX_READ_SAMPLES) throw CJError(CJReadWindow::kTooManyMessage);
    // Called only for its refusal, so an oversized file fails here and the previous count stays.
    RawCount(numPoints);
    numDataPoints_ = numPoints;
  }
  CJ_RETHROW_WITH("CJReadAceBinFile::ReadNumDataPoints")
}

template <typename T, T* (*Alloc)(int)>
const T* CJReadAceBinFile::ReadRaw(WorkBuffer<T, Alloc>& buffer, const CJInputFile& file,
                                   std::int64_t numPoints) {
  const std::int64_t count = RawCount(numPoints);
  T* const raw = buffer.Fit(count);
  const std::span<std::byte> bytes(reinterpret_cast<std::byte*>(raw), static_cast<std::size_t>(count) * sizeof(T));
  // A short read is an error too, for instance when the file has shrunk since it was counted.
  if (file.ReadAt(0, bytes) != bytes.size()) throw CJError("Error reading data from ACE bin file.");
  return raw;
}

template <typename T>
void CJReadAceBinFile::Convert(const T* raw, CJComplex* out, std::int64_t numPoints) const {
  const std::int64_t stride = static_cast<std::int64_t>(ValuesPerSample()) * numChannels_;
  // For channel 1 of 4 complex channels, in starts at raw[2] and the stride is 8, so sample 1
  // comes from raw[10] and raw[11].
  const T* in = raw + static_cast<std::int64_t>(channel_) * ValuesPerSample();
  const float scale = scaleFactor_;
  if (isComplex_) {
    for (std::int64_t k = 0; k < numPoints; ++k, in += stride) {
      out[k] = CJComplex(static_cast<float>(in[0]) * scale, static_cast<float>(in[1]) * scale);
    }
  } else {
    for (std::int64_t k = 0; k < numPoints; ++k, in += stride) {
      out[k] = CJComplex(static_cast<float>(in[0]) * scale, 0.0f);
    }
  }
}

void CJReadAceBinFile::ReadData() {
  try {
    if (fileName_.empty()) {
      throw CJError("Programming error: file name must be set before calling ReadData() for ACE bin files.");
    }
    if (scaleFactor_ == 0.0f) {
      throw CJError(
          "Programming error: SetScaleFactor() must be called before calling ReadData() for ACE bin files.");
    }
    if (sampleRateHz_ == 0.0) {
      throw CJError(
          "Programming error: SetSampleRate() must be called before calling ReadData() for ACE bin files.");
    }
    CheckLayout();
    CJInputFile file;
    if (!file.Open(fileName_.c_str())) {
      throw CJError(CutUtf8("Error opening ACE bin file: " + fileName_, kMaxOpenMessageChars));
    }
    if (!result_) result_ = std::make_unique<CJCArrayTD>();
    const std::int64_t numPoints = numDataPoints_;
    // Also reached when ReadNumDataPoints has not run; Fit needs at least one element.
    if (numPoints == 0) throw CJError("The ACE bin file holds no samples.");
    CJComplex* const samples = samples_.Fit(numPoints);
    if (dataFormat_ == kFormatInt16) {
      // Drops the other format's buffer, so that only one raw block is held.
      rawDouble_.Release();
      Convert(ReadRaw(rawInt16_, file, numPoints), samples, numPoints);
    } else {
      rawInt16_.Release();
      Convert(ReadRaw(rawDouble_, file, numPoints), samples, numPoints);
    }
    // The result is filled only after reading and converting have succeeded, so an earlier failure
    // leaves its old samples.
    result_->Set(samples, static_cast<int>(numPoints), sampleRateHz_, 0.0);
    result_->SetCenterFreq(centerFreqHz_);
    result_->SetBandwidth(bandwidthHz_);
    result_->SetIsComplex(isComplex_);
  }
  CJ_RETHROW_WITH("CJReadAceBinFile::ReadData")
}
