#include "demod/ofdm/CJPNSequence.h"

#include <string>

#include "core/CJError.h"

namespace {

constexpr int kNc = 1600;  // the offset of the output behind both registers
constexpr std::uint32_t kRegisterMask = (1u << 31) - 1;
constexpr int kIntValueBits = 8;

// One step of a 31-bit register holding x(n) .. x(n + 30) in bits 0 .. 30: appends x(n + 31), the
// xor of the taps (a mask of register bits), and drops x(n).
std::uint32_t Step(std::uint32_t state, std::uint32_t taps) {
  const std::uint32_t next = static_cast<std::uint32_t>(__builtin_parity(state & taps));
  return (state >> 1) | (next << 30);
}

constexpr std::uint32_t kX1Taps = (1u << 3) | 1u;
constexpr std::uint32_t kX2Taps = (1u << 3) | (1u << 2) | (1u << 1) | 1u;

}  // namespace

std::string CJPNSequence::Trail(const char* method) const {
  return std::string(className_) + "::" + method;
}

void CJPNSequence::MakeSequence(int length, std::uint32_t cInit) {
  if (length < 0) throw CJError("Invalid number of points.", Trail("MakeSequence"));
  try {
    std::uint32_t x1 = 1;
    std::uint32_t x2 = cInit & kRegisterMask;
    for (int n = 0; n < kNc; ++n) {
      x1 = Step(x1, kX1Taps);
      x2 = Step(x2, kX2Taps);
    }
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(length));
    for (std::uint8_t& bit : bits) {
      bit = static_cast<std::uint8_t>((x1 ^ x2) & 1u);
      x1 = Step(x1, kX1Taps);
      x2 = Step(x2, kX2Taps);
    }
    bits_ = std::move(bits);
  }
  CJ_RETHROW_WITH(Trail("MakeSequence"))
}

int CJPNSequence::ComputeIntValue(int pos) const {
  if (bits_.empty()) {
    throw CJError("Null pointer to PN sequence. Call MakeSequence() first.",
                  Trail("ComputeIntValue"));
  }
  // pos + 8 stays below the length: the last valid pos is length - 9.
  if (pos < 0 || pos + kIntValueBits >= GetLength())
    throw CJError("Invalid index into PN sequence.", Trail("ComputeIntValue"));
  int value = 0;
  for (int i = 0; i < kIntValueBits; ++i) value |= bits_[pos + i] << i;
  return value;
}

int CJPNSequence::GetValue(int pos) const {
  if (pos < 0 || pos >= GetLength())
    throw CJError("Invalid index into PN sequence.", Trail("GetValue"));
  return bits_[pos];
}
