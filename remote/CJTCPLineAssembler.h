#pragma once

#include <cstddef>
#include <span>
#include <string>

// Turns the byte stream of a remote client into the blocks that the command parser reads. A client
// may split a command across several reads (a slow network, a large write), so only whole lines (up to
// the last CR or LF received) form a block; the rest waits for its line end. A tail that never gets
// one is handed over by the caller after a pause (TakeTail), or here once it reaches kMaxTail bytes,
// so the buffer stays bounded. A CR LF pair split between two reads counts as one line end.
class CJTCPLineAssembler {
 public:
  static constexpr std::size_t kMaxTail = std::size_t{1} << 20;

  void Append(std::span<const char> bytes);
  // Moves the whole lines received so far (or a tail of kMaxTail bytes or more) into block; false,
  // with block unchanged, when there are none.
  bool TakeBlock(std::string& block);
  // Moves the bytes that still wait for a line end into block; false when none wait.
  bool TakeTail(std::string& block);
  [[nodiscard]] bool HasTail() const { return !pending_.empty(); }
  // Forgets everything (a new client).
  void Clear();

 private:
  void Take(std::string& block, std::size_t count);

  std::string pending_;
  // The last block ended in CR: a LF that arrives next completes that line end.
  bool lineFeedMayFollow_ = false;
};
