#pragma once

#include "core/CJComplex.h"

// The phase drift across a slot that a frequency estimate from the prefixes leaves (some 10 Hz at
// 30 dB, a hundredth of a radian at an LTE slot's ends, enough to read EVM 0.5 dB high): the
// least-squares line through the reference symbol's time (whose phase the equaliser holds) of the
// angles of the data symbols' values against their decisions. A line, not a phase per symbol, so
// that the fit takes one value's worth of noise out of a slot, not one per symbol.
class CJPhaseDrift {
 public:
  // Forgets the symbols added.
  void Reset();
  // One symbol time samples from the reference symbol: the angle of sum conj(ideal_k) actual_k over
  // count values.
  void AddSymbol(double time, const CJComplex* actual, const CJComplex* ideal, int count);
  // e^(-j slope time), the slope fitted to the symbols added (0 without one away from time 0).
  [[nodiscard]] CJComplex Correction(double time) const;

 private:
  double sumTimeSquared_ = 0.0;
  double sumTimeAngle_ = 0.0;
};
