#pragma once
#include <span>

#include "core/CJComplex.h"
#include "core/CJFArray.h"

// Per-subcarrier minimum, maximum and RMS EVM % over the measured symbols of the OFDM receivers.
// Update adds one symbol's error vectors; Finish turns the sums of squares into RMS values.
class CJSubcarrierEVMStats {
 public:
  // Sizes the arrays to errors.size() zeroed values when empty, then, with v = 100 |e_k|: on the
  // first symbol min = max = v and sum = v^2, otherwise min/max follow v and sum += v^2.
  void Update(std::span<const CJComplex> errors, bool first);
  // RMS_k = sqrt(sum_k / numSymbols); numSymbols <= 0 leaves the sums.
  void Finish(int numSymbols);
  // Empties the three arrays.
  void Clear();

  [[nodiscard]] const CJFArray& GetMinEVMPercent() const { return min_; }
  [[nodiscard]] const CJFArray& GetMaxEVMPercent() const { return max_; }
  // The sums of squares until Finish, the RMS EVM % after it.
  [[nodiscard]] const CJFArray& GetRMSEVMPercent() const { return rms_; }

 private:
  CJFArray min_;
  CJFArray max_;
  CJFArray rms_;
};
