#pragma once

#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/FskLevelFit.h"

class CJFArrayTD;

// What the FSK decision classes hand out: the fit of the decided run and its symbols. Also takes
// the symbol values from a frequency signal resampled so that symbol k lies on sample
// k * oversample.
class FskDecisionSet {
 public:
  [[nodiscard]] bool IsValid() const { return valid_; }
  // Hz: offset removed before slicing, frequency of the outermost level, RMS distance of the
  // symbols from their levels.
  [[nodiscard]] double GetFrequencyOffset() const { return fit_.offsetHz; }
  [[nodiscard]] double GetFrequencyDeviation() const { return fit_.deviationHz; }
  [[nodiscard]] double GetFrequencyError() const { return fit_.errorHz; }
  // Normalised symbol values and their decided levels, real, at fs / oversample, origin 0.
  [[nodiscard]] const CJCArrayTD& GetSymbols() const { return symbols_; }
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const { return idealSymbols_; }

 protected:
  FskDecisionSet() = default;
  ~FskDecisionSet() = default;
  FskDecisionSet(const FskDecisionSet&) = delete;
  FskDecisionSet& operator=(const FskDecisionSet&) = delete;

  // Not valid, a zero fit, both outputs empty.
  void ResetDecisions();
  // The whole symbols of the signal: n / oversample. Checks in this order: "Null pointer to input
  // data.", "Invalid number of input points.", "Invalid sample rate.", "Invalid symbol oversample
  // rate.".
  static int CountSymbols(const CJFArrayTD& signal, int oversample);
  // The sample at each symbol instant of symbols first .. first + count - 1.
  static std::vector<float> SymbolValues(const CJFArrayTD& signal, int oversample, int first,
                                         int count);
  // Stores the normalised values and their decisions at the symbol rate fs / oversample.
  void StoreDecisions(std::span<const float> values, std::span<const float> decisions,
                      double symbolRateHz);

  bool valid_ = false;
  FskLevelFit fit_;

 private:
  CJCArrayTD symbols_;
  CJCArrayTD idealSymbols_;
};
