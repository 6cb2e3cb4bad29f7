/*
 * Carries an error's code, message and call trail, and turns them into a text record for a file.
 * Handlers add trail lines while the error travels; FormatRecord later reads the finished state,
 * and WriteToFile stores its result. Message and trail are optional, so an absent one stays
 * distinct from an empty one: the getters return empty text for it, while the record says "None
 * specified".
 */
#include "core/CJError.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <new>

#include "platform/CWPosixFile.h"

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

CJError::CJError(const std::string& message) : message_(message) {}

CJError::CJError(const std::string& message, const std::string& context) : message_(message) {
  AddToCallStack(context);
}

CJError::CJError(int code) { SetCode(code); }

CJError::CJError(int code, const std::string& context) {
  SetCode(code);
  AddToCallStack(context);
}

// Sets the code directly, since SetCode would replace the given message with the standard text.
CJError::CJError(const std::string& message, int code) : code_(code), message_(message) {}

std::string CJError::StandardMessage(int code) {
  switch (code) {
    case QERR_CUSTOM: return "";
    case QERR_ALLOC: return "Error allocating memory.";
    case QERR_IPP: return "Error in Intel math library routine.";
    case QERR_NULL_INPUT: return "Null pointer to input data.";
    case QERR_FILE_WRITE: return "Error while writing to a file.";
    case QERR_FILE_APPEND: return "Error while appending to a file.";
    case QERR_PULSE_TOO_LONG: return "The number of points in the pulse exceeds the maximum allowed.";
    default: return "Unknown error.";
  }
}

void CJError::SetCode(int code) {
  code_ = code;
  // Code 0 has no standard text, so a message set earlier survives it.
  if (code != QERR_CUSTOM) message_ = StandardMessage(code);
}

void CJError::SetMessage(const std::string& text) { message_ = text; }

void CJError::AddToCallStack(const std::string& context) {
  if (!callStack_) callStack_.emplace();
  callStack_->append(context);
  callStack_->push_back('\n');
}

const std::string& CJError::GetMessage() const { return message_ ? *message_ : EmptyText(); }

const std::string& CJError::GetCallStack() const { return callStack_ ? *callStack_ : EmptyText(); }

std::string CJError::FormatRecord(std::chrono::system_clock::time_point now) const {
  using namespace std::chrono;
  const auto since = now.time_since_epoch();
  // Floor, not truncation, keeps the milliseconds from 0 to 999 for times before 1970 too: -0.25 s
  // becomes second -1 and 750 ms.
  const std::time_t whole = static_cast<std::time_t>(floor<seconds>(since).count());
  const auto millis = duration_cast<milliseconds>(since - floor<seconds>(since)).count();
  std::tm utc{};
  gmtime_r(&whole, &utc);

  // Fixed-point seconds through to_chars, so the record never depends on the process locale.
  char secondsText[32];
  // Joins both parts for printing: second 7 with 45 ms becomes 7.045.
  const double secondsValue = static_cast<double>(millis) / 1000.0 + utc.tm_sec;
  const auto end = std::to_chars(secondsText, secondsText + sizeof secondsText, secondsValue,
                                 std::chars_format::fixed, 3).ptr;

  char timeLine[96];
  // The fields are in UTC and not zero-padded. The line stops after the minute's colon, where the
  // separately formatted seconds are appended.
  std::snprintf(timeLine, sizeof timeLine, "Time: %d-%d-%d %d:%d:", utc.tm_mday, utc.tm_mon + 1,
                utc.tm_year + 1900, utc.tm_hour, utc.tm_min);
  std::string record = timeLine;
  record.append(secondsText, end);
  record += "\nError: ";
  record += message_ ? *message_ : std::string("None specified");
  record += "\nCall Stack: ";
  record += callStack_ ? *callStack_ : std::string("None specified");
  record += "\n\n\n";
  return record;
}

bool CJError::WriteToFile(const std::filesystem::path& fileName, bool append) const {
  return WriteToFile(fileName, append, std::chrono::system_clock::now());
}

bool CJError::WriteToFile(const std::filesystem::path& fileName, bool append,
                          std::chrono::system_clock::time_point now) const {
  if (fileName.empty()) return false;
  try {
    // Built before the file is opened, so a failure to allocate the text cannot leave an existing
    // file truncated.
    const std::string record = FormatRecord(now);
    const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
    const int fd = CWPosixFile::OpenNoFollow(fileName, flags, 0644);
    if (fd < 0) return false;
    const bool written = CWPosixFile::WriteAll(fd, record);
    // close comes first in the expression so that the descriptor is released even after a failed
    // write; an error reported by close also counts as failure.
    return (::close(fd) == 0) && written;
  } catch (...) {
    return false;
  }
}
