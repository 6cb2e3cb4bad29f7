#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Writes a capture file so that it appears whole or not at all: the bytes go to a new temporary file
// in the target's folder, which Commit renames over the target. A failed write, or a writer destroyed
// before Commit, removes the temporary file and leaves any earlier file of the target's name as it
// was. Every capture-file writer of the system writes through it; a writer that keeps its file open
// across several calls simply keeps this object until it closes.
class CJAtomicFileWriter {
 public:
  // Creates the temporary file beside target (a UTF-8 path); throws CJError(createMessage) when it
  // cannot.
  CJAtomicFileWriter(std::string_view target, const char* createMessage);
  ~CJAtomicFileWriter();
  CJAtomicFileWriter(const CJAtomicFileWriter&) = delete;
  CJAtomicFileWriter& operator=(const CJAtomicFileWriter&) = delete;

  // Appends bytes; a failure throws CJError(failureMessage) with code 4 (QERR_FILE_WRITE) and removes
  // the temporary file.
  void Write(std::span<const std::byte> bytes, const char* failureMessage);
  // Appends the characters of text, as Write does.
  void Write(std::string_view text, const char* failureMessage) {
    Write(std::as_bytes(std::span<const char>(text.data(), text.size())), failureMessage);
  }
  // Closes the file and renames it to the target; a failure throws as Write does.
  void Commit(const char* failureMessage);

 private:
  // Closes and removes the temporary file, then throws CJError(failureMessage, code 4).
  [[noreturn]] void Fail(const char* failureMessage, const char* context);
  void Discard() noexcept;

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};
