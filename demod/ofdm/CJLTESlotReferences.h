#pragma once

#include <span>
#include <vector>

#include "core/CJComplex.h"

class CJLTE;
class CJLTEBasebandProc;

// The PUSCH demodulation reference symbols of the 20 slots of an LTE frame, each distinct one once:
// the cyclic shift n_PN(n_s) changes from slot to slot even without hopping, and a slot is found
// and measured only with its own (without hopping, a shift of a cyclic-shift step moves the symbol
// by a twelfth of its length, so another slot's reference still matches some of it, hundreds of
// samples off). Built by the receiver for every block; used on one thread.
class CJLTESlotReferences {
 public:
  // The distinct references of the record's slots: their FFT-length time samples without prefix,
  // transmitted through baseband, and their subcarriers as baseband receives those samples.
  void Make(const CJLTE& lte, CJLTEBasebandProc& baseband);

  [[nodiscard]] int GetCount() const { return static_cast<int>(samples_.size()); }
  // The time samples of every distinct reference, in the order of their first slot.
  [[nodiscard]] std::span<const CJComplex* const> GetSamples() const { return samples_; }
  // The subcarriers of reference index (< GetCount()).
  [[nodiscard]] const CJComplex* GetSubcarriers(int index) const {
    return subcarriers_[static_cast<std::size_t>(index)].data();
  }

 private:
  std::vector<std::vector<CJComplex>> timeSamples_;
  std::vector<std::vector<CJComplex>> subcarriers_;
  std::vector<const CJComplex*> samples_;  // into timeSamples_
};
