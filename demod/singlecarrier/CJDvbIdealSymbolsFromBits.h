#pragma once

#include <cstdint>
#include <memory>

#include "demod/singlecarrier/DvbApskRings.h"

class CJCArrayTD;

// Maps bits onto the DVB constellations of the system, which the DVB slicer decides onto:
//   2 QPSK, 5 8-PSK and 8 16-APSK, 9 32-APSK (DVB-S2 labelling); 10 64-APSK (4+12+20+28 rings) and
//   11 256-APSK (8 rings of 32) of DVB-S2X; 7 8-PSK rotated by 22.5 degrees and 12 16-QAM
//   (levels 0.31623, 0.94869) of DVB-RCS2; 21 pi/2-BPSK of the PL header.
// PSK points have radius 1; APSK points lie on rings relative to the outer ring, radius 1, set by
// the ring ratios (see DvbApskRings). Bits are read b0 first, one byte per bit.
class CJDvbIdealSymbolsFromBits {
 public:
  CJDvbIdealSymbolsFromBits();
  ~CJDvbIdealSymbolsFromBits();
  CJDvbIdealSymbolsFromBits(const CJDvbIdealSymbolsFromBits&) = delete;
  CJDvbIdealSymbolsFromBits& operator=(const CJDvbIdealSymbolsFromBits&) = delete;

  // SymbolType code of the constellation (default 0: none).
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // The bits, not owned, one byte per bit (any non-zero byte is a 1); read by Compute.
  void SetBits(const std::uint8_t* bits, int numBits) {
    bits_ = bits;
    numBits_ = numBits;
  }
  // Bit rate in bits/s; the output's sample rate is this over the bits per symbol.
  void SetBitRate(double bitRateHz) { bitRateHz_ = bitRateHz; }
  // APSK ring ratios gamma1 .. gamma7 (default 2.53, 4.3, 7, 1, 1, 1, 1).
  void SetRingRatios(const DvbRingRatios& ratios) { ringRatios_ = ratios; }

  [[nodiscard]] int GetSymbolType() const { return symbolType_; }
  // CJSymbol::BitsPerSymbol of the symbol type, with
  // "CJDvbIdealSymbolsFromBits::GetBitsPerSymbol" on the trail of its error.
  [[nodiscard]] int GetBitsPerSymbol() const;

  // Maps bits k b .. k b + b - 1 to symbol k (b bits per symbol; left-over bits are ignored) into
  // the output at the symbol rate, time origin 0. Checks in order: "Null pointer to input data.",
  // "Invalid number of input bits." (< 1), "Invalid bit rate." (<= 0), "Unsupported symbol type.",
  // "Invalid number of symbols to be created." (fewer bits than one symbol), all with
  // "CJDvbIdealSymbolsFromBits::Compute" on the trail; a failed check leaves the output as it was.
  void Compute();

  // Symbols of the last Compute; bit rate / bits per symbol.
  [[nodiscard]] int GetNumSymbols() const { return numSymbols_; }
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }
  // The symbols, owned by the mapper; null before the first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }

 private:
  int symbolType_ = 0;
  int numSymbols_ = 0;
  int numBits_ = 0;
  DvbRingRatios ringRatios_ = kDefaultDvbRingRatios;
  double symbolRateHz_ = 0.0;
  double bitRateHz_ = 0.0;
  const std::uint8_t* bits_ = nullptr;
  std::unique_ptr<CJCArrayTD> output_;
};
