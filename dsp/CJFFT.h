#pragma once

#include <array>
#include <memory>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"
#include "dsp/CJFFTPlan.h"

// The system's complex single-precision FFT. Any input length N is zero-padded to the next power of
// two L; the result has L points in natural order (bin 0 first).
//   Forward, unscaled:       X[k] = sum_n x[n] e^(-j 2 pi k n / L)
//   Inverse, scaled by 1/L:  x[n] = (1/L) sum_k X[k] e^(+j 2 pi k n / L)
// The object keeps its buffers and plans between calls, so blocks of one length pay for the set-up
// once and cost no allocation. One object serves one thread at a time; objects on different threads
// are independent (plans of one size are shared between them safely).
class CJFFT {
 public:
  enum class Type { Forward = 1, Inverse = 2 };
  // The largest transform length: L doubles up to it and no further.
  static constexpr int kMaxSize = 1 << 30;

  CJFFT();
  ~CJFFT();
  CJFFT(const CJFFT&) = delete;
  CJFFT& operator=(const CJFFT&) = delete;

  // Releases the buffers and plans; the next computation builds them again.
  void FreeMemory();
  // Transforms numPoints points of data, zero-padded to NextPowerOf2(numPoints), into the output.
  void Compute(const CJComplex* data, int numPoints, Type type);
  // Transforms data in place; numPoints must be a power of two. The output buffer stays as it was.
  void ComputeInPlace(CJComplex* data, int numPoints, Type type);
  // The result of the last Compute: GetFFTSize() points; null before the first.
  [[nodiscard]] const CJComplex* GetOutputData() const { return outBuf_.get(); }
  [[nodiscard]] CJComplex* GetOutputData() { return outBuf_.get(); }
  // Number of points of the output buffer (L of the last Compute), 0 when there is none.
  [[nodiscard]] int GetFFTSize() const { return fftSize_; }

  // Puts numPoints FFT bins into ascending frequency order: out[i] = in[(i + numPoints/2 + 1) mod
  // numPoints], so index i holds bin (i - numPoints/2 + 1), bin 0 lands at numPoints/2 - 1 and the
  // Nyquist bin numPoints/2 at the end. numPoints must be even, or 1 (copied unchanged).
  static void PutInAscendingOrder(const CJComplex* in, CJComplex* out, int numPoints);
  // The same in place; numPoints must be a power of two.
  static void PutInAscendingOrder(CJComplex* data, int numPoints);
  // The smallest power of two >= n; 1 for n <= 1; above kMaxSize "Invalid number of input points.".
  static int NextPowerOf2(int n);
  // Standard deviation of each of I and Q of white noise of densitydBmPerHz over bandwidthHz, under
  // the power convention |x|^2 / 100 W.
  static float NoiseDensityToSigma(float densitydBmPerHz, double bandwidthHz);

 private:
  using Buffer = std::unique_ptr<CJComplex[], CJArrayMath::Deleter>;
  // The plan of this object for the order, direction and placement, acquired on first use.
  const CJFFTPlan& PlanFor(int order, Type type, CJFFTPlan::Placement placement);

  int fftSize_ = 0;     // L of inBuf_ and outBuf_, 0 when none
  Buffer inBuf_;        // zero-padded copy of the input
  Buffer outBuf_;       // transform result
  int planOrder_ = -1;  // order of the plans below, -1 when none
  // By direction (forward first), then placement.
  std::array<std::shared_ptr<const CJFFTPlan>, 2 * CJFFTPlan::kNumPlacements> plans_;
};
