#include "demod/ofdm/CJNR.h"

#include <algorithm>
#include <string>

#include "core/CJError.h"
#include "demod/ofdm/NumerologyCodes.h"

namespace {

// kappa = Ts / Tc of the NR basic time unit, and the lengths at numerology 0 in units of it.
constexpr int kKappa = 64;
constexpr int kFFTLengthMu0 = 2048 * kKappa;
constexpr int kNormalCPMu0 = 144 * kKappa;
constexpr int kExtendedCPMu0 = 512 * kKappa;
// The extra prefix of the first symbol of each half subframe.
constexpr int kLongCPExtra = 16 * kKappa;
constexpr double kSpacingMu0Hz = 15000.0;
constexpr int kMaxNumResourceBlocks = 275;
constexpr int kMaxNumResourceBlocks240kHz = 138;
// Default allocations of the two signal types.
constexpr int kPUSCHResourceBlocks = 270;
constexpr int kPDSCHResourceBlocks = 275;
constexpr int kPUSCHResourceBlocks240kHz = 135;
constexpr int kPDSCHResourceBlocks240kHz = 138;
constexpr int kNRSubcarriersPerResourceBlock = 12;
constexpr int kSymbolsPerSlotNormal = 14;
constexpr int kSymbolsPerSlotExtended = 12;
constexpr int kSymbolsPerHalfSubframeMu0 = 7;

}  // namespace

void CJNR::Initialize(int signalType, int subcarrierSpacingType, int cpType, int modulationType) {
  try {
    if (signalType != NR_SIGNAL_PUSCH && signalType != NR_SIGNAL_PDSCH)
      throw CJError("Unknown signal type.");
    if (subcarrierSpacingType < NR_SCS_15KHZ || subcarrierSpacingType > NR_SCS_240KHZ)
      throw CJError("Unknown subcarrier spacing type.");
    if (cpType != CP_NORMAL && cpType != CP_EXTENDED)
      throw CJError("Unknown cyclic prefix (CP) type.");
    if (modulationType < NR_MOD_RESERVED || modulationType > NR_MOD_256QAM)
      throw CJError("Unknown modulation type.");

    signalType_ = signalType;
    subcarrierSpacingType_ = subcarrierSpacingType;
    cpType_ = cpType;
    modulationType_ = modulationType;
    const int mu = subcarrierSpacingType - 1;
    const bool widest = subcarrierSpacingType == NR_SCS_240KHZ;
    numPUSCHResourceBlocks_ = widest ? kPUSCHResourceBlocks240kHz : kPUSCHResourceBlocks;
    numPDSCHResourceBlocks_ = widest ? kPDSCHResourceBlocks240kHz : kPDSCHResourceBlocks;
    fftLength_ = kFFTLengthMu0 >> mu;
    subcarrierSpacingHz_ = kSpacingMu0Hz * (1 << mu);
    const bool extended = cpType == CP_EXTENDED;
    symbolsPerSlot_ = extended ? kSymbolsPerSlotExtended : kSymbolsPerSlotNormal;
    if (extended && subcarrierSpacingType != NR_SCS_60KHZ) {
      throw CJError("Extended cyclic prefix is not allowed for " +
                    std::to_string(static_cast<int>(subcarrierSpacingHz_ / 1000.0)) +
                    "kHz subcarrier spacing.");
    }

    if (extended) {
      otherCPLength_ = kExtendedCPMu0 >> mu;
      firstCPLength_ = otherCPLength_;
    } else {
      otherCPLength_ = kNormalCPMu0 >> mu;
      firstCPLength_ = otherCPLength_ + kLongCPExtra;
      secondLongCPSymbol_ = kSymbolsPerHalfSubframeMu0 << mu;
    }
    firstSymbolLength_ = firstCPLength_ + fftLength_;
    otherSymbolLength_ = otherCPLength_ + fftLength_;
    // A 15 kHz slot is a whole subframe and holds both long-prefix symbols; every wider slot lies
    // within one half subframe and holds at most one.
    const int longPrefixSymbols = mu == 0 ? 2 : 1;
    slotLength_ = symbolsPerSlot_ * otherSymbolLength_ +
                  longPrefixSymbols * (firstCPLength_ - otherCPLength_);

    numPUSCHSubcarriers_ = kNRSubcarriersPerResourceBlock * numPUSCHResourceBlocks_;
    numPDSCHSubcarriers_ = kNRSubcarriersPerResourceBlock * numPDSCHResourceBlocks_;
    numSubcarriers_ = signalType == NR_SIGNAL_PUSCH ? numPUSCHSubcarriers_ : numPDSCHSubcarriers_;
  }
  CJ_RETHROW_WITH("CJNR::Initialize")
}

int CJNR::GetMinNumResourceBlocks() const {
  if (subcarrierSpacingType_ < NR_SCS_15KHZ || subcarrierSpacingType_ > NR_SCS_240KHZ)
    throw CJError("Unknown subcarrier spacing type.", "CJNR::GetMinNumResourceBlocks");
  return kMinNumResourceBlocks;
}

int CJNR::GetMaxNumResourceBlocks() const {
  if (subcarrierSpacingType_ < NR_SCS_15KHZ || subcarrierSpacingType_ > NR_SCS_240KHZ)
    throw CJError("Unknown subcarrier spacing type.", "CJNR::GetMaxNumResourceBlocks");
  return subcarrierSpacingType_ == NR_SCS_240KHZ ? kMaxNumResourceBlocks240kHz
                                                 : kMaxNumResourceBlocks;
}

void CJNR::SetNumResourceBlocks(int n) {
  try {
    const int minimum = GetMinNumResourceBlocks();
    const int clamped = std::clamp(n, minimum, GetMaxNumResourceBlocks());
    numResourceBlocks_ = clamped;
    numPUSCHResourceBlocks_ = clamped;
    numPDSCHResourceBlocks_ = clamped;
    numPUSCHSubcarriers_ = kNRSubcarriersPerResourceBlock * clamped;
    numPDSCHSubcarriers_ = numPUSCHSubcarriers_;
    if (signalType_ == NR_SIGNAL_PUSCH || signalType_ == NR_SIGNAL_PDSCH)
      numSubcarriers_ = numPUSCHSubcarriers_;
  }
  CJ_RETHROW_WITH("CJNR::SetNumResourceBlocks")
}
