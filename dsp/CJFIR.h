#pragma once

#include <span>

#include "dsp/FirCore.h"

// FIR filter of real (float) blocks with real taps, and the raised-cosine and root-raised-cosine
// tap designs of the receive filter. A block is filtered as one period of a periodic signal with
// the filter centred on the output point: no group delay, no start-up transient, the ends of the
// block wrap round to each other (see FirCore). The output buffer is kept between calls and reused
// while its length stays. Every error is a CJError with "CJFIR::<Method>" on its trail.
class CJFIR {
 public:
  CJFIR() = default;

  // Copies n taps: "Null pointer to filter coefficients.", then "Invalid number of filter
  // coefficients." (n <= 0).
  void SetTaps(const float* taps, int n);
  // Plain filtering: count outputs. Checks in order: count < 1 "Invalid number of input points.",
  // null data "Null pointer to input data.", no taps "Invalid number of filter coefficients.".
  void Apply(const float* data, int count);
  // Filtering with decimation: count / rate outputs, output k centred on input k * rate. Checks as
  // the plain form, with "Invalid decimation rate." (rate <= 0) before the taps, and "Invalid
  // number of input points." when count < rate.
  void Apply(const float* data, int count, int rate);

  // The result of the last Apply; null before the first or after a failed one.
  [[nodiscard]] float* GetOutputData() { return core_.GetOutputData(); }
  [[nodiscard]] int GetNumOutputPoints() const { return core_.GetNumOutputPoints(); }
  [[nodiscard]] int GetNumTaps() const { return core_.GetNumTaps(); }
  [[nodiscard]] std::span<const float> GetTaps() const { return core_.GetTaps(); }

  // Raised-cosine taps, not normalised (centre tap 1), at sampleRate for symbols at symbolRate;
  // alpha limited to 0 .. 1. Tap i lies at t = (i - numTaps / 2) / sampleRate. numTaps <= 0:
  // "Invalid number of filter coefficients.".
  void MakeRaisedCosineTaps(double sampleRate, double symbolRate, double alpha, int numTaps);
  // Root-raised-cosine taps on the same grid, not normalised (centre tap 1 - alpha + 4 alpha / pi);
  // alpha is used as given.
  void MakeRootRaisedCosineTaps(double sampleRate, double symbolRate, double alpha, int numTaps);

  // Odd tap count of a raised-cosine design: a span in symbols chosen by the roll-off (compared in
  // single precision, from 7 symbols at alpha >= 0.98 to 151 below 0.10) times the samples per
  // symbol, plus 1 when even. "Invalid oversample rate." for oversampleRate <= 0 or a count beyond
  // the int range, "Invalid filter parameter." unless alpha > 0.
  static int CalcNumTapsRaisedCosine(float alpha, int oversampleRate);
  // 2 x the raised-cosine count + 1.
  static int CalcNumTapsRootRaisedCosine(float alpha, int oversampleRate);

 private:
  FirCore<float> core_;
};
