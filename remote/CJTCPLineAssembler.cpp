#include "remote/CJTCPLineAssembler.h"

void CJTCPLineAssembler::Append(std::span<const char> bytes) {
  if (bytes.empty()) return;
  if (lineFeedMayFollow_ && bytes.front() == '\n') bytes = bytes.subspan(1);
  lineFeedMayFollow_ = false;
  pending_.append(bytes.data(), bytes.size());
}

bool CJTCPLineAssembler::TakeBlock(std::string& block) {
  const std::size_t lastLineEnd = pending_.find_last_of("\r\n");
  if (lastLineEnd != std::string::npos) {
    Take(block, lastLineEnd + 1);
    return true;
  }
  return pending_.size() >= kMaxTail && TakeTail(block);
}

bool CJTCPLineAssembler::TakeTail(std::string& block) {
  if (pending_.empty()) return false;
  Take(block, pending_.size());
  return true;
}

void CJTCPLineAssembler::Clear() {
  pending_.clear();
  lineFeedMayFollow_ = false;
}

void CJTCPLineAssembler::Take(std::string& block, std::size_t count) {
  block.assign(pending_, 0, count);
  pending_.erase(0, count);
  lineFeedMayFollow_ = pending_.empty() && block.back() == '\r';
}
