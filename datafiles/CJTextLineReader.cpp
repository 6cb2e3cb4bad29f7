#include "datafiles/CJTextLineReader.h"

#include <cstring>
#include <span>

namespace {
constexpr std::size_t kChunkBytes = 1 << 16;
}

bool CJTextLineReader::Open(const char* path) {
  Close();
  return file_.Open(path);
}

void CJTextLineReader::Close() {
  file_.Close();
  Seek(0);
}

void CJTextLineReader::Seek(std::int64_t offset) {
  bufferOffset_ = offset;
  pos_ = 0;
  end_ = 0;
  atEnd_ = false;
}

bool CJTextLineReader::Refill() {
  if (atEnd_) return false;
  const std::size_t kept = end_ - pos_;
  if (kept > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
  bufferOffset_ += static_cast<std::int64_t>(pos_);
  pos_ = 0;
  end_ = kept;
  if (buffer_.size() < end_ + kChunkBytes) buffer_.resize(end_ + kChunkBytes);
  const std::size_t got = file_.ReadAt(
      bufferOffset_ + static_cast<std::int64_t>(end_),
      std::as_writable_bytes(std::span<char>(buffer_.data() + end_, kChunkBytes)));
  if (got == 0) atEnd_ = true;
  end_ += got;
  return got > 0;
}

bool CJTextLineReader::HandOut(std::size_t lineEnd, std::size_t next, std::string_view& line) {
  std::size_t length = lineEnd - pos_;
  if (length > 0 && buffer_[lineEnd - 1] == '\r') --length;
  if (pieceBytes_ > 0 && length > pieceBytes_) {
    // The rest of the line stays for the next call.
    line = std::string_view(buffer_.data() + pos_, pieceBytes_);
    pos_ += pieceBytes_;
    return true;
  }
  line = std::string_view(buffer_.data() + pos_, length);
  pos_ = next;
  return true;
}

bool CJTextLineReader::Next(std::string_view& line) {
  std::size_t searchFrom = pos_;
  for (;;) {
    const void* found = end_ > searchFrom
                            ? std::memchr(buffer_.data() + searchFrom, '\n', end_ - searchFrom)
                            : nullptr;
    if (found != nullptr) {
      const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
      return HandOut(newline, newline + 1, line);
    }
    const std::size_t scanned = end_ - pos_;
    if (!Refill()) break;
    searchFrom = scanned;
  }
  if (pos_ == end_) return false;
  return HandOut(end_, end_, line);
}
