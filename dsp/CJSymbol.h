#pragma once

#include <cstdint>
#include <string_view>

// Modulation symbol-type codes. They travel as plain integers in settings, capture-file records and
// remote commands, so the numbers are fixed; 0 means no type.
enum SymbolType : std::int32_t {
  SYMBOL_NONE = 0,
  SYMBOL_BPSK = 1,
  SYMBOL_QPSK = 2,
  SYMBOL_OQPSK = 3,
  SYMBOL_DQPSK = 4,
  SYMBOL_8PSK = 5,
  SYMBOL_D8PSK = 6,
  SYMBOL_8PSK_ROTATED = 7,
  SYMBOL_16APSK = 8,
  SYMBOL_32APSK = 9,
  SYMBOL_64APSK = 10,
  SYMBOL_256APSK = 11,
  SYMBOL_16QAM = 12,
  SYMBOL_64QAM = 13,
  SYMBOL_256QAM = 14,
  SYMBOL_FSK2 = 15,
  SYMBOL_FSK4 = 16,
  SYMBOL_FSK8 = 17,
  SYMBOL_FSK16 = 18,
  SYMBOL_FSK32 = 19,
  SYMBOL_FSK64 = 20,
  SYMBOL_PI2_BPSK = 21,
};

// The one vocabulary of symbol types: names and bits per symbol of the codes above. Stateless.
class CJSymbol {
 public:
  CJSymbol() = delete;

  // Bits carried by one symbol of the type; a code outside 1..21 throws "Unknown symbol type.".
  static int BitsPerSymbol(int type);
  // The remote-control name of the type ("DVB-S Pi/2-BPSK" for 21), "None" for any other code.
  static std::string_view TypeToString(int type);
  // The name shown in windows ("Pi/2-BPSK" for 21), "None" for any other code.
  static std::string_view TypeToWString(int type);
  // The code of the first type name found anywhere in text (case-sensitive), 0 when none occurs.
  // Every narrow and wide name maps back to its own code.
  static int StringToType(std::string_view text);
  // Eb/No from Es/No in dB: Es/No - 10 log10(bitsPerSymbol), or 0 when Es/No <= 0 or no bits.
  static float EbNodBFromEsNodB(float esNodB, int bitsPerSymbol);
  // EVM in dB from EVM in %: 20 log10(evmPercent / 100), or 0 when the EVM is not above 0.
  static float EVMdBFromPercent(float evmPercent);
};
