#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/CJInputFile.h"

// Reads a text file line by line through a buffer, without streams or the process locale. A line is
// handed out without its LF or CR LF; the byte offset of the next line is known at any moment, so a
// reader may come back to it later with Seek. Formats that were read through a fixed line buffer may
// ask for longer lines in pieces, each handed out as a line of its own.
class CJTextLineReader {
 public:
  // Opens path (UTF-8); false when it cannot be opened.
  [[nodiscard]] bool Open(const char* path);
  void Close();
  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
  // The file's length in bytes; -1 when it cannot be told.
  [[nodiscard]] std::int64_t Size() const { return file_.Size(); }
  // The next line, valid until the next call; false at the end of the file.
  [[nodiscard]] bool Next(std::string_view& line);
  // The byte offset of the line that Next hands out next.
  [[nodiscard]] std::int64_t Offset() const { return bufferOffset_ + static_cast<std::int64_t>(pos_); }
  // Continues at byte offset (the start of a line found earlier).
  void Seek(std::int64_t offset);
  // Lines longer than bytes arrive in pieces of at most bytes (0, the default: whole lines).
  void SetPieceBytes(std::size_t bytes) { pieceBytes_ = bytes; }

 private:
  // Moves the unread bytes to the front and reads more behind them; false when none arrived.
  bool Refill();
  // Hands out the line from pos_ to lineEnd (or its first piece); next is where the line after it
  // starts.
  bool HandOut(std::size_t lineEnd, std::size_t next, std::string_view& line);

  CJInputFile file_;
  // The length when opened; -1 when it could not be told.
  std::int64_t fileBytes_ = -1;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // File offset of buffer_[0].
  std::int64_t bufferOffset_ = 0;
  bool atEnd_ = false;
  std::size_t pieceBytes_ = 0;
};
