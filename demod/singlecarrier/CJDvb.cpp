#include "demod/singlecarrier/CJDvb.h"

#include <array>

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

namespace {

constexpr int kNormalFrameBits = 64800;
constexpr int kShortFrameBits = 16200;
constexpr int kMediumFrameBits = 32400;

}  // namespace

bool CJDvb::IsDvbConstellation(int symbolType) {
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
    return frameBits / (kSlotSymbols * CJSymbol::BitsPerSymbol(symbolType));
  }
  CJ_RETHROW_WITH("CJDvb::DvbsNumSlotsPerFrame")
}

double CJDvb::RollOffOfCode(int rollOffCode) {
  constexpr std::array<double, 6> kRollOffs = {0.20, 0.25, 0.35, 0.05, 0.10, 0.15};
  if (rollOffCode < 1 || rollOffCode > static_cast<int>(kRollOffs.size())) return 0.0;
  return kRollOffs[static_cast<std::size_t>(rollOffCode - 1)];
}
