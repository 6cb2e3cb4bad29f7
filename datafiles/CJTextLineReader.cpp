/*
 * Splits a file into lines held in one growing buffer. The unread bytes lie between pos_ and end_,
 * and bufferOffset_ places the buffer in the file. Next looks for a line feed, calls Refill while
 * there is none, and lets HandOut cut the line and advance pos_. The views it returns point into
 * the buffer, which Refill may move or reallocate.
 */
#include "datafiles/CJTextLineReader.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {
constexpr std::int64_t kChunkBytes = 1 << 16;
// Small files get buffers of their own size, so that opening one costs little.
constexpr std::int64_t kSmallestChunkBytes = 512;
}  // namespace

bool CJTextLineReader::Open(const char* path) {
  Close();
  if (!file_.Open(path)) return false;
  fileBytes_ = file_.Size();
  return true;
}

void CJTextLineReader::Close() {
  file_.Close();
  fileBytes_ = -1;
  Seek(0);
}

// Drops the buffer without touching the file; the next Refill reads from offset. Clearing atEnd_
// allows a second pass after the end was reached.
void CJTextLineReader::Seek(std::int64_t offset) {
  bufferOffset_ = offset;
  pos_ = 0;
  end_ = 0;
  atEnd_ = false;
}

bool CJTextLineReader::Refill() {
  if (atEnd_) return false;
  // With pos_ 100, end_ 150 and the buffer at file offset 0, the 50 unread bytes move to the
  // front, bufferOffset_ becomes 100 and reading goes on at 150. memmove is needed because the two
  // ranges may overlap.
  const std::size_t kept = end_ - pos_;
  if (kept > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
  bufferOffset_ += static_cast<std::int64_t>(pos_);
  pos_ = 0;
  end_ = kept;
  const std::int64_t readOffset = bufferOffset_ + static_cast<std::int64_t>(end_);
  // A file that grew since it was opened is still read to its end, in full chunks.
  const std::int64_t remaining = fileBytes_ < 0 ? kChunkBytes : fileBytes_ - readOffset;
  const auto chunk =
      static_cast<std::size_t>(std::clamp(remaining, kSmallestChunkBytes, kChunkBytes));
  if (buffer_.size() < end_ + chunk) buffer_.resize(end_ + chunk);
  const std::size_t got =
      file_.ReadAt(readOffset, std::as_writable_bytes(std::span<char>(buffer_.data() + end_, chunk)));
  if (got == 0) atEnd_ = true;
  end_ += got;
  return got > 0;
}

bool CJTextLineReader::HandOut(std::size_t lineEnd, std::size_t next, std::string_view& line) {
  std::size_t length = lineEnd - pos_;
  if (length > 0 && buffer_[lineEnd - 1] == '\r') --length;
  // With pieces of 127, a line of 300 characters comes out as 127, 127 and 46. The CR is taken off
  // before this test, so 127 characters plus CR LF remain one line.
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
    // Refill moves the unread bytes to the front, so the bytes already searched end at this count.
    // Starting there avoids searching a long line again after each refill.
    const std::size_t scanned = end_ - pos_;
    if (!Refill()) break;
    searchFrom = scanned;
  }
  // A last line without a line feed is still handed out, while a file that ends in one gives no
  // extra empty line.
  if (pos_ == end_) return false;
  return HandOut(end_, end_, line);
}
