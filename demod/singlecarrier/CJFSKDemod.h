#pragma once

#include <span>

#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/FskDecisionSet.h"
#include "demod/singlecarrier/FskLevelFit.h"

// Decides 2-, 4- or 8-level FSK symbols from a frequency signal resampled so that symbol k lies on
// sample k * oversample: removes the remaining carrier offset, scales the outermost level to +-1
// and slices to equally spaced levels.
class CJFSKDemod : public FskDecisionSet {
 public:
  // Offset, deviation and RMS error, in Hz, of one decision run.
  using LevelFit = FskLevelFit;

  // Copies the frequency signal. Error: "Null pointer to input data." ("CJFSKDemod::SetInput").
  void SetInput(const CJFArrayTD* signal);
  // Input samples per symbol.
  void SetOversample(int oversample) { oversample_ = oversample; }
  // SYMBOL_FSK2, SYMBOL_FSK4 or SYMBOL_FSK8.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }

  // Decides the symbols. Errors in this order: "Invalid symbol type.", "Null pointer to input
  // data.", "Invalid number of input points.", "Invalid sample rate.", "Invalid symbol oversample
  // rate."; with "CJFSKDemod::Compute". Fewer input samples than one symbol is no error: valid
  // stays false and both outputs are empty.
  void Compute();

  // The level routines of FskLevelFit, with these names on the trail.
  static LevelFit Demod2Level(std::span<float> values, std::span<float> decisions);
  static LevelFit Demod4Level(std::span<float> values, std::span<float> decisions);
  static LevelFit Demod8Level(std::span<float> values, std::span<float> decisions);

 private:
  int oversample_ = 0;
  int symbolType_ = 0;
  CJFArrayTD input_;
};
