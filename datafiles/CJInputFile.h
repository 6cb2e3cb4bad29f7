#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A file opened for reading bytes, closed when the object goes. Reads are positional and retry
// after interruptions and partial transfers, so one call moves any amount at storage speed.
class CJInputFile {
 public:
  CJInputFile() = default;
  ~CJInputFile() { Close(); }
  CJInputFile(const CJInputFile&) = delete;
  CJInputFile& operator=(const CJInputFile&) = delete;

  // Closes any open file, then opens path (UTF-8) for reading; false when it cannot be opened.
  [[nodiscard]] bool Open(const char* path);
  void Close();
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  // The file's length in bytes; -1 when it cannot be told.
  [[nodiscard]] std::int64_t Size() const;
  // Reads up to destination.size() bytes from byte offset on; returns how many arrived (fewer only
  // at the end of the file or after an error).
  [[nodiscard]] std::size_t ReadAt(std::int64_t offset, std::span<std::byte> destination) const;

 private:
  int fd_ = -1;
};
