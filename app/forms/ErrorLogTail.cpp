#include "app/forms/ErrorLogTail.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {

constexpr std::uint64_t kErrorLogChunkBytes = 64 * 1024;

// Finds line starts from the end of a file backwards, one chunk in memory at a time.
class ErrorLogBackwardScan {
 public:
  explicit ErrorLogBackwardScan(std::ifstream& in) : in_(in) {}

  // The position after the last newline before limit, or 0 when there is none.
  bool FindLineStart(std::uint64_t limit, std::uint64_t& start) {
    std::uint64_t searchEnd = limit;
    for (;;) {
      if (!(searchEnd > chunkStart_ && searchEnd <= chunkStart_ + chunk_.size())) {
        if (searchEnd == 0) {
          start = 0;
          return true;
        }
        if (!Load(searchEnd)) return false;
      }
      const auto first = chunk_.begin();
      const auto last = first + static_cast<std::ptrdiff_t>(searchEnd - chunkStart_);
      const auto found = std::find(std::make_reverse_iterator(last), std::make_reverse_iterator(first), '\n');
      if (found != std::make_reverse_iterator(first)) {
        start = chunkStart_ + static_cast<std::uint64_t>(found.base() - first);
        return true;
      }
      if (chunkStart_ == 0) {
        start = 0;
        return true;
      }
      searchEnd = chunkStart_;
    }
  }

 private:
  // Loads the chunk that ends at end.
  bool Load(std::uint64_t end) {
    chunkStart_ = end > kErrorLogChunkBytes ? end - kErrorLogChunkBytes : 0;
    chunk_.resize(static_cast<std::size_t>(end - chunkStart_));
    in_.seekg(static_cast<std::streamoff>(chunkStart_));
    return static_cast<bool>(in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size())));
  }

  std::ifstream& in_;
  std::vector<char> chunk_;
  std::uint64_t chunkStart_ = 0;
};

std::uint64_t ErrorLogPiecesOfLine(std::uint64_t bytes) { return (bytes + kErrorLogPieceBytes - 1) / kErrorLogPieceBytes; }

// A piece without its line end.
std::string ErrorLogListLine(const std::string& text, std::size_t from, std::size_t to) {
  if (to > from && text[to - 1] == '\n') --to;
  if (to > from && text[to - 1] == '\r') --to;
  return text.substr(from, to - from);
}

}  // namespace

std::vector<std::string> ReadErrorLogTail(const std::filesystem::path& file, std::size_t maxLines) {
  std::ifstream in(file, std::ios::binary);
  if (!in || maxLines == 0) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};

  // Whole lines from the end until they make enough pieces; the oldest of them may be shown in part.
  ErrorLogBackwardScan scan(in);
  std::uint64_t firstLineStart = static_cast<std::uint64_t>(size);
  std::uint64_t pieces = 0;
  while (firstLineStart > 0 && pieces < maxLines) {
    const std::uint64_t end = firstLineStart;
    // The line's own newline, at end - 1, ends it rather than the line before.
    if (!scan.FindLineStart(end - 1, firstLineStart)) return {};
    pieces += ErrorLogPiecesOfLine(end - firstLineStart);
  }
  const std::uint64_t skipped = pieces > maxLines ? pieces - maxLines : 0;
  const std::uint64_t from = firstLineStart + skipped * kErrorLogPieceBytes;

  std::string text(static_cast<std::size_t>(static_cast<std::uint64_t>(size) - from), '\0');
  in.clear();
  in.seekg(static_cast<std::streamoff>(from));
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return {};

  std::vector<std::string> lines;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t newline = text.find('\n', lineStart);
    const std::size_t lineEnd = newline == std::string::npos ? text.size() : newline + 1;
    for (std::size_t at = lineStart; at < lineEnd; at += kErrorLogPieceBytes) {
      lines.push_back(ErrorLogListLine(text, at, std::min(lineEnd, at + kErrorLogPieceBytes)));
    }
    lineStart = lineEnd;
  }
  return lines;
}
