#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

// Standard error codes; a non-zero code selects the standard message.
enum : int {
  QERR_CUSTOM = 0,
  QERR_ALLOC = 1,
  QERR_IPP = 2,
  QERR_NULL_INPUT = 3,
  QERR_FILE_WRITE = 4,
  QERR_FILE_APPEND = 5,
  QERR_PULSE_TOO_LONG = 6,
};

// The single exception type of the system: a code, a user message and the call trail of
// "Class::Method" lines, innermost first. Thrown by value, caught by reference; each handler that
// wants to be named appends itself and rethrows (see CJ_RETHROW_WITH).
class CJError {
 public:
  CJError() = default;
  explicit CJError(const std::string& message);
  CJError(const std::string& message, const std::string& context);
  explicit CJError(int code);
  CJError(int code, const std::string& context);
  // Keeps the code without its standard message: the file writers' form.
  CJError(const std::string& message, int code);

  // Stores the code; a non-zero code replaces the message with its standard text.
  void SetCode(int code);
  void SetMessage(const std::string& text);
  // Appends one "context\n" line to the call trail.
  void AddToCallStack(const std::string& context);
  [[nodiscard]] CJError MakeCopy() const { return *this; }

  // Writes one error record (LF line ends); false when the file cannot be opened or written.
  // Never throws: error reporting relies on it. Symbolic links are not followed.
  bool WriteToFile(const std::filesystem::path& fileName, bool append) const;
  bool WriteToFile(const std::filesystem::path& fileName, bool append,
                   std::chrono::system_clock::time_point now) const;
  // The record as WriteToFile writes it, for the given time.
  [[nodiscard]] std::string FormatRecord(std::chrono::system_clock::time_point now) const;

  [[nodiscard]] int GetCode() const { return code_; }
  [[nodiscard]] bool HasMessage() const { return message_.has_value(); }
  [[nodiscard]] bool HasCallStack() const { return callStack_.has_value(); }
  // The message, or an empty text when absent.
  [[nodiscard]] const std::string& GetMessage() const;
  // The call trail, or an empty text when absent.
  [[nodiscard]] const std::string& GetCallStack() const;

  // The standard message of a code ("" for code 0).
  [[nodiscard]] static std::string StandardMessage(int code);

  friend bool operator==(const CJError&, const CJError&) = default;

 private:
  int code_ = QERR_CUSTOM;
  std::optional<std::string> message_;
  std::optional<std::string> callStack_;
};

// Closes a try block: appends the handler's "Class::Method" to a travelling CJError and rethrows it;
// an exhausted memory becomes the system's out-of-memory error with the same context.
#define CJ_RETHROW_WITH(context)                 \
  catch (CJError & cjError_) {                   \
    cjError_.AddToCallStack(context);            \
    throw;                                       \
  }                                              \
  catch (const std::bad_alloc&) {                \
    throw CJError(QERR_ALLOC, context);          \
  }
