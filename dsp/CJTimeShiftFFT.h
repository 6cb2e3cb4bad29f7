#pragma once

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "dsp/CJFFT.h"

class CJCArrayTD;

// Delays a complex block by any time up to its duration with a linear phase ramp on its FFT. The
// block is zero-padded far enough that nothing wraps around, so this is a linear, not circular,
// fractional delay: y[n] = x(n / fs - delay), with zeros shifted in where the delayed signal starts
// (a negative delay advances the block and shifts zeros in at its end).
class CJTimeShiftFFT {
 public:
  CJTimeShiftFFT();
  ~CJTimeShiftFFT();
  CJTimeShiftFFT(const CJTimeShiftFFT&) = delete;
  CJTimeShiftFFT& operator=(const CJTimeShiftFFT&) = delete;

  // Delays the block's samples by timeDelaySec; the result's time origin is the block's plus the
  // delay. "Null pointer to input data." without a block or samples, then as the raw form.
  void Compute(const CJCArrayTD* input, double timeDelaySec);
  // The same on numPoints samples of a raw buffer whose first sample lies at timeOriginSec: "Null
  // pointer to input data.", "Invalid number of input points.", "Invalid sample rate.", "Time delay
  // is greater than total amount of time." (|delay| above numPoints / sampleRate). A failure leaves
  // the previous result.
  void Compute(const CJComplex* data, int numPoints, double sampleRateHz, double timeDelaySec,
               double timeOriginSec);
  // The shifted samples of the last Compute, GetNumPoints() of them, owned by this object; null
  // before the first Compute.
  [[nodiscard]] const CJComplex* GetOutputData() const { return output_.Data(); }
  [[nodiscard]] int GetNumPoints() const { return output_.Size(); }
  [[nodiscard]] double GetSampleRate() const { return sampleRateHz_; }
  // Time origin of the result: the input's plus the delay.
  [[nodiscard]] double GetTimeOrigin() const { return timeOriginSec_; }
  // The FFT length L of the last Compute: the next power of two of the count, doubled when its
  // padding is shorter than the delay.
  [[nodiscard]] int GetFFTSize() const { return fftSize_; }

 private:
  // The raw form without its error context.
  void Shift(const CJComplex* data, int numPoints, double sampleRateHz, double timeDelaySec,
             double timeOriginSec);

  double sampleRateHz_ = 0.0;
  double timeOriginSec_ = 0.0;
  int fftSize_ = 0;
  CJArrayStore<CJComplex> work_;    // L points: padded block and its spectrum
  CJArrayStore<CJComplex> output_;  // the shifted block
  CJFFT fft_;
};
