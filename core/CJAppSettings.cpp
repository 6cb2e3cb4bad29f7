/*
 * Keeps settings as text lines and finds them again by a linear search. Each SetValue ends in
 * AppendLine, which opens, appends to and closes the file; each GetValue asks FindValueString for
 * the text after the key and then decodes it with ParseValue or, for a text, by its quotes. The
 * search runs over the cached section while that is switched on and over the file otherwise. Its
 * first match wins, so a save must begin with ResetContents, or older lines would hide the new
 * ones.
 */
#include "core/CJAppSettings.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <type_traits>

#include "core/CJError.h"
#include "core/CJRect.h"
#include "core/NumberText.h"

CJAppSettings gAppSettings;

namespace {

constexpr std::string_view kSeparator = " = ";
constexpr char kNoFileName[] = "Null pointer to input file name.";
constexpr char kNoKey[] = "Null pointer to input string.";
constexpr char kWriteFailed[] = "Error writing to settings file.";
constexpr char kLineBreakInText[] = "A settings text must not contain a line break.";

// The result of fclose is lost here, so WriteAndClose closes the file itself in order to notice a
// failed flush.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Binary mode: lines end in LF on every platform and the bytes of a text pass unchanged.
FilePtr OpenForWriting(const std::filesystem::path& fileName, const char* mode) {
  if (fileName.empty()) throw CJError(kNoFileName);
  FilePtr file(std::fopen(fileName.c_str(), mode));
  if (!file) throw CJError(CJAppSettings::kOpenFailedMessage);
  return file;
}

// A separate wrapper, so that a failed open carries its own trail line before the handler in
// AppendLine adds the next.
FilePtr OpenFileForAppending(const std::filesystem::path& fileName) {
  try {
    return OpenForWriting(fileName, "ab");
  }
  CJ_RETHROW_WITH("CJAppSettings::OpenFileForAppending")
}

void WriteAndClose(FilePtr file, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // fwrite may only fill the buffer, so a full disk can show up as late as fclose; the file is
  // closed even after a short write, and both results count. release() keeps the deleter from
  // closing it a second time.
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) throw CJError(kWriteFailed);
}

std::ifstream OpenFileForReading(const std::filesystem::path& fileName) {
  try {
    if (fileName.empty()) throw CJError(kNoFileName);
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw CJError(CJAppSettings::kOpenFailedMessage);
    return in;
  }
  CJ_RETHROW_WITH("CJAppSettings::OpenFileForReading")
}

// Reads a whole line of any length without its LF, or its CR LF, so that a settings file written with
// CR LF line ends reads the same.
bool ReadLine(std::istream& in, std::string& line) {
  // At the end of the file getline fails only when no character was left, so a last line without
  // LF is still returned.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The value part of line when it starts with key + " = ".
bool MatchKey(std::string_view line, std::string_view key, std::string& valuePart) {
  // The size test comes first so that substr never starts past the end. The separator must follow
  // the key directly: "PSKRcvr:Symbol" does not match "PSKRcvr:Symbol rate = 5", because " ra"
  // stands where " = " is needed.
  if (line.size() < key.size() + kSeparator.size() || !line.starts_with(key) ||
      line.substr(key.size(), kSeparator.size()) != kSeparator) {
    return false;
  }
  valuePart = line.substr(key.size() + kSeparator.size());
  return true;
}

// Parses one number at the front of text (after blanks) and moves text past it; a leading "+" is
// accepted as the C runtime's readers accept it.
template <typename T>
bool ParseNext(std::string_view& text, T& value) {
  // from_chars does not skip blanks itself.
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  // from_chars accepts a minus but no plus, so the plus is dropped here. A second sign is refused,
  // otherwise "+-5" would read as -5.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  }
  T parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A number outside the range of T fails too: "3000000000" for an int returns false and leaves
  // value alone.
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  value = parsed;
  return true;
}

// The readers start at the first character that can begin a number: the written value, and for files
// of other writers whatever blanks or signs stand before it.
std::string_view FromFirstNumberCharacter(std::string_view valuePart) {
  // A value without any such character gives an empty view, which ParseValue turns into false.
  const auto start = valuePart.find_first_of("0123456789+-.");
  return start == std::string_view::npos ? std::string_view{} : valuePart.substr(start);
}

template <typename T>
bool ParseValue(std::string_view valuePart, T& value) {
  std::string_view text = FromFirstNumberCharacter(valuePart);
  if (text.empty()) return false;
  if constexpr (std::is_same_v<T, bool>) {
    int number = 0;
    if (!ParseNext(text, number)) return false;
    value = number != 0;
    return true;
  } else if constexpr (std::is_same_v<T, CJRect>) {
    // Each ParseNext leaves text just behind its number, so "10 20 300 400" gives top 10, left 20,
    // bottom 300 and right 400, the order SetValue writes. The local rect keeps the caller's
    // rectangle whole when a later number cannot be read.
    CJRect rect;
    if (!ParseNext(text, rect.top) || !ParseNext(text, rect.left) || !ParseNext(text, rect.bottom) ||
        !ParseNext(text, rect.right)) {
      return false;
    }
    value = rect;
    return true;
  } else {
    // Whatever follows the number is ignored: for an int, "12.5" stops at the point and gives 12.
    return ParseNext(text, value);
  }
}

}  // namespace

// Only the name changes: section_ keeps the lines of the former file until the next
// ExtractSection.
void CJAppSettings::SetFileName(const std::filesystem::path& fileName) {
  try {
    if (!fileName.empty()) fileName_ = fileName;
  }
  CJ_RETHROW_WITH("CJAppSettings::SetFileName")
}

