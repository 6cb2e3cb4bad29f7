/*
 * Translates symbol-type codes to names and bits through one table, and text back to codes through
 * a second, ordered one. The code lookups share Find, whose null result becomes an exception for
 * the bit count but a "None" for the names. The two dB conversions use neither table.
 */
#include "dsp/CJSymbol.h"

#include "core/CJError.h"

#include <array>
#include <cmath>

namespace {

// The views point at string literals, so a returned name stays valid for the whole run.
struct SymbolName {
  std::string_view narrow;
  std::string_view wide;
  int bitsPerSymbol;
};

// Indexed by code - 1.
constexpr std::array<SymbolName, 21> kSymbolNames = {{
    {"BPSK", "BPSK", 1},
    {"QPSK", "QPSK", 2},
    {"OQPSK", "OQPSK", 2},
    {"DQPSK", "DQPSK", 2},
    {"8-PSK", "8-PSK", 3},
    {"D8-PSK", "D8-PSK", 3},
    {"8-PSK rotated", "8-PSK rotated", 3},
    {"16-APSK", "16-APSK", 4},
    {"32-APSK", "32-APSK", 5},
    {"64-APSK", "64-APSK", 6},
    {"256-APSK", "256-APSK", 8},
    {"16-QAM", "16-QAM", 4},
    {"64-QAM", "64-QAM", 6},
    {"256-QAM", "256-QAM", 8},
    {"FSK-2", "FSK-2", 1},
    {"FSK-4", "FSK-4", 2},
    {"FSK-8", "FSK-8", 3},
    {"FSK-16", "FSK-16", 4},
    {"FSK-32", "FSK-32", 5},
    {"FSK-64", "FSK-64", 6},
    {"DVB-S Pi/2-BPSK", "Pi/2-BPSK", 1},
}};

// A name that contains another name comes before it, so that the longer name wins.
constexpr std::array<std::pair<std::string_view, int>, 21> kLookupOrder = {{
    {"Pi/2-BPSK", SYMBOL_PI2_BPSK},
    {"OQPSK", SYMBOL_OQPSK},
    {"DQPSK", SYMBOL_DQPSK},
    {"BPSK", SYMBOL_BPSK},
    {"QPSK", SYMBOL_QPSK},
    {"8-PSK rotated", SYMBOL_8PSK_ROTATED},
    {"D8-PSK", SYMBOL_D8PSK},
    {"8-PSK", SYMBOL_8PSK},
    {"16-APSK", SYMBOL_16APSK},
    {"32-APSK", SYMBOL_32APSK},
    {"64-APSK", SYMBOL_64APSK},
    {"256-APSK", SYMBOL_256APSK},
    {"16-QAM", SYMBOL_16QAM},
    {"64-QAM", SYMBOL_64QAM},
    {"256-QAM", SYMBOL_256QAM},
    {"FSK-2", SYMBOL_FSK2},
    {"FSK-4", SYMBOL_FSK4},
    {"FSK-8", SYMBOL_FSK8},
    {"FSK-16", SYMBOL_FSK16},
    {"FSK-32", SYMBOL_FSK32},
    {"FSK-64", SYMBOL_FSK64},
}};

constexpr std::string_view kNoName = "None";

// Code 21 reads entry 20; 0, negative and larger codes give null, so the callers must test the
// result before using it.
const SymbolName* Find(int type) {
  if (type < 1 || type > static_cast<int>(kSymbolNames.size())) return nullptr;
  return &kSymbolNames[static_cast<std::size_t>(type - 1)];
}

}  // namespace

int CJSymbol::BitsPerSymbol(int type) {
  const SymbolName* name = Find(type);
  if (name == nullptr) throw CJError("Unknown symbol type.", "CJSymbol::BitsPerSymbol");
  return name->bitsPerSymbol;
}

std::string_view CJSymbol::TypeToString(int type) {
  const SymbolName* name = Find(type);
  return name != nullptr ? name->narrow : kNoName;
}

std::string_view CJSymbol::TypeToWString(int type) {
  const SymbolName* name = Find(type);
  return name != nullptr ? name->wide : kNoName;
}

// The order of the table decides, not the position in the text: "QPSK BPSK" gives BPSK. "DVB-S
// Pi/2-BPSK" matches "Pi/2-BPSK" before plain "BPSK" is tried, and "None" or an empty text matches
// nothing.
int CJSymbol::StringToType(std::string_view text) {
  for (const auto& [name, type] : kLookupOrder) {
    if (text.find(name) != std::string_view::npos) return type;
  }
  return SYMBOL_NONE;
}

// 10 dB at 2 bits per symbol gives 10 - 3.01 = 6.99 dB. A small positive Es/No can give a negative
// result: 2 dB at 6 bits is about -5.78 dB. The negated test also sends NaN to 0.
float CJSymbol::EbNodBFromEsNodB(float esNodB, int bitsPerSymbol) {
  if (!(esNodB > 0.0F) || bitsPerSymbol < 1) return 0.0F;
  return static_cast<float>(static_cast<double>(esNodB) - 10.0 * std::log10(static_cast<double>(bitsPerSymbol)));
}

// 10 % gives -20 dB and 100 % gives 0 dB, the same value that an input of zero, below zero or NaN
// returns.
float CJSymbol::EVMdBFromPercent(float evmPercent) {
  if (!(evmPercent > 0.0F)) return 0.0F;
  return static_cast<float>(20.0 * std::log10(static_cast<double>(evmPercent) / 100.0));
}
