/*
 * Extracts the capture settings from the tagged text at the start of a waveform file and reads its
 * samples in blocks. ReadHeader finds the tags and the byte offset of the samples, then stores
 * both in the reader; ReadData refuses to run until a nonzero clock and offset are there. ReadData
 * opens the file under the stored name, so SetFileName is needed even when the header was read
 * through a name passed directly.
 */
#include "datafiles/CJReadRSWvFile.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <vector>

#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJInputFile.h"

namespace {

constexpr char kOpenError[] = "Error opening R&S wv file.";

// The whole number from the first digit after tag in text; 0 when there is none.
std::int64_t DigitInteger(std::string_view text, std::string_view tag) {
  const std::size_t at = text.find(tag);
  if (at == std::string_view::npos) return 0;
  const std::size_t digit = text.find_first_of("0123456789", at + tag.size());
  if (digit == std::string_view::npos) return 0;
  std::int64_t value = 0;
  // The text starts at a digit here, so this fails only when the number does not fit in 64 bits;
  // such a count is given as 0.
  if (std::from_chars(text.data() + digit, text.data() + text.size(), value).ec != std::errc()) {
    return 0;
  }
  return value;
}

}  // namespace

void CJReadRSWvFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    CJCaptureRules::RequireFileName(name_, "GetFileInfo");
    ReadHeader(name_, info);
  }
  CJ_RETHROW_WITH("CJReadRSWvFile::GetFileInfo")
}

void CJReadRSWvFile::GetFileInfo(const std::string& name, CJDataFileInfo& info) {
  try {
    ReadHeader(name, info);
  }
  CJ_RETHROW_WITH("CJReadRSWvFile::GetFileInfo")
}

void CJReadRSWvFile::ReadHeader(const std::string& name, CJDataFileInfo& info) {
  CJInputFile file;
  if (!file.Open(name.c_str())) throw CJError(kOpenError);
  std::array<char, kHeaderBytes> bytes{};
  const std::size_t got = file.ReadAt(0, std::as_writable_bytes(std::span(bytes)));
  if (got == 0) throw CJError("Error reading from R&S wv file.");
  // The text ends at the first zero byte, or after 1023 bytes. It starts at file offset 0, so a
  // position in it is also a position in the file.
  const std::string_view text(bytes.data(), ::strnlen(bytes.data(), kHeaderBytes - 1));

  using Kind = CJHeaderKey::Kind;
  // The format writes its clock without a sign; a centre frequency may be negative.
  std::vector<CJHeaderKey> keys = {{.text = "CLOCK:", .kind = Kind::DigitNumber},
                                   {.text = "FREQUENCY:", .kind = Kind::SignedNumber}};
  CJCaptureRules::ScanLine(text, keys);
  // Only the clock is required; the checks and reads below use the order in which keys was filled.
  if (!keys[0].found) throw CJError("The parameter \"CLOCK\" was not found in the R&S wv file.");
  CJCaptureHeader header;
  header.sampleRateHz = keys[0].value;
  header.centerFreqHz = keys[1].value;
  // The bandwidth is derived, not read: a 10 MHz clock gives 8 MHz.
  header.bandwidthHz = 0.8 * header.sampleRateHz;
  header.scaleFactor = 1.0f / 32767.0f;
  header.numSamples = DigitInteger(text, "SAMPLES:");
  // The date is optional, so the result is dropped on purpose.
  static_cast<void>(ParseDate(text, header.dateTime));
  std::int64_t dataPosition = 0;
  if (const std::size_t waveform = text.find("WAVEFORM"); waveform != std::string_view::npos) {
    const std::size_t hash = text.find('#', waveform);
    // Samples start right after the '#': with the '#' at offset 300 the position is 301. A found
    // position is thus never 0, which leaves 0 free to mean "none".
    if (hash != std::string_view::npos) dataPosition = static_cast<std::int64_t>(hash) + 1;
  }
  // Both members are set only after the checks above, so a refused header leaves the earlier
  // results in place.
  header_ = header;
  dataPosition_ = dataPosition;
  CJCaptureRules::FillInfo(header_, info);
  // The description gives scale 1: whatever its level, a written file reads with full scale 1.
  info.scaleFactor = 1.0f;
}

void CJReadRSWvFile::ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                              CJCArrayTD& block) {
  try {
    if (header_.sampleRateHz == 0.0 || dataPosition_ == 0) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for R&S wv "
          "files.");
    }
    CJInputFile file;
    if (!file.Open(name_.c_str())) throw CJError(kOpenError);
    blocks_.Read(file, header_, incremental, startSample, sampleCount, block,
                 "Error reading data from R&S wv file.", dataPosition_);
  }
  CJ_RETHROW_WITH("CJReadRSWvFile::ReadData")
}

bool CJReadRSWvFile::ParseDate(std::string_view text, CJDateTime& dateTime) {
  return CJCaptureRules::ParseDateTime(text, "DATE:", ';', dateTime);
}

bool IsRSWvFile(std::string_view name) {
  // ".WV" is also the beginning of ".WVD" and ".WVH", so the first test alone would accept both of
  // those too.
  return CJFileUtils::NameHasMarker(name, ".WV") && !CJFileUtils::NameHasMarker(name, ".WVD") &&
         !CJFileUtils::NameHasMarker(name, ".WVH");
}
