#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/CJInputFile.h"

// Reads a text file line by line through a buffer, without streams or the process locale. A line is
// handed out without its LF or CR LF; the byte offset of the next line is known at any moment, so a
// reader may come back to it later with Seek.
class CJTextLineReader {
 public:
  // Opens path (UTF-8); false when it cannot be opened.
  [[nodiscard]] bool Open(const char* path);
  void Close();
  // The file's length in bytes; -1 when it cannot be told.
  [[nodiscard]] std::int64_t Size() const { return file_.Size(); }
  // The next line, valid until the next call; false at the end of the file.
  [[nodiscard]] bool Next(std::string_view& line);
  // The byte offset of the line that Next hands out next.
  [[nodiscard]] std::int64_t Offset() const { return bufferOffset_ + static_cast<std::int64_t>(pos_); }
  // Continues at byte offset (the start of a line found earlier).
  void Seek(std::int64_t offset);

 private:
  // Moves the unread bytes to the front and reads more behind them; false when none arrived.
  bool Refill();

  CJInputFile file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // File offset of buffer_[0].
  std::int64_t bufferOffset_ = 0;
  bool atEnd_ = false;
};
