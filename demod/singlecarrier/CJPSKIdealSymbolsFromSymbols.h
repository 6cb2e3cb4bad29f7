#pragma once

#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

// Slicer of the PSK/QAM and DOCSIS receivers. From a carrier-corrected block with a symbol instant
// on every oversample-th sample (the first on sample 0) it picks one value per symbol, normalises
// them to the ideal constellation of the symbol type and decides each one:
//   1 BPSK: (+-1, 0); 2 QPSK, 3 OQPSK: (+-0.70711, +-0.70711);
//   4 DQPSK, 5 8-PSK: eight points of radius 1 at multiples of 45 degrees
//     (all of these at RMS magnitude 1);
//   12 16-QAM: I and Q from +-0.33385, +-1.00155 (mean magnitude 1);
//   13 64-QAM: I and Q from +-a, +-3a, .. +-7a, a = 1/sqrt(42);
//   14 256-QAM: up to +-15a, a = 1/sqrt(170) (both at mean power 1);
//   8 16-APSK: 4 points of radius 0.375 at 45 + 90k degrees, 12 of radius 1 at 15 + 30k degrees,
//     the rings told apart at radius 0.6875; the 30-degree ambiguity of its rings is resolved too.
// Other types are refused. The outputs belong to the slicer and are rewritten by every Compute.
class CJPSKIdealSymbolsFromSymbols {
 public:
  // Samples per symbol of the input, >= 1 (even for OQPSK, whose Q part is taken half a symbol
  // after its I part).
  void SetOversample(int oversample) { oversample_ = oversample; }
  // SymbolType of the block.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // The block, not owned; it must stay alive during Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }

  // Slices the input. Errors: "Null pointer to input data.", "Unknown symbol type.", "Invalid
  // symbol oversample rate.", "Too few symbols to process." (fewer samples than the oversample; the
  // outputs are then emptied); all with "CJPSKIdealSymbolsFromSymbols::Compute" on the trail.
  void Compute();

  // The ideal point that a symbol already on the ideal scale decides to, by the rules of Compute
  // (64-QAM: a value on a boundary goes to the lower level; 256-QAM: to the outer level, 0 to -a).
  // "Unknown symbol type." for a type the slicer refuses.
  // The symbol types this slicer decides.
  [[nodiscard]] static bool IsSliced(int symbolType);
  [[nodiscard]] static CJComplex Decide(int symbolType, const CJComplex& symbol);

  // Factor by which the received symbols (and the scaled input) were multiplied; 1 when the block
  // was all zero.
  [[nodiscard]] float GetGain() const { return gain_; }
  // Mean angle of the normalised symbols against their decisions in degrees; 0 for the QAM types.
  [[nodiscard]] float GetPhase() const { return phaseDeg_; }
  // The normalised received symbols, one per symbol, at input rate / oversample, origin 0.
  [[nodiscard]] const CJCArrayTD& GetSymbols() const { return symbols_; }
  // The decided ideal points of the symbols, same time axis; all 0 for an all-zero block.
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const { return idealSymbols_; }
  // A copy of the input (samples and description) multiplied by the gain.
  [[nodiscard]] const CJCArrayTD& GetScaledInput() const { return scaledInput_; }

 private:
  // Copies the symbol instants of the input into s.
  void PickSymbols(std::span<CJComplex> s) const;
  // Normalises s and writes d for each family of types; gain_ and phaseDeg_ as they find them.
  void SlicePSK(std::span<CJComplex> s, std::span<CJComplex> d);
  void Slice16QAM(std::span<CJComplex> s, std::span<CJComplex> d);
  void SliceSquareQAM(std::span<CJComplex> s, std::span<CJComplex> d);
  void Slice16APSK(std::span<CJComplex> s, std::span<CJComplex> d);

  int oversample_ = 1;
  int symbolType_ = 0;
  const CJCArrayTD* input_ = nullptr;
  float gain_ = 0.0f;
  float phaseDeg_ = 0.0f;
  CJCArrayTD symbols_;
  CJCArrayTD idealSymbols_;
  CJCArrayTD scaledInput_;
};
