#pragma once

#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "demod/singlecarrier/DvbApskRings.h"

// Slicer of the DVB receiver. From a filtered block resampled to oversample samples per symbol, a
// symbol instant on sample 0, it picks one value per symbol, normalises them to the DVB
// constellation of the symbol type (the points of CJDvbIdealSymbolsFromBits) and decides each one:
//   2 QPSK, 5 8-PSK, 7 8-PSK rotated: RMS magnitude 1, decisions by angle;
//   12 16-QAM: mean magnitude 1, then the level spread (levels +-0.33385, +-1.00155);
//   8 16-APSK, 9 32-APSK, 10 64-APSK, 11 256-APSK: a first scaling, then the outer ring (radius 1)
//     brought to mean radius 1; rings are told apart halfway between their radii; 16-, 32- and
//     64-APSK also resolve the 30-degree ambiguity of their rings.
// The outputs belong to the slicer and are rewritten by every Compute.
class CJDvbIdealSymbolsFromSymbols {
 public:
  // Samples per symbol of the input, >= 1 (default 1).
  void SetOversample(int oversample) { oversample_ = oversample; }
  // APSK ring ratios gamma1 .. gamma7 (default 2.53, 4.3, 7, 1, 1, 1, 1).
  void SetRingRatios(const DvbRingRatios& ratios) { ringRatios_ = ratios; }
  // SymbolType of the block.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // The block, not owned; it must stay alive during Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }

  // Slices the input. Errors: "Null pointer to input data." (no block or no samples), "Unknown
  // symbol type." (other than 2, 5, 7 .. 12), "Invalid symbol oversample rate.", "Too few symbols
  // to process.", "Invalid sample rate.", all with "CJDvbIdealSymbolsFromSymbols::Compute" on the
  // trail. An all-zero block keeps its symbols, decides nothing (ideal symbols 0) and has gain 1.
  void Compute();

  // The ideal point that a symbol already on the ideal scale decides to (16-APSK without its
  // ambiguity resolution). "Unknown symbol type." for a type the slicer refuses.
  [[nodiscard]] static CJComplex Decide(int symbolType, const DvbRingRatios& ratios,
                                        const CJComplex& symbol);

  // Product of every scaling applied to the symbols (and to the scaled input).
  [[nodiscard]] float GetGain() const { return gain_; }
  // Degrees the symbols (not the scaled input) were turned by to resolve the rings' ambiguity:
  // -30, 0 or 30; 0 for the other types.
  [[nodiscard]] double GetTurnDeg() const { return turnDeg_; }
  // The normalised received symbols, one per symbol, at input rate / oversample, origin 0.
  [[nodiscard]] const CJCArrayTD& GetReceivedSymbols() const { return receivedSymbols_; }
  // The decided ideal points of the symbols, same time axis.
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const { return idealSymbols_; }
  // A copy of the input (samples and description) multiplied by the gain.
  [[nodiscard]] const CJCArrayTD& GetScaledInput() const { return scaledInput_; }

 private:
  // Normalises s and writes d by family; gain_ collects the scalings.
  void SlicePSK(std::span<CJComplex> s, std::span<CJComplex> d);
  void Slice16QAM(std::span<CJComplex> s, std::span<CJComplex> d);
  void SliceAPSK(std::span<CJComplex> s, std::span<CJComplex> d);

  int oversample_ = 1;
  DvbRingRatios ringRatios_ = kDefaultDvbRingRatios;
  float gain_ = 0.0f;
  double turnDeg_ = 0.0;
  int symbolType_ = 0;
  const CJCArrayTD* input_ = nullptr;
  CJCArrayTD receivedSymbols_;
  CJCArrayTD idealSymbols_;
  CJCArrayTD scaledInput_;
};
