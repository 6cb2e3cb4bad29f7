#pragma once

#include <cstddef>
#include <span>
#include <string>

// Turns the byte stream of a remote client into the blocks of whole lines that the command parser
// reads. TCP joins and splits the client's writes as it likes, so only the line is something the
// client can rely on: a line is complete at its CR or LF, or, for a tail that never gets one, when the
// caller hands it over after a pause (TakeTail). A CR LF pair split between two reads counts as one
// line end. A line that outgrows the limit before its end is refused whole (the buffer stays bounded):
// its bytes are dropped up to its line end, whichever read brings that, and the lines after it run.
class CJTCPLineAssembler {
 public:
  // Bytes of a line, without its line end, at most.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

  enum class Piece {
    None,         // nothing is ready
    Lines,        // whole lines, each within the limit
    RefusedLine,  // the first kept bytes of a line that was longer than the limit
  };

  explicit CJTCPLineAssembler(std::size_t maxLineLength = kMaxLineLength) : maxLineLength_(maxLineLength) {}

  void Append(std::span<const char> bytes);
  // Moves what is ready into block, in the order received: the whole lines up to the next line that
  // is too long, or else that line's start. None leaves block unchanged.
  Piece TakeBlock(std::string& block);
  // After TakeBlock has given everything: moves the bytes that still wait for a line end into block
  // and ends a refused line that never got its line end; false when no bytes wait.
  bool TakeTail(std::string& block);
  // Bytes, or the rest of a refused line, still wait for a line end.
  [[nodiscard]] bool HasTail() const { return refusing_ || !pending_.empty(); }
  [[nodiscard]] std::size_t MaxLineLength() const { return maxLineLength_; }
  // Forgets everything (a new client).
  void Clear();

 private:
  // Moves the first count bytes of pending_ into block.
  void Take(std::string& block, std::size_t count);
  void Drop(std::size_t count);

  const std::size_t maxLineLength_;
  std::string pending_;
  // Bytes at the front of pending_ known to hold no line end: a tail that grows a little at a time is
  // not searched again from its start.
  std::size_t searched_ = 0;
  // The line at the front is too long: what arrives is dropped up to its line end.
  bool refusing_ = false;
  // The last line taken or dropped ended in CR: a LF that arrives next completes that line end.
  bool lineFeedMayFollow_ = false;
};
