#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The pseudo-random Gold sequence of length 31 of 3GPP (TS 36.211 7.2, TS 38.211 5.2.1): the base
// of CJNRPNSequenceGen and CJLTEPNSequenceGen, which differ only in the names on their errors'
// trail. c(n) = x1(n + 1600) xor x2(n + 1600), with x1(n + 31) = x1(n + 3) xor x1(n) from x1 = 1,
// 0, 0, ... and x2(n + 31) = x2(n + 3) xor x2(n + 2) xor x2(n + 1) xor x2(n) from the bits of
// c_init.
class CJPNSequence {
 public:
  // Replaces the sequence with bits c(0) .. c(length - 1) for the 31-bit initial value cInit
  // (higher bits ignored). length < 0 throws "Invalid number of points.".
  void MakeSequence(int length, std::uint32_t cInit);
  // c(pos) + 2 c(pos + 1) + ... + 128 c(pos + 7). Throws "Null pointer to PN sequence. Call
  // MakeSequence() first." without a sequence, "Invalid index into PN sequence." unless 0 <= pos <=
  // length - 9.
  [[nodiscard]] int ComputeIntValue(int pos) const;
  // c(pos), 0 or 1. Throws "Invalid index into PN sequence." unless 0 <= pos < length.
  [[nodiscard]] int GetValue(int pos) const;

  [[nodiscard]] int GetLength() const { return static_cast<int>(bits_.size()); }
  [[nodiscard]] std::span<const std::uint8_t> GetBits() const { return bits_; }

 protected:
  explicit CJPNSequence(const char* className) : className_(className) {}

 private:
  [[nodiscard]] std::string Trail(const char* method) const;

  const char* className_;
  std::vector<std::uint8_t> bits_;  // one bit per byte
};