std::filesystem::path CJAppSettings::GetFileName() const { return fileName_; }

void CJAppSettings::ResetContents() {
  try {
    WriteAndClose(OpenForWriting(fileName_, "wb"), std::string(kFirstLine) + "\n");
  }
  CJ_RETHROW_WITH("CJAppSettings::ResetContents")
}

void CJAppSettings::AppendLine(std::string_view key, std::string_view value) {
  try {
    // Both tests come before the open, so a refused call creates no file and writes nothing.
    if (key.empty()) throw CJError(kNoKey);
    if (fileName_.empty()) throw CJError(kNoFileName);
    std::string line;
    line.reserve(key.size() + kSeparator.size() + value.size() + 1);
    line.append(key).append(kSeparator).append(value).push_back('\n');
    WriteAndClose(OpenFileForAppending(fileName_), line);
  }
  CJ_RETHROW_WITH("CJAppSettings::SetValue")
}

void CJAppSettings::SetValue(std::string_view key, bool value) { AppendLine(key, value ? "1" : "0"); }

void CJAppSettings::SetValue(std::string_view key, int value) { AppendLine(key, std::to_string(value)); }

// Nine significant digits bring every float back unchanged.
void CJAppSettings::SetValue(std::string_view key, float value) {
  // The 8 counts the digits after the point; one more stands before it.
  AppendLine(key, FormatScientific(value, 8));
}

// Seventeen significant digits bring every double back unchanged (a 2,412,345,678 Hz frequency too).
void CJAppSettings::SetValue(std::string_view key, double value) {
  AppendLine(key, FormatScientific(value, 16));
}

void CJAppSettings::SetValue(std::string_view key, std::string_view text) {
  // A line break would split the entry, and its second part would be searched as a line of its own
  // that could match another key.
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    throw CJError(kLineBreakInText, "CJAppSettings::SetValue");
  }
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append("\"").append(text).append("\"");
  AppendLine(key, quoted);
}

void CJAppSettings::SetValue(std::string_view key, const CJRect& rect) {
  AppendLine(key, std::to_string(rect.top) + " " + std::to_string(rect.left) + " " +
                      std::to_string(rect.bottom) + " " + std::to_string(rect.right));
}

bool CJAppSettings::FindValueString(std::string_view key, std::string& valuePart) {
  try {
    if (key.empty()) return false;
    if (fileName_.empty()) throw CJError(kNoFileName);
    // Cached lines keep the order of the file, so both branches return the same first match for a
    // key that holds the prefix. Without the cache, each call reads the file from its start.
    if (useSection_) {
      for (const std::string& line : section_) {
        if (MatchKey(line, key, valuePart)) return true;
      }
      return false;
    }
    std::ifstream in = OpenFileForReading(fileName_);
    std::string line;
    while (ReadLine(in, line)) {
      if (MatchKey(line, key, valuePart)) return true;
    }
    return false;
  }
  CJ_RETHROW_WITH("CJAppSettings::FindValueString")
}

// Run before the search because FindValueString answers an empty key with a plain false, while
// GetValue must raise an error.
void CJAppSettings::CheckReadable(std::string_view key) const {
  if (key.empty()) throw CJError(kNoKey);
  if (fileName_.empty()) throw CJError(kNoFileName);
}

// Can be defined outside the header because its users are the GetValue overloads below. The &&
// skips parsing when no line matched; the caller cannot tell an absent key from an unreadable
// value.
template <typename T>
bool CJAppSettings::GetNumber(std::string_view key, T& value) {
  try {
    CheckReadable(key);
    std::string valuePart;
    return FindValueString(key, valuePart) && ParseValue(valuePart, value);
  }
  CJ_RETHROW_WITH("CJAppSettings::GetValue")
}

bool CJAppSettings::GetValue(std::string_view key, bool& value) { return GetNumber(key, value); }
bool CJAppSettings::GetValue(std::string_view key, int& value) { return GetNumber(key, value); }
bool CJAppSettings::GetValue(std::string_view key, float& value) { return GetNumber(key, value); }
bool CJAppSettings::GetValue(std::string_view key, double& value) { return GetNumber(key, value); }
bool CJAppSettings::GetValue(std::string_view key, CJRect& rect) { return GetNumber(key, rect); }

bool CJAppSettings::GetValue(std::string_view key, std::string& text) {
  try {
    CheckReadable(key);
    std::string valuePart;
    if (!FindValueString(key, valuePart)) return false;
    // Up to the last quote, so a text that holds a double quote reads back whole.
    const auto open = valuePart.find('"');
    const auto close = valuePart.rfind('"');
    // A lone quote makes both positions equal and is no text, while two adjacent quotes give an
    // empty text and true. For "a"b" with its outer quotes, open is 0 and close is 4, so the three
    // characters a"b come back.
    if (open == std::string::npos || close == open) return false;
    text = valuePart.substr(open + 1, close - open - 1);
    return true;
  }
  CJ_RETHROW_WITH("CJAppSettings::GetValue")
}

void CJAppSettings::ExtractSection(std::string_view prefix) {
  try {
    // Emptied before anything can throw, so a failed extraction leaves no lines of an earlier
    // section behind.
    section_.clear();
    if (prefix.empty()) return;
    if (fileName_.empty()) throw CJError(kNoFileName);
    std::ifstream in = OpenFileForReading(fileName_);
    std::string line;
    while (ReadLine(in, line)) {
      // The prefix may stand anywhere, so a line that merely has it in its value is cached as
      // well; MatchKey still demands the key at the start of the line.
      if (line.find(prefix) != std::string::npos) section_.push_back(line);
    }
  }
  CJ_RETHROW_WITH("CJAppSettings::ExtractSection")
}
