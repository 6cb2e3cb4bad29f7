#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "core/CJComplex.h"

// The symbol stream of a J.83 Annex B (DOCSIS downstream) transmitter, written from the
// recommendation for tests and independent of the receiver's code, as far as a receiver that
// measures the modulation needs it:
//   - FEC frames of 60 (64-QAM) or 88 (256-QAM) Reed-Solomon blocks of 128 seven-bit symbols. The
//     blocks' contents (transport packets and parity) are seeded random symbols: no receiver stage
//     before the decoder can tell them from coded ones.
//   - the convolutional interleaver of 128 branches, branch b delaying its symbols by b x J
//     (J = 1 for the first interleaving level), running on across frames;
//   - the randomiser: a register of three seven-bit stages over GF(128) (alpha^7 = alpha^3 + 1)
//     with the feedback polynomial x^3 + x + alpha^3, every stage all ones at the start of each
//     frame, its output added (exclusive or) to each symbol of the frame;
//   - the frame sync trailer after each frame: 64-QAM the 28 bits 1110101 0101100 0001101 1101100
//     and a 14-bit control word (the interleaver mode in its first four bits), 256-QAM the 32 bits
//     0x71E84DD4 and an 8-bit control word;
//   - the trellis coded modulation: groups of 28 bits (64-QAM) or 38 bits (256-QAM) make five QAM
//     symbols; half of each group goes to the I rail and half to the Q rail; of each rail's half,
//     four bits pass the differential precoder (which makes the code transparent to quarter
//     turns) and the 16-state rate-1/2 code of generators 25 and 37 (octal), punctured to 4/5, giving
//     the least significant bit of the rail's level in each of the five symbols; the rest are the
//     uncoded upper bits;
//   - the mapping of each rail's label to its level by set partitioning: the coded bit alternates
//     between neighbouring levels, the uncoded bits step through the pairs of levels in Gray order.
//     Points on the slicer's scale: levels +-a, +-3a, .. with a = 1/sqrt(42) or 1/sqrt(170).
// Which label lands on which point does not change a measurement of the modulation's quality; the
// stream's statistics, its rate and its frame structure are those of the recommendation.
class J83AnnexBTransmitter {
 public:
  // symbolType 13 (64-QAM) or 14 (256-QAM); std::invalid_argument otherwise.
  J83AnnexBTransmitter(int symbolType, std::uint32_t seed);

  // The next n QAM symbols of the stream; symbols of the last trellis group beyond n are dropped, so
  // a test reads its stream with one call.
  [[nodiscard]] std::vector<CJComplex> NextSymbols(int n);

  // Seven-bit symbols of one FEC frame without its trailer, and bits of the trailer.
  [[nodiscard]] int GetFrameSymbols() const { return blocksPerFrame_ * kBlockSymbols; }
  [[nodiscard]] int GetTrailerBits() const { return static_cast<int>(trailer_.size()); }

  // The randomiser's output over one frame (exposed so that a test can check its recursion).
  [[nodiscard]] std::vector<std::uint8_t> RandomiserSequence() const;

  static constexpr int kBlockSymbols = 128;
  static constexpr int kInterleaverBranches = 128;

 private:
  // Appends one frame's bits (interleaved, randomised symbols MSB first, then the trailer).
  void AppendFrameBits();
  // Turns one trellis group of bits into five QAM symbols.
  void CodeGroup(std::vector<CJComplex>& out);
  // Codes the four precoded bits of one rail: five coded bits, one per symbol of the group.
  static void PuncturedCode(int& state, const int precoded[4], int coded[5]);

  int bitsPerRail_;     // 3 (64-QAM) or 4 (256-QAM)
  int blocksPerFrame_;  // 60 or 88
  double levelStep_;    // a
  std::vector<int> trailer_;
  std::mt19937 payload_;
  std::vector<std::deque<std::uint8_t>> branches_;  // the interleaver's delay lines
  int branch_ = 0;
  std::deque<int> bits_;
  int precoderX_ = 0;
  int precoderY_ = 0;
  int stateI_ = 0;
  int stateQ_ = 0;
};
