#include "demod/singlecarrier/CJBTDecodeHeader.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"

namespace {

// Deviation that separates basic rate (modulation index 0.28 to 0.35) from low energy (0.45 to
// 0.55) at 1 Msym/s.
constexpr double kLowEnergyDeviationHz = 200000.0;
// Basic rate: the 4-bit preamble and the first sync-word bit alternate.
constexpr int kBasicRatePreambleRun = 5;
// Low energy: the 8-bit preamble and the first access-address bit alternate.
constexpr int kLowEnergyPreambleRun = 9;
constexpr int kPreambleBits = 4;
constexpr int kSyncWordBits = 64;
constexpr int kTrailerBits = 4;
constexpr int kLowEnergyPreambleBits = 8;
constexpr int kAccessAddressBits = 32;
// Header bits, each sent three times: LT_ADDR (3), TYPE (4), FLOW, ARQN, ...; decoding needs
// them through ARQN.
constexpr int kRepeats = 3;
constexpr int kTypeFirstHeaderBit = 3;
constexpr int kTypeBits = 4;
constexpr int kHeaderBitsNeeded = 9;

}  // namespace

void CJBTDecodeHeader::Compute(const CJCArrayTD *decisions) {
  try {
    accessAddress_ = 0;
    syncWord_ = 0;
    packetType_ = kNoPacketType;
    version_ = kVersionNone;
    bits_.clear();
    numBits_ = 0;
    if (decisions == nullptr) throw CJError("Null pointer to input data.");
    const int c = decisions->GetNumPoints();
    if (decisions->GetData() == nullptr || c <= 0) return;
    numBits_ = c;
    bits_.resize(static_cast<std::size_t>(c));
    for (int i = 0; i < c; ++i) bits_[i] = decisions->GetData()[i].re > 0.0F ? 1 : 0;

    int a = -1;
    if (deviationHz_ < kLowEnergyDeviationHz && c > kBasicRatePreambleRun)
      a = FindAlternating(kBasicRatePreambleRun);
    int q = -1;
    if (!enhancedRate_ && deviationHz_ > kLowEnergyDeviationHz && c > kLowEnergyPreambleRun)
      q = FindAlternating(kLowEnergyPreambleRun);
    const bool basicRateFound = a >= 0;
    const bool lowEnergyFound = q >= 0;
    // The last sync-word bit and the trailer alternate.
    const int syncEnd = (basicRateFound ? a : 0) + kPreambleBits + kSyncWordBits;
    const bool trailer = c >= syncEnd + kTrailerBits && Alternates(syncEnd - 1, kTrailerBits + 1);
    // Both preambles: the trailer decides for basic rate.
    if (basicRateFound && (!lowEnergyFound || trailer)) {
      DecodeBasicRate(a, trailer);
    } else if (lowEnergyFound) {
      DecodeLowEnergy(q);
    }
  }
  CJ_RETHROW_WITH("CJBTDecodeHeader::Compute")
}

bool CJBTDecodeHeader::Alternates(int first, int count) const {
  for (int k = first + 1; k < first + count; ++k) {
    if (bits_[k] == bits_[k - 1]) return false;
  }
  return true;
}

int CJBTDecodeHeader::FindAlternating(int count) const {
  for (int p = 0; p <= numBits_ - count - 1; ++p) {
    if (Alternates(p, count)) return p;
  }
  return -1;
}

std::uint64_t CJBTDecodeHeader::ReadBits(int first, int count) const {
  std::uint64_t value = 0;
  for (int k = 0; k < count; ++k) value |= static_cast<std::uint64_t>(bits_[first + k]) << k;
  return value;
}

void CJBTDecodeHeader::DecodeBasicRate(int a, bool trailer) {
  version_ = enhancedRate_ ? kVersionEnhancedRate : kVersionBasicRate;
  if (numBits_ < a + kPreambleBits + kSyncWordBits) return;
  syncWord_ = ReadBits(a + kPreambleBits, kSyncWordBits);
  const int header = a + kPreambleBits + kSyncWordBits + (trailer ? kTrailerBits : 0);
  if (numBits_ < header + kRepeats * kHeaderBitsNeeded) return;
  const int typeFirst = header + kRepeats * kTypeFirstHeaderBit;
  int type = 0;
  for (int k = 0; k < kTypeBits; ++k) {
    const int r = typeFirst + kRepeats * k;
    // Majority of the three repetitions.
    if (bits_[r] + bits_[r + 1] + bits_[r + 2] >= 2) type |= 1 << k;
  }
  packetType_ = type;
}

void CJBTDecodeHeader::DecodeLowEnergy(int q) {
  version_ = kVersionLowEnergy;
  if (numBits_ < q + kLowEnergyPreambleBits + kAccessAddressBits) return;
  accessAddress_ =
      static_cast<std::uint32_t>(ReadBits(q + kLowEnergyPreambleBits, kAccessAddressBits));
}
