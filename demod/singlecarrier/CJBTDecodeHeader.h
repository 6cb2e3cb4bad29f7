#pragma once

#include <cstdint>
#include <vector>

class CJCArrayTD;

// Classifies a Bluetooth packet from its decided GFSK bits and reads the fields after the preamble:
// for basic and enhanced rate the 64-bit sync word and the TYPE field of the rate-1/3 repeated
// header, for low energy the 32-bit access address. Bits are taken as decided on air: no
// de-whitening and no error checks.
class CJBTDecodeHeader {
 public:
  // Version codes.
  static constexpr int kVersionNone = 0;
  static constexpr int kVersionBasicRate = 1;
  static constexpr int kVersionEnhancedRate = 2;
  static constexpr int kVersionLowEnergy = 4;
  // Packet type when no header was decoded.
  static constexpr int kNoPacketType = 16;

  // The burst finder saw a varying-envelope (phase-modulated) payload.
  void SetEnhancedRate(bool enhancedRate) { enhancedRate_ = enhancedRate; }
  // Hz, deviation measured on the header symbols: low energy lies above 200 kHz.
  void SetDeviation(double deviationHz) { deviationHz_ = deviationHz; }

  // Decodes decisions (real parts +-1, one per bit in air order). An empty array decodes nothing.
  // Error: "Null pointer to input data." ("CJBTDecodeHeader::Compute").
  void Compute(const CJCArrayTD *decisions);

  [[nodiscard]] int GetNumBits() const { return numBits_; }
  // Low energy access address and basic-rate sync word: air bit k in bit k; 0 when none.
  [[nodiscard]] std::uint32_t GetAccessAddress() const { return accessAddress_; }
  [[nodiscard]] std::uint64_t GetSyncWord() const { return syncWord_; }
  // TYPE field of the header as received, 0 to 15; kNoPacketType when none.
  [[nodiscard]] int GetPacketType() const { return packetType_; }
  // kVersionNone, kVersionBasicRate, kVersionEnhancedRate or kVersionLowEnergy.
  [[nodiscard]] int GetVersion() const { return version_; }

 private:
  // The first position from which count bits alternate; -1 when there is none.
  [[nodiscard]] int FindAlternating(int count) const;
  [[nodiscard]] bool Alternates(int first, int count) const;
  // count bits from first on, the first in bit 0.
  [[nodiscard]] std::uint64_t ReadBits(int first, int count) const;
  // Basic or enhanced rate with the preamble at position a.
  void DecodeBasicRate(int a, bool trailer);
  // Low energy with the preamble at position q.
  void DecodeLowEnergy(int q);

  bool enhancedRate_ = false;
  int numBits_ = 0;
  std::uint32_t accessAddress_ = 0;
  std::uint64_t syncWord_ = 0;
  double deviationHz_ = 0.0;
  int packetType_ = kNoPacketType;
  int version_ = kVersionNone;
  std::vector<std::uint8_t> bits_;  // 0 or 1 per decision
};
