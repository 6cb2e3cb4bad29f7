#include "demod/ofdm/CJLTE.h"

#include <cmath>

#include "core/CJError.h"
#include "demod/ofdm/NumerologyCodes.h"

namespace {

constexpr int kResourceBlocks[] = {6, 15, 25, 50, 75, 100};  // by bandwidth type 1..6
constexpr int kSubcarriersPerResourceBlock = 12;
constexpr double kUsefulSymbolTimeS = 6.66666666666e-5;  // 1 / 15 kHz
constexpr double kSlotTimeS = 5e-4;
constexpr double kFrameTimeS = 0.01;

struct PrefixLayout {
  int firstCP;
  int otherCP;
  int symbolsPerSlot;
  int dmrsSymbolIndex;
};
constexpr PrefixLayout kNormalPrefix{160, 144, 7, 3};
constexpr PrefixLayout kExtendedPrefix{512, 512, 6, 2};

}  // namespace

void CJLTE::Initialize(int signalType, int bandwidthType, int cpType, int modulationType) {
  try {
    if (signalType != LTE_SIGNAL_PUSCH && signalType != LTE_SIGNAL_PDSCH)
      throw CJError("Unknown signal type.");
    if (bandwidthType < LTE_BW_1_4MHZ || bandwidthType > LTE_BW_20MHZ)
      throw CJError("Unknown bandwidth type.");
    if (cpType != CP_NORMAL && cpType != CP_EXTENDED)
      throw CJError("Unknown cyclic prefix (CP) type.");
    if (modulationType < LTE_MOD_QPSK || modulationType > LTE_MOD_64QAM)
      throw CJError("Invalid modulation for the type of signal.");

    signalType_ = signalType;
    bandwidthType_ = bandwidthType;
    cpType_ = cpType;
    modulationType_ = modulationType;
    subcarriersPerResourceBlock_ = kSubcarriersPerResourceBlock;
    numResourceBlocks_ = kResourceBlocks[bandwidthType - 1];
    numSubcarriers_ = subcarriersPerResourceBlock_ * numResourceBlocks_;
    const PrefixLayout& layout = cpType == CP_EXTENDED ? kExtendedPrefix : kNormalPrefix;
    symbolsPerSlot_ = layout.symbolsPerSlot;
    dmrsSymbolIndex_ = layout.dmrsSymbolIndex;
    firstCPLength_ = layout.firstCP;
    otherCPLength_ = layout.otherCP;
    fftLength_ = static_cast<int>(std::lround(kSampleRateHz * kUsefulSymbolTimeS));
    slotLength_ = static_cast<int>(std::lround(kSampleRateHz * kSlotTimeS));
    frameLength_ = static_cast<int>(std::lround(kSampleRateHz * kFrameTimeS));
  }
  CJ_RETHROW_WITH("CJLTE::Initialize")
}
