/*
 * Cuts a byte stream into blocks of whole lines under a length limit. Append adds bytes to
 * pending_, TakeBlock is called until it returns None, and TakeTail hands over an unfinished rest.
 * Removal from the front goes through Drop, except when an endless line is discarded whole.
 */
#include "remote/CJTCPLineAssembler.h"

#include <string_view>

namespace {

constexpr std::string_view kLineEnds = "\r\n";

}  // namespace

void CJTCPLineAssembler::Append(std::span<const char> bytes) {
  if (refusing_) {
    const std::string_view text(bytes.data(), bytes.size());
    const std::size_t lineEnd = text.find_first_of(kLineEnds);
    if (lineEnd == std::string_view::npos) return;
    refusing_ = false;
    lineFeedMayFollow_ = text[lineEnd] == '\r';
    bytes = bytes.subspan(lineEnd + 1);
  }
  // An empty read must leave lineFeedMayFollow_ set, as the LF may still come.
  if (bytes.empty()) return;
  if (lineFeedMayFollow_ && bytes.front() == '\n') bytes = bytes.subspan(1);
  lineFeedMayFollow_ = false;
  pending_.append(bytes.data(), bytes.size());
}

CJTCPLineAssembler::Piece CJTCPLineAssembler::TakeBlock(std::string& block) {
  std::size_t lineStart = 0;
  std::size_t lineEnd = pending_.find_first_of(kLineEnds, searched_);
  // With a limit of 4, "ab\ncdefgh\n" gives "ab\n" first; the next call refuses the second line
  // with "cdef".
  while (lineEnd != std::string::npos && lineEnd - lineStart <= maxLineLength_) {
    lineStart = lineEnd + 1;
    lineEnd = pending_.find_first_of(kLineEnds, lineStart);
  }
  if (lineStart > 0) {
    Take(block, lineStart);
    return Piece::Lines;
  }
  if ((lineEnd == std::string::npos ? pending_.size() : lineEnd) <= maxLineLength_) {
    searched_ = pending_.size();
    return Piece::None;
  }
  block.assign(pending_, 0, maxLineLength_);
  if (lineEnd == std::string::npos) {
    pending_.clear();
    searched_ = 0;
    refusing_ = true;
  } else {
    // If the LF has not arrived yet, only the CR is dropped and Drop notes that a LF may follow.
    const bool crLf = pending_.compare(lineEnd, 2, "\r\n") == 0;
    Drop(lineEnd + (crLf ? 2 : 1));
  }
  return Piece::RefusedLine;
}

bool CJTCPLineAssembler::TakeTail(std::string& block) {
  // A pause ends a line, a refused one as well.
  refusing_ = false;
  if (pending_.empty()) return false;
  Take(block, pending_.size());
  return true;
}

void CJTCPLineAssembler::Clear() {
  pending_.clear();
  searched_ = 0;
  refusing_ = false;
  lineFeedMayFollow_ = false;
}

void CJTCPLineAssembler::Take(std::string& block, std::size_t count) {
  block.assign(pending_, 0, count);
  Drop(count);
}

void CJTCPLineAssembler::Drop(std::size_t count) {
  // Read before the erase; count must be at least 1.
  const bool endsInCarriageReturn = pending_[count - 1] == '\r';
  pending_.erase(0, count);
  searched_ = 0;
  lineFeedMayFollow_ = pending_.empty() && endsInCarriageReturn;
}
