#pragma once

#include <cstdint>

// Codes of the DVB receiver's settings ("DVBRcvr:Standard", "DVBRcvr:Frame length" and
// "DVBRcvr:Receive filter parameter"); the numbers are stored, so they are fixed.
enum DvbStandard : std::int32_t {
  DVB_STANDARD_S2 = 1,
  DVB_STANDARD_RCS2 = 2,
  DVB_STANDARD_S2X = 3,
};

enum DvbFrameLength : std::int32_t {
  DVB_FRAME_NORMAL = 1,  // 64,800 coded bits
  DVB_FRAME_SHORT = 2,   // 16,200
  DVB_FRAME_MEDIUM = 3,  // 32,400
};

// The DVB-S2/S2X physical-layer frame arithmetic shared by the start-of-frame search and the payload
// extraction. Stateless.
class CJDvb {
 public:
  CJDvb() = delete;

  // Symbols of one slot; the PL header (start of frame and PLS code) fills exactly one.
  static constexpr int kSlotSymbols = 90;
  // Symbols of one pilot block, sent after every 16 data slots when pilots are on.
  static constexpr int kPilotBlockSymbols = 36;
  static constexpr int kSlotsPerPilotBlock = 16;
  // The PL header: the start of frame, then the PLS code.
  static constexpr int kStartOfFrameSymbols = 26;
  static constexpr int kPlsSymbols = 64;
  // The fixed sequence that scrambles the 64 PLS bits, first bit in the most significant place.
  static constexpr std::uint64_t kPlsScrambling = 0x719D83C953422DFAULL;

  // True for the eight payload constellations of the DVB tools: QPSK, 8-PSK, 8-PSK rotated, 16-,
  // 32-, 64- and 256-APSK and 16-QAM (types 2, 5, 7 .. 12).
  static bool IsDvbConstellation(int symbolType);
  // Data slots of 90 symbols in one frame (frame bits / (90 x bits per symbol)): normal frames of
  // QPSK, 8-PSK (both forms), 16-APSK, 16-QAM, 32-, 64- and 256-APSK; short frames of those up to
  // 32-APSK; medium frames of BPSK only. "Unsupported frame length." for a length other than 1..3,
  // "Unsupported symbol type for the frame length." for any other pairing (pi/2-BPSK always), with
  // "CJDvb::DvbsNumSlotsPerFrame" on the trail.
  static int DvbsNumSlotsPerFrame(int frameLength, int symbolType);
  // The roll-off factor of a receive-filter code: 1 0.20, 2 0.25, 3 0.35, 4 0.05, 5 0.10, 6 0.15;
  // 0 for any other code.
  static double RollOffOfCode(int rollOffCode);
  // The APSK ring ratios a standard sets for a modulation: how many gammas it uses and gamma 1 .. n.
  //   DVB-S 16-APSK 3.15; DVB-S 32-APSK 2.84, 5.27; DVB-S2X 16-APSK 3.7; DVB-S2X 32-APSK 2.85, 5.55;
  //   DVB-S2X 64-APSK 2.4, 4.3, 7.0; DVB-S2X 256-APSK 1.791, 2.405, 2.98, 3.569, 4.235, 5.078, 6.536.
  // Any other pairing (the PSK types, 64- and 256-APSK in DVB-S, DVB-RCS2) throws "Unknown coding
  // rate." with "CJDvb::DvbsNumGammas" on the trail; so does DvbsGammaValue for a gamma outside 1 .. n.
  static int DvbsNumGammas(int standard, int symbolType);
  static double DvbsGammaValue(int standard, int symbolType, int gamma);
};
