#pragma once
#include <span>

#include "core/CJComplex.h"

// Slices equalised resource elements to the nearest point of a unit-power square constellation
// and measures the symbol's error vectors: the one measuring step of the NR PUSCH, LTE PUSCH and
// LTE PDSCH receivers. Levels are the odd integers over sqrt(2), sqrt(10), sqrt(42) or sqrt(170),
// alike on both axes; a value at or below a threshold takes the level below it.
class CJSymbolSlicer {
 public:
  enum class Constellation { BPSK, QPSK, QAM16, QAM64, QAM256 };

  // Error vector magnitude and signal-to-error power of one measured symbol.
  struct SymbolQuality {
    float evm = 0.0f;    // RMS error over the elements, a fraction of the unit constellation
    float ratio = 0.0f;  // decided power over error power, linear
  };

  // Ratio reported for an error-free symbol (120 dB), so a clean symbol still counts.
  static constexpr float kMaxRatio = 1e12f;

  explicit CJSymbolSlicer(Constellation constellation);

  // Positive levels, innermost first (BPSK: 1 on the in-phase axis).
  [[nodiscard]] std::span<const float> GetLevels() const;
  // Positive decision thresholds between neighbouring levels; 0 is always a threshold too.
  [[nodiscard]] std::span<const float> GetThresholds() const;

  // The level of one axis value.
  [[nodiscard]] float SliceAxis(float x) const;
  // The nearest constellation point (BPSK: quadrature part 0).
  [[nodiscard]] CJComplex Slice(CJComplex x) const;

  // Normalises input to unit mean power into corrected, rescales QAM to its decided points, then
  // stores x - d(x) in errors (BPSK: in-phase error only). All three spans hold the same count
  // >= 1. An all-zero input stays zero; an error-free symbol reports kMaxRatio.
  SymbolQuality Measure(std::span<const CJComplex> input, std::span<CJComplex> corrected,
                        std::span<CJComplex> errors) const;

 private:
  Constellation constellation_;
  int numLevels_ = 1;
  float levels_[8] = {};
  float thresholds_[7] = {};
};
