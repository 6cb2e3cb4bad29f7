#pragma once

#include <cstdint>
#include <vector>

#include "core/CJComplex.h"
#include "support/ShapedWaveform.h"

// DVB-S2 physical-layer frames built from the standard's public description, not from the
// receiver's tables: a PL header of one 90-symbol slot (the start of frame 0x18D2E82, first bit
// first, then the 64-symbol PLS code of the frame's MODCOD and TYPE) in pi/2-BPSK; the data slots of
// 90 symbols
// (64,800 or 16,200 coded bits over the payload's bits per symbol), here random points of a
// SymbolMapper constellation; and with pilots on, a block of 36 pilot symbols (1 + j)/sqrt(2)
// after every 16 data slots that another slot follows.
struct DvbPLFrameSettings {
  int payloadSymbolType = 2;  // a SymbolMapper type: 2 QPSK, 5 8-PSK, 7, 8, 9, 12
  bool shortFrame = true;     // 16,200 coded bits, else 64,800
  bool pilots = false;
  std::uint32_t seed = 1;
  // The PLS code the header sends, 0 .. 255 as DVB-S2X numbers them (a DVB-S2 MODCOD times 4, plus
  // 2 for a short frame and 1 for pilots; 128 and above DVB-S2X's own), its last bit equal to
  // pilots; -1: the DVB-S2 code of the payload (QPSK 1/2, 8-PSK 3/5, 16-APSK 2/3, 32-APSK 3/4), which
  // other payload types do not have.
  int plsCode = -1;
};

class DvbPLFrameBuilder {
 public:
  static constexpr std::uint32_t kStartOfFrame = 0x18D2E82;
  static constexpr int kStartOfFrameSymbols = 26;
  static constexpr int kHeaderSymbols = 90;

  explicit DvbPLFrameBuilder(const DvbPLFrameSettings& settings);

  [[nodiscard]] int GetDataSlots() const { return dataSlots_; }
  [[nodiscard]] int GetPilotBlocks() const { return pilotBlocks_; }
  // Header, data slots and pilot blocks: the frame period in symbols.
  [[nodiscard]] int GetFrameSymbols() const { return static_cast<int>(frame_.size()); }
  // The symbols of the frame, header first.
  [[nodiscard]] const std::vector<CJComplex>& GetFrame() const { return frame_; }

  // A block whose frame's start of frame lies on sample frameStartSample, at a whole number of
  // samplesPerSymbol: random payload symbols before it (the end of an earlier frame), the frame,
  // then symbolsAfter random payload symbols. shaping gives the pulse, roll-off, carrier, noise and
  // seed; its samplesPerSymbol and delaySymbols are set here.
  [[nodiscard]] ShapedWaveform MakeBlock(int frameStartSample, int samplesPerSymbol,
                                         WaveformSettings shaping, int symbolsAfter) const;

  // Pi/2-BPSK of the PL header: symbol k of bit b is e^(j pi/4) (1 - 2b) turned by 90 degrees for
  // odd k.
  [[nodiscard]] static std::vector<CJComplex> Pi2Bpsk(const std::vector<int>& bits);
  // The 64 bits of a PLS code as sent, scrambled: bits b0 .. b6 (b0 the highest of the eight) sum
  // the rows of the (32, 7) generator into a word, each of its bits is sent twice, the second time
  // complemented when b7 is 1.
  [[nodiscard]] static std::vector<int> PlsCodeBits(int plsCode);

 private:
  [[nodiscard]] std::vector<CJComplex> RandomPayload(int n, std::uint32_t seed) const;

  DvbPLFrameSettings settings_;
  int dataSlots_ = 0;
  int pilotBlocks_ = 0;
  std::vector<CJComplex> frame_;
};
