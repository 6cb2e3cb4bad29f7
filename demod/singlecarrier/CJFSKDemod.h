#pragma once

#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayTD.h"

// Decides 2-, 4- or 8-level FSK symbols from a frequency signal resampled so that symbol k lies on
// sample k * oversample: removes the remaining carrier offset, scales the outermost level to +-1
// and slices to equally spaced levels.
class CJFSKDemod {
 public:
  // Offset, deviation and RMS error, in Hz, of one decision run.
  struct LevelFit {
    double offsetHz = 0.0;
    double deviationHz = 0.0;
    double errorHz = 0.0;
  };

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

  // The level routines: values (Hz in, normalised out) are decided into decisions (same size).
  // A signal without spread (deviation 0) keeps its values at 0 and reports error 0.
  static LevelFit Demod2Level(std::span<float> values, std::span<float> decisions);
  static LevelFit Demod4Level(std::span<float> values, std::span<float> decisions);
  static LevelFit Demod8Level(std::span<float> values, std::span<float> decisions);

  [[nodiscard]] bool IsValid() const { return valid_; }
  // Hz: offset removed before slicing, frequency of the outermost level, RMS distance of the
  // symbols from their levels.
  [[nodiscard]] double GetFrequencyOffset() const { return fit_.offsetHz; }
  [[nodiscard]] double GetFrequencyDeviation() const { return fit_.deviationHz; }
  [[nodiscard]] double GetFrequencyError() const { return fit_.errorHz; }
  // Normalised symbol values and their decided levels, real, at fs / oversample, origin 0.
  [[nodiscard]] const CJCArrayTD& GetSymbols() const { return symbols_; }
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const { return idealSymbols_; }

 private:
  bool valid_ = false;
  int oversample_ = 0;
  int symbolType_ = 0;
  LevelFit fit_;
  CJFArrayTD input_;
  CJCArrayTD symbols_;
  CJCArrayTD idealSymbols_;
};
