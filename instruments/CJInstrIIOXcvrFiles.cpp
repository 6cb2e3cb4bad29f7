#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "instruments/CJInstrADI.h"

#include <algorithm>
#include <array>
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

// A rate line gives six clock rates; the sixth is the sample rate.
constexpr int kRateLineNumbers = 6;
constexpr char kXmtrRateLine[] = "RTX";
constexpr char kRcvrRateLine[] = "RRX";

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first line of a filter file that begins with a keyword, after any blanks and followed by a
// blank or the line's end: a keyword inside a comment or another word is not one. Each line is read
// alone, so no value is taken from the line after its keyword.
struct KeywordLine {
  int number = 0;         // from 1; 0 when no line begins with the keyword
  std::string_view rest;  // what follows the keyword on its line, without the line end
};

KeywordLine FindKeywordLine(std::string_view text, std::string_view keyword) {
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ++number;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = std::min(line.find_first_not_of(" \t"), line.size());
    line.remove_prefix(first);
    if (line.substr(0, keyword.size()) == keyword && (line.size() == keyword.size() || IsBlank(line[keyword.size()]))) {
      return {number, line.substr(keyword.size())};
    }
    start = end + 1;
  }
  return {};
}

// The numbers at the start of a keyword line's rest, read as the C library's "%lf" reads them in the
// C locale, a leading "+" included, up to count of them.
struct LineNumbers {
  std::array<double, kRateLineNumbers> values{};
  int count = 0;            // how many were read
  bool blankRest = false;   // whether only blanks follow the last number read
};

LineNumbers ReadLineNumbers(std::string_view rest, int count) {
  LineNumbers numbers;
  const char* next = rest.data();
  const char* const end = rest.data() + rest.size();
  for (; numbers.count < count; ++numbers.count) {
    while (next < end && IsBlank(*next)) ++next;
    if (next < end && *next == '+') ++next;
    double value = 0.0;
    const auto [after, error] = std::from_chars(next, end, value);
    if (error != std::errc()) break;
    numbers.values[static_cast<std::size_t>(numbers.count)] = value;
    next = after;
  }
  numbers.blankRest = std::all_of(next, end, IsBlank);
  return numbers;
}

// The count-th of count numbers on the line that begins with keyword, 0 when there is no such line or
// it lacks one of the numbers.
double NumberAfter(std::string_view text, std::string_view keyword, int count) {
  const KeywordLine line = FindKeywordLine(text, keyword);
  if (line.number == 0) return 0.0;
  const LineNumbers numbers = ReadLineNumbers(line.rest, count);
  return numbers.count == count ? numbers.values[static_cast<std::size_t>(count - 1)] : 0.0;
}

bool IsRate(double hz) { return std::isfinite(hz) && hz > 0.0; }

// Every clock rate of a user filter file's rate line goes to the board, so a line that does not give
// six is refused by the file's path and its line: one that is missing, that lacks a number, that has
// more than blanks after its sixth number on that line, or one of whose rates is not a finite number
// above 0 Hz. The sixth, the sample rate, keeps the refusal users know.
void CheckUserRateLine(std::string_view text, std::string_view keyword, const std::string& path) {
  const KeywordLine line = FindKeywordLine(text, keyword);
  if (line.number == 0) {
    throw CJError("The baseband rate file \"" + path + "\" has no \"" + std::string(keyword) + "\" line.");
  }
  const LineNumbers numbers = ReadLineNumbers(line.rest, kRateLineNumbers);
  int bad = 0;
  while (bad < numbers.count && IsRate(numbers.values[static_cast<std::size_t>(bad)])) ++bad;
  if (bad == kRateLineNumbers && numbers.blankRest) return;
  const std::string where = " on line " + std::to_string(line.number) + " (\"" + std::string(keyword) +
                            "\") of the baseband rate file \"" + path + "\" is not a finite number above 0 Hz.";
  if (bad + 1 < kRateLineNumbers) throw CJError("The clock rate " + std::to_string(bad + 1) + where);
  throw CJError("The sample rate" + where);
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
    if (FindKeywordLine(text, kXmtrRateLine).number == 0 && FindKeywordLine(text, kRcvrRateLine).number == 0) {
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
