#pragma once

#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

// Corrects what a zero-IF receiver does to a constellation, from the symbols and their decisions:
// - a slowly varying DC offset: each symbol loses the Gaussian-weighted (shape 6) moving average
//   of the error vectors around it. The window has W points (the set count made odd) with mean
//   weight 1; near the ends of the block fewer errors are averaged, against the first weights of
//   the window, and each average is divided by the number of errors, not by the weights' sum;
// - an IQ gain imbalance with a quadrature skew theta: with gI, gQ the mean ratios of received to
//   ideal components, the symbols are divided by gI, gQ and multiplied by the inverse of the
//   symmetric skew matrix [[cos(theta/2), sin(theta/2)], [sin(theta/2), cos(theta/2)]].
class CJIQCorrectZIF {
 public:
  // Remove the DC offset (default true).
  void SetOffsetCorrectionOn(bool on) { offsetCorrectionOn_ = on; }
  // Correct gain imbalance and quadrature skew (default true).
  void SetImbalanceCorrectionOn(bool on) { imbalanceCorrectionOn_ = on; }
  // Length of the offset window in symbols, >= 1 when the offset is corrected (default 101).
  void SetMovingAveragePoints(int numPoints) { movingAveragePoints_ = numPoints; }
  // SymbolType of the symbols.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // Received symbols and their decisions, not owned; corrected over the shorter of the two.
  void SetSymbols(const CJCArrayTD* symbols) { symbols_ = symbols; }
  void SetIdealSymbols(const CJCArrayTD* idealSymbols) { idealSymbols_ = idealSymbols; }

  // Corrects. Errors, after which both outputs are empty: "Null pointer to input data.", "Invalid
  // nummber of input points for the symbols.", "Invalid symbol rate for the input data.", "Unknown
  // symbol type." (4, 6 or outside 1..14), "Invalid number of moving average points for DC offset
  // measurement."; all with "CJIQCorrectZIF::Compute" on the trail.
  void Compute();

  // Received minus ideal symbols before any correction, on the symbols' time axis.
  [[nodiscard]] const CJCArrayTD& GetError() const { return error_; }
  // The corrected symbols, on the symbols' time axis.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

 private:
  // output -= the windowed moving average of the error around each symbol.
  void RemoveOffset(std::span<const CJComplex> error, std::span<CJComplex> output);
  // Undoes gain imbalance and skew of output against ideal.
  void CorrectImbalance(std::span<const CJComplex> ideal, std::span<CJComplex> output) const;

  bool offsetCorrectionOn_ = true;
  bool imbalanceCorrectionOn_ = true;
  int movingAveragePoints_ = 101;
  int symbolType_ = 0;
  const CJCArrayTD* symbols_ = nullptr;
  const CJCArrayTD* idealSymbols_ = nullptr;
  CJCArrayTD error_;
  CJCArrayTD output_;
  std::vector<float> weights_;  // the offset window, remade only when its length changes
};
