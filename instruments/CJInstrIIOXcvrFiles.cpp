#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "instruments/CJInstrADI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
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

// The numbers that follow the first occurrence of a keyword, read as the C library's "%lf" reads
// them in the C locale, a leading "+" included.
struct NumbersAfterKeyword {
  std::size_t at = std::string_view::npos;  // where the keyword starts; npos when it is missing
  int count = 0;                            // how many of the numbers asked for were read
  double last = 0.0;                        // the last number read
  std::size_t end = 0;                      // just past the last number read
};

NumbersAfterKeyword ReadNumbersAfter(std::string_view text, std::string_view keyword, int count) {
  NumbersAfterKeyword numbers;
  numbers.at = text.find(keyword);
  if (numbers.at == std::string_view::npos) return numbers;
  const char* next = text.data() + numbers.at + keyword.size();
  const char* const end = text.data() + text.size();
  for (; numbers.count < count; ++numbers.count) {
    while (next < end && std::isspace(static_cast<unsigned char>(*next))) ++next;
    if (next < end && *next == '+') ++next;
    const auto [after, error] = std::from_chars(next, end, numbers.last);
    if (error != std::errc()) break;
    next = after;
  }
  numbers.end = static_cast<std::size_t>(next - text.data());
  return numbers;
}

// The count-th of count numbers that follow the first occurrence of keyword, 0 when the keyword or
// one of the numbers is missing.
double NumberAfter(std::string_view text, std::string_view keyword, int count) {
  const NumbersAfterKeyword numbers = ReadNumbersAfter(text, keyword, count);
  return numbers.count == count ? numbers.last : 0.0;
}

// A rate line gives six clock rates; the sixth is the sample rate.
constexpr int kRateLineNumbers = 6;
constexpr char kXmtrRateLine[] = "RTX";
constexpr char kRcvrRateLine[] = "RRX";

// The sample rate of a user filter file's rate line sets the board up, so a line that does not
// give one is refused by the file's path and its line: one that is missing, that lacks a number,
// that has more than blanks after its sixth number on that line, or whose rate is not a finite
// number above 0 Hz.
void CheckUserRateLine(std::string_view text, std::string_view keyword, const std::string& path) {
  const NumbersAfterKeyword numbers = ReadNumbersAfter(text, keyword, kRateLineNumbers);
  if (numbers.at == std::string_view::npos) {
    throw CJError("The baseband rate file \"" + path + "\" has no \"" + std::string(keyword) + "\" line.");
  }
  const std::string_view rest = text.substr(numbers.end, text.find('\n', numbers.end) - numbers.end);
  const bool blankRest =
      std::all_of(rest.begin(), rest.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  if (numbers.count == kRateLineNumbers && blankRest && std::isfinite(numbers.last) && numbers.last > 0.0) return;
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(numbers.at), '\n');
  throw CJError("The sample rate on line " + std::to_string(line) + " (\"" + std::string(keyword) +
                "\") of the baseband rate file \"" + path + "\" is not a finite number above 0 Hz.");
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
    values.xmtrSampleRateHz = NumberAfter(text, kXmtrRateLine, kRateLineNumbers);
    values.rcvrSampleRateHz = NumberAfter(text, kRcvrRateLine, kRateLineNumbers);
    values.xmtrBandwidthHz = NumberAfter(text, "BWTX", 1);
    values.rcvrBandwidthHz = NumberAfter(text, "BWRX", 1);
    return values;
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::ParseRateFile")
}

CJInstrIIOXcvr::RateFileValues CJInstrIIOXcvr::ParseUserRateFile(std::string_view text, const std::string& basebandDir) {
  try {
    const std::string path = CJInstrADI::MakeRateFileName(RATE_AD9361_USER, basebandDir);
    // A file without rate lines, empty or not, would set the board up at 0 Hz: the user is told which
    // file it is instead.
    if (text.find(kXmtrRateLine) == std::string_view::npos && text.find(kRcvrRateLine) == std::string_view::npos) {
      throw CJError("The baseband rate file \"" + path + "\" holds no rates.");
    }
    // Loading the file sets both directions' clocks, so no rate the board had before survives it: a
    // direction the file leaves out is refused rather than kept.
    CheckUserRateLine(text, kXmtrRateLine, path);
    CheckUserRateLine(text, kRcvrRateLine, path);
    return ParseRateFile(text);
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
