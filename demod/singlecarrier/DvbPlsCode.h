#pragma once

#include <span>

// The PLS code of a DVB-S2/S2X PL header: eight bits b0 .. b7, numbered as one value the way the
// standards' MODCOD tables number them. b0 is 0 for the DVB-S2 codes 0 .. 127, whose value is the
// MODCOD times 4, plus 2 for a short frame and 1 for pilots; DVB-S2X adds the codes 128 .. 255,
// whose last bit is the pilot flag too. The header sends it in the 64 symbols after the start of
// frame: b0 .. b6 choose a 32-bit word of a first-order Reed-Muller code (each bit that is 1 adds a
// row of the generator), each bit of the word is sent twice, the second time complemented when b7
// is 1, and the 64 bits are scrambled by a fixed sequence (CJDvb::kPlsScrambling).
struct DvbPlsCode {
  int value = 0;

  [[nodiscard]] bool HasPilots() const { return (value & 1) != 0; }
  // The SymbolType of the modulation the code names (QPSK, 8-PSK, 16-, 32-, 64- or 256-APSK); 0
  // for a frame of no modulation the DVB receiver measures: a dummy frame, a very-low-SNR header,
  // 8-APSK, 128-APSK and the reserved codes.
  [[nodiscard]] int SymbolType() const;

  // The code nearest to what the header carries: softBits are the 64 PLS symbols as sent (still
  // scrambled), each the real part of the symbol turned onto its pi/2-BPSK axis, positive for a 0.
  // Every one of the 256 code words is weighed against all 64 values and the best wins, so that a
  // symbol lost in noise is outvoted by the rest of its word.
  [[nodiscard]] static DvbPlsCode Decode(std::span<const float, 64> softBits);
};
