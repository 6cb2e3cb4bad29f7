/*
 * Turns DVB setting codes into numbers: the slots in a frame, the roll-off of a filter code and
 * the APSK ring ratios of a standard. The lookups depend only on their arguments and constant
 * tables. Pairings without an entry throw, whereas an unknown roll-off code yields 0.
 */
#include "demod/singlecarrier/CJDvb.h"

#include <array>

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

namespace {

constexpr int kNormalFrameBits = 64800;
constexpr int kShortFrameBits = 16200;
constexpr int kMediumFrameBits = 32400;

// Entries of gammas past count are zero-filled, so count must bound each access.
struct DvbGammaRow {
  int standard;
  int symbolType;
  int count;
  std::array<double, 7> gammas;
};

constexpr std::array<DvbGammaRow, 6> kDvbGammaRows = {{
    {DVB_STANDARD_S2, SYMBOL_16APSK, 1, {3.15}},
    {DVB_STANDARD_S2, SYMBOL_32APSK, 2, {2.84, 5.27}},
    {DVB_STANDARD_S2X, SYMBOL_16APSK, 1, {3.7}},
    {DVB_STANDARD_S2X, SYMBOL_32APSK, 2, {2.85, 5.55}},
    {DVB_STANDARD_S2X, SYMBOL_64APSK, 3, {2.4, 4.3, 7.0}},
    {DVB_STANDARD_S2X, SYMBOL_256APSK, 7, {1.791, 2.405, 2.98, 3.569, 4.235, 5.078, 6.536}},
}};

const DvbGammaRow& DvbGammaRowOf(int standard, int symbolType) {
  for (const DvbGammaRow& row : kDvbGammaRows) {
    if (row.standard == standard && row.symbolType == symbolType) return row;
  }
  throw CJError("Unknown coding rate.", "CJDvb::DvbsNumGammas");
}

}  // namespace

bool CJDvb::IsDvbConstellation(int symbolType) {
  // The range test relies on the types from rotated 8-PSK to 16-QAM being numbered without gaps (7
  // to 12); a type inserted there would be accepted too.
  return symbolType == SYMBOL_QPSK || symbolType == SYMBOL_8PSK ||
         (symbolType >= SYMBOL_8PSK_ROTATED && symbolType <= SYMBOL_16QAM);
}

int CJDvb::DvbsNumSlotsPerFrame(int frameLength, int symbolType) {
  try {
    int frameBits = 0;
    bool accepted = false;
    switch (frameLength) {
      case DVB_FRAME_NORMAL:
        frameBits = kNormalFrameBits;
        accepted = IsDvbConstellation(symbolType);
        break;
      case DVB_FRAME_SHORT:
        frameBits = kShortFrameBits;
        accepted = IsDvbConstellation(symbolType) && symbolType != SYMBOL_64APSK &&
                   symbolType != SYMBOL_256APSK;
        break;
      case DVB_FRAME_MEDIUM:
        frameBits = kMediumFrameBits;
        accepted = symbolType == SYMBOL_BPSK;
        break;
      default:
        throw CJError("Unsupported frame length.");
    }
    if (!accepted) throw CJError("Unsupported symbol type for the frame length.");
    // Normal QPSK gives 64800 / (90 x 2) = 360 slots. Short 256-APSK, refused above, would come to
    // 22.5, which this integer division would cut to 22.
    return frameBits / (kSlotSymbols * CJSymbol::BitsPerSymbol(symbolType));
  }
  CJ_RETHROW_WITH("CJDvb::DvbsNumSlotsPerFrame")
}

double CJDvb::RollOffOfCode(int rollOffCode) {
  constexpr std::array<double, 6> kRollOffs = {0.20, 0.25, 0.35, 0.05, 0.10, 0.15};
  if (rollOffCode < 1 || rollOffCode > static_cast<int>(kRollOffs.size())) return 0.0;
  return kRollOffs[static_cast<std::size_t>(rollOffCode - 1)];
}

int CJDvb::DvbsNumGammas(int standard, int symbolType) { return DvbGammaRowOf(standard, symbolType).count; }

double CJDvb::DvbsGammaValue(int standard, int symbolType, int gamma) {
  const DvbGammaRow& row = DvbGammaRowOf(standard, symbolType);
  // Gammas count from 1: gamma 2 of DVB-S2 32-APSK reads gammas[1], 5.27, while gamma 3 is refused
  // rather than read as a padding zero.
  if (gamma < 1 || gamma > row.count) throw CJError("Unknown coding rate.", "CJDvb::DvbsNumGammas");
  return row.gammas[static_cast<std::size_t>(gamma - 1)];
}
