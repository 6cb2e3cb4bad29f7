#pragma once

#include <cstdint>
#include <vector>

#include "core/CJCArrayTD.h"

// Bluetooth packets as a capture holds them: a quiet stretch of noise, a short unmodulated ramp-up
// of the carrier, the GFSK bits at 1 Msym/s from the first preamble bit on and, for enhanced data
// rate, an unmodulated guard followed by a pi/4-DQPSK part; then quiet again.

enum class BtPacketKind {
  BasicRate,     // access code (preamble, sync word, trailer), header, GFSK payload
  EnhancedRate,  // access code and header in GFSK, guard, DPSK payload
  LowEnergy,     // preamble, access address, GFSK payload (LE 1M)
};

struct BtPacketSettings {
  BtPacketKind kind = BtPacketKind::BasicRate;
  double sampleRateHz = 20e6;
  double captureCenterHz = 2440e6;  // centre frequency of the block
  double channelHz = 2441e6;        // carrier of the packet
  double modulationIndex = 0.32;    // the deviation is this times 500 kHz
  double gaussianBT = 0.5;
  // Basic and enhanced rate.
  std::uint32_t lap = 0x9E8B33;  // lower address part, from which the sync word is built
  std::uint8_t uap = 0x47;       // seeds the header error check
  int ltAddr = 1;
  int packetType = 4;      // TYPE field of the header (4: DH1, or 2-DH1 with enhanced rate)
  bool whitening = false;  // whiten header and payload
  int clock = 0x2A;        // clock bits 1 to 6 that seed the whitening
  int edrSymbols = 120;    // enhanced rate: DQPSK symbols after the guard
  // Low energy.
  std::uint32_t accessAddress = 0x8E89BED6;
  // Random GFSK bits after the header (basic rate) or the access address (low energy).
  int payloadBits = 240;
  double rampUpSec = 4e-6;  // unmodulated carrier before the preamble
  double guardSec = 5e-6;   // enhanced rate: unmodulated carrier between GFSK and DPSK parts
  double quietBeforeSec = 30e-6;
  double quietAfterSec = 30e-6;
  double snrDb = 40.0;  // burst power over the noise power of a sample
  std::uint32_t seed = 1;
};

// Builds the packet that a BtPacketSettings describes.
struct BtPacket {
  explicit BtPacket(const BtPacketSettings &settings);

  CJCArrayTD block;  // at the requested sample rate and capture centre frequency, origin 0
  // GFSK bits in air order from the first preamble bit; 1 is the upper frequency.
  std::vector<int> gfskBits;
  std::uint64_t syncWord = 0;  // basic and enhanced rate: air bit k of the sync word in bit k
  // Basic and enhanced rate: header bits 3 to 6 (TYPE) as sent, after any whitening, bit 3 in
  // bit 0.
  int typeOnAir = 0;
  int burstFirstSample = 0;  // first sample of the ramp-up
  int gfskEndSample = 0;     // one past the last GFSK bit: the guard's start with enhanced rate
  int burstEndSample = 0;    // one past the last sample of the burst
};

// The sync word of a lower address part by the public construction: the address and its
// Barker extension covered by the PN overlay, extended by the (64,30) expurgated block code and
// covered again; air bit k in bit k.
std::uint64_t BtSyncWord(std::uint32_t lap);

// The GFSK bits of the packet in air order, as BtPacket sends them.
std::vector<int> BtGfskBits(const BtPacketSettings &settings);
