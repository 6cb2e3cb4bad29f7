#pragma once

#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

// Complex FIR equaliser at one sample per symbol, adapted by normalised LMS against the slicer's
// decisions and then applied once to the whole block. Every Compute starts again from the unit tap,
// so nothing is carried from block to block. With training on (the receivers' choice, with 35 taps)
// the taps go through a fixed schedule of six passes, 400000 updates whatever the block length;
// with training off, one pass of the set number of updates at the set step.
//   output[k] = sum over m of taps[m] x[k + m - T/2]  (x = 0 outside the block)
class CJAdaptiveEQ {
 public:
  // Use the six-pass training schedule (default true).
  void SetTraining(bool training) { training_ = training; }
  // T, odd and > 0 (default 21); checked by InitializeTaps.
  void SetNumTaps(int numTaps) { numTaps_ = numTaps; }
  // Updates of the single pass without training; < 1 means one per symbol (default 1000).
  void SetNumIterations(int numIterations) { numIterations_ = numIterations; }
  // Step size of the single pass without training, > 0 (default 0.005).
  void SetMu(float mu) { mu_ = mu; }
  // Received symbols and their decisions, not owned; equalised over the shorter of the two.
  void SetSymbols(const CJCArrayTD* symbols) { symbols_ = symbols; }
  void SetIdealSymbols(const CJCArrayTD* idealSymbols) { idealSymbols_ = idealSymbols; }

  // Makes the unit tap: T points, all 0 but tap T/2 = 1. "Invalid number of taps." (T <= 0),
  // "Invalid number of taps. The number of taps must be odd.", with "CJAdaptiveEQ::InitializeTaps".
  void InitializeTaps();
  // Adapts the taps and writes the output. Errors: "Null pointer to input data.", "Invalid number
  // of input data points.", "Null pointer to ideal input data.", "Invalid number of ideal input
  // data points.", the tap errors, "Invalid mu value." (training off, mu <= 0); all with
  // "CJAdaptiveEQ::Compute" on the trail.
  void Compute();

  // The filter after the last Compute, at the symbols' rate.
  [[nodiscard]] const CJCArrayTD& GetTaps() const { return taps_; }
  // The equalised symbols, at the symbols' rate, origin 0.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

 private:
  // U updates at step mu sweeping the symbols from the first one, again and again.
  void RunPass(int numUpdates, float mu);
  // sum over m of taps[m] x[k + m] in the padded block.
  [[nodiscard]] CJComplex Filter(std::span<const CJComplex> taps, int k) const;

  bool training_ = true;
  int numTaps_ = 21;
  int numIterations_ = 1000;
  float mu_ = 0.005f;
  const CJCArrayTD* symbols_ = nullptr;
  const CJCArrayTD* idealSymbols_ = nullptr;
  CJCArrayTD taps_;
  CJCArrayTD output_;
  // Work of one Compute; they grow only.
  int numSymbols_ = 0;               // N
  std::vector<CJComplex> received_;  // x with T/2 zeros at both ends
  std::vector<CJComplex> ideal_;     // the decisions, N
  std::vector<float> energy_;        // sum of |x|^2 under the taps at each position, N
};
