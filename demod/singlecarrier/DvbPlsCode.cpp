#include "demod/singlecarrier/DvbPlsCode.h"

#include <array>
#include <cstdint>
#include <limits>

#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJSymbol.h"

namespace {

// The rows of the generator that b0 .. b6 add, the first bit sent in the most significant place.
// b0's row is DVB-S2X's; without it the other six make the DVB-S2 code.
constexpr std::array<std::uint32_t, 7> kPlsGeneratorRows = {0x90AC2DDDU, 0x55555555U, 0x33333333U, 0x0F0F0F0FU,
                                                            0x00FF00FFU, 0x0000FFFFU, 0xFFFFFFFFU};
constexpr int kPlsWordBits = 32;
constexpr int kPlsUpperCodes = 128;  // b0 .. b6
constexpr int kPlsS2xFirstValue = 128;

// The word of b0 .. b6, given as one value with b0 in its highest of seven bits.
std::uint32_t PlsWord(int upperBits) {
  std::uint32_t word = 0;
  for (std::size_t row = 0; row < kPlsGeneratorRows.size(); ++row) {
    if (((upperBits >> (kPlsGeneratorRows.size() - 1 - row)) & 1) != 0) word ^= kPlsGeneratorRows[row];
  }
  return word;
}

// DVB-S2 MODCODs: 0 a dummy frame, 1 .. 11 QPSK, 12 .. 17 8-PSK, 18 .. 23 16-APSK, 24 .. 28 32-APSK,
// 29 .. 31 reserved.
int S2SymbolType(int modcod) {
  if (modcod >= 1 && modcod <= 11) return SYMBOL_QPSK;
  if (modcod >= 12 && modcod <= 17) return SYMBOL_8PSK;
  if (modcod >= 18 && modcod <= 23) return SYMBOL_16APSK;
  if (modcod >= 24 && modcod <= 28) return SYMBOL_32APSK;
  return 0;
}

// DVB-S2X codes by (value - 128) / 2, the pilot flag left out. Normal frames: 128 .. 131 very-low-SNR
// headers, QPSK, 8-APSK, 8-PSK, 16-APSK, 32-APSK (176 reserved), 64-APSK (188, 192 and 196
// reserved), 128-APSK, 256-APSK; short frames from 216: QPSK, 8-PSK, 16-APSK, 32-APSK; 250 .. 255
// reserved.
constexpr int kPlsQ = SYMBOL_QPSK;
constexpr int kPls8 = SYMBOL_8PSK;
constexpr int kPls16 = SYMBOL_16APSK;
constexpr int kPls32 = SYMBOL_32APSK;
constexpr int kPls64 = SYMBOL_64APSK;
constexpr int kPls256 = SYMBOL_256APSK;
constexpr std::array<int, 64> kS2xSymbolTypes = {
    0,   0,   kPlsQ,  kPlsQ,  kPlsQ,  0,   0,   kPls8,   kPls8,   kPls8,   kPls16,  kPls16,  kPls16,  kPls16,  kPls16,  kPls16,
    kPls16, kPls16, kPls16, kPls16, kPls16, kPls16, kPls16, kPls32,  0,    kPls32,  kPls32,  kPls32,  kPls64,  kPls64,  0,    kPls64,
    0,   kPls64, 0,   kPls64, 0,   0,   kPls256, kPls256, kPls256, kPls256, kPls256, kPls256, kPlsQ, kPlsQ, kPlsQ, kPlsQ,
    kPlsQ,  kPlsQ,  kPls8,  kPls8,  kPls8,  kPls8,  kPls16, kPls16,  kPls16,  kPls16,  kPls16,  kPls32,  kPls32,  0,    0,    0};

}  // namespace

int DvbPlsCode::SymbolType() const {
  if (value >= kPlsS2xFirstValue) return kS2xSymbolTypes[static_cast<std::size_t>((value - kPlsS2xFirstValue) >> 1)];
  return S2SymbolType(value >> 2);
}

DvbPlsCode DvbPlsCode::Decode(std::span<const float, 64> softBits) {
  // Descrambled, each bit pair's sum speaks for the word without pilots and its difference for the
  // word with them, whose second bits are complemented.
  std::array<float, kPlsWordBits> same{};
  std::array<float, kPlsWordBits> differ{};
  for (int m = 0; m < kPlsWordBits; ++m) {
    auto descrambled = [&softBits](int k) {
      const bool flipped = ((CJDvb::kPlsScrambling >> (CJDvb::kPlsSymbols - 1 - k)) & 1U) != 0;
      return flipped ? -softBits[static_cast<std::size_t>(k)] : softBits[static_cast<std::size_t>(k)];
    };
    const float first = descrambled(2 * m);
    const float second = descrambled(2 * m + 1);
    same[static_cast<std::size_t>(m)] = first + second;
    differ[static_cast<std::size_t>(m)] = first - second;
  }
  DvbPlsCode best;
  float bestWeight = -std::numeric_limits<float>::infinity();
  for (int upper = 0; upper < kPlsUpperCodes; ++upper) {
    const std::uint32_t word = PlsWord(upper);
    float withoutPilots = 0.0F;
    float withPilots = 0.0F;
    for (int m = 0; m < kPlsWordBits; ++m) {
      const bool one = ((word >> (kPlsWordBits - 1 - m)) & 1U) != 0;
      const float sign = one ? -1.0F : 1.0F;
      withoutPilots += sign * same[static_cast<std::size_t>(m)];
      withPilots += sign * differ[static_cast<std::size_t>(m)];
    }
    if (withoutPilots > bestWeight) {
      bestWeight = withoutPilots;
      best.value = upper << 1;
    }
    if (withPilots > bestWeight) {
      bestWeight = withPilots;
      best.value = (upper << 1) | 1;
    }
  }
  return best;
}
