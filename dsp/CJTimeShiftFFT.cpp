#include "dsp/CJTimeShiftFFT.h"

#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/DSPMath.h"

CJTimeShiftFFT::CJTimeShiftFFT() = default;

CJTimeShiftFFT::~CJTimeShiftFFT() = default;

void CJTimeShiftFFT::Shift(const CJComplex* data, int numPoints, double sampleRateHz,
                           double timeDelaySec, double timeOriginSec) {
  if (data == nullptr) throw CJError("Null pointer to input data.");
  if (numPoints <= 0) throw CJError("Invalid number of input points.");
  if (!(sampleRateHz > 0.0)) throw CJError("Invalid sample rate.");
  const double absDelay = std::abs(timeDelaySec);
  if (absDelay > numPoints / sampleRateHz) {
    throw CJError("Time delay is greater than total amount of time.");
  }
  int size = CJFFT::NextPowerOf2(numPoints);
  // The padding must hold what the delay pushes out, so that nothing wraps round.
  if (absDelay > (size - numPoints) / sampleRateHz) size = CJFFT::NextPowerOf2(size + 1);

  CJComplex* const buf = work_.Obtain(size);
  CJArrayMath::CopyArray(data, buf, numPoints);
  CJArrayMath::ZeroFill(buf, numPoints, size - 1);
  fft_.ComputeInPlace(buf, size, CJFFT::Type::Forward);
  // The ramp e^(-j 2 pi f delay) on the positive frequencies and its conjugate on the mirrored
  // negative ones delays I and Q each as a real signal; the Nyquist bin, shared by both halves,
  // takes the real part of its factor.
  const int half = size / 2;
  const double radPerBin = sampleRateHz / size * -kTwoPi12Digits * timeDelaySec;
  for (int u = 1; u < half; ++u) {
    const CJComplex factor = UnitPhasor(u * radPerBin);
    buf[u] = buf[u] * factor;
    buf[size - u] = buf[size - u] * CJComplex(factor.re, -factor.im);
  }
  if (half > 0) {
    const float nyquistFactor = UnitPhasor(half * radPerBin).re;
    buf[half] = buf[half] * CJComplex(nyquistFactor, 0.0f);
  }
  fft_.ComputeInPlace(buf, size, CJFFT::Type::Inverse);

  output_.Assign(buf, numPoints);
  sampleRateHz_ = sampleRateHz;
  timeOriginSec_ = timeOriginSec + timeDelaySec;
  fftSize_ = size;
}

void CJTimeShiftFFT::Compute(const CJComplex* data, int numPoints, double sampleRateHz,
                             double timeDelaySec, double timeOriginSec) {
  try {
    Shift(data, numPoints, sampleRateHz, timeDelaySec, timeOriginSec);
  }
  CJ_RETHROW_WITH("CJTimeShiftFFT::Compute")
}

void CJTimeShiftFFT::Compute(const CJCArrayTD* input, double timeDelaySec) {
  try {
    if (input == nullptr || input->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    Shift(input->GetData(), input->GetNumPoints(), input->GetSampleRate(), timeDelaySec,
          input->GetTimeOrigin());
  }
  CJ_RETHROW_WITH("CJTimeShiftFFT::Compute")
}
