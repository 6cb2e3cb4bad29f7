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

bool CJTextLineReader::Next(std::string_view& line) {
  std::size_t searchFrom = pos_;
  for (;;) {
    const void* found = end_ > searchFrom
                            ? std::memchr(buffer_.data() + searchFrom, '\n', end_ - searchFrom)
                            : nullptr;
    if (found != nullptr) {
      const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
      std::size_t length = newline - pos_;
      if (length > 0 && buffer_[newline - 1] == '\r') --length;
      line = std::string_view(buffer_.data() + pos_, length);
      pos_ = newline + 1;
      return true;
    }
    const std::size_t scanned = end_ - pos_;
    if (!Refill()) break;
    searchFrom = scanned;
  }
  if (pos_ == end_) return false;
  std::size_t length = end_ - pos_;
  if (buffer_[end_ - 1] == '\r') --length;
  line = std::string_view(buffer_.data() + pos_, length);
  pos_ = end_;
  return true;
}
