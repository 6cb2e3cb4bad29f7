#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "instruments/CJInstrADI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>

namespace {

constexpr char kNoRateData[] = "Null pointer to rate data.";
constexpr char kNoBasebandDir[] = "Null pointer to baseband directory.";

// Reads the baseband file that makePath names inside basebandDir whole into buffer, cleared to zeros
// first. The file must leave at least one zero byte at the end of the buffer; returns the length of
// the contents up to the first zero byte. openFailed and fileNoun name the file in the errors.
std::size_t ReadBasebandFile(std::span<char> buffer, const std::string& basebandDir,
                             const std::function<std::string()>& makePath, std::string_view openFailed,
                             std::string_view fileNoun) {
  if (buffer.empty()) throw CJError(kNoRateData);
  if (basebandDir.empty()) throw CJError(kNoBasebandDir);
  const std::string path = makePath();
  std::fill(buffer.begin(), buffer.end(), '\0');
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CJError(std::string(openFailed) + " \"" + path + "\".");
  file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (static_cast<std::size_t>(file.gcount()) >= buffer.size()) {
    throw CJError("The number of bytes in the " + std::string(fileNoun) + " exceeds the buffer size.");
  }
  return ::strnlen(buffer.data(), buffer.size());
}

// The count-th of count numbers that follow the first occurrence of keyword, 0 when the keyword or
// one of the numbers is missing. Numbers are read as the C library's "%lf" reads them in the C
// locale, a leading "+" included.
double NumberAfter(std::string_view text, std::string_view keyword, int count) {
  const std::size_t at = text.find(keyword);
  if (at == std::string_view::npos) return 0.0;
  const char* next = text.data() + at + keyword.size();
  const char* const end = text.data() + text.size();
  double value = 0.0;
  for (int i = 0; i < count; ++i) {
    while (next < end && std::isspace(static_cast<unsigned char>(*next))) ++next;
    if (next < end && *next == '+') ++next;
    const auto [after, error] = std::from_chars(next, end, value);
    if (error != std::errc()) return 0.0;
    next = after;
  }
  return value;
}

}  // namespace

std::size_t CJInstrIIOXcvr::ReadRateFile(int rateCode, const std::string& basebandDir, std::span<char> buffer) {
  try {
    return ReadBasebandFile(
        buffer, basebandDir, [&] { return CJInstrADI::MakeRateFileName(rateCode, basebandDir); },
        "Error opening baseband rate file", "baseband rate file");
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::ReadRateFile")
}

CJInstrIIOXcvr::RateFileValues CJInstrIIOXcvr::ParseRateFile(std::string_view text) {
  try {
    if (text.empty()) throw CJError(kNoRateData);
    RateFileValues values;
    values.xmtrSampleRateHz = NumberAfter(text, "RTX", 6);
    values.rcvrSampleRateHz = NumberAfter(text, "RRX", 6);
    values.xmtrBandwidthHz = NumberAfter(text, "BWTX", 1);
    values.rcvrBandwidthHz = NumberAfter(text, "BWRX", 1);
    return values;
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::ParseRateFile")
}

CJInstrIIOXcvr::RateFileValues CJInstrIIOXcvr::ParseUserRateFile(std::string_view text, const std::string& basebandDir) {
  try {
    // A file without rate lines, empty or not, would set the board up at 0 Hz: the user is told which
    // file it is instead.
    const RateFileValues values = text.empty() ? RateFileValues{} : ParseRateFile(text);
    if (values.rcvrSampleRateHz <= 0.0 && values.xmtrSampleRateHz <= 0.0) {
      throw CJError("The baseband rate file \"" + CJInstrADI::MakeRateFileName(RATE_AD9361_USER, basebandDir) +
                    "\" holds no rates.");
    }
    return values;
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::ParseUserRateFile")
}

std::size_t CJInstrIIOXcvr::ReadStreamFile(int rateCode, int rcvrPort, int model, const std::string& basebandDir,
                                           std::span<char> buffer) {
  try {
    return ReadBasebandFile(
        buffer, basebandDir,
        [&] { return CJInstrADI::MakeStreamFileName(rateCode, rcvrPort, model, basebandDir); },
        "Error opening the ADRV9002 stream file", "ADRV9002 stream file");
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::ReadStreamFile")
}

std::size_t CJInstrIIOXcvr::ReadJsonFile(int rateCode, int rcvrPort, int model, const std::string& basebandDir,
                                         std::span<char> buffer) {
  try {
    return ReadBasebandFile(
        buffer, basebandDir, [&] { return CJInstrADI::MakeJsonFileName(rateCode, rcvrPort, model, basebandDir); },
        "Error opening the ADRV9002 json file", "ADRV9002 json file");
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::ReadJsonFile")
}
