#pragma once

#include <memory>
#include <optional>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"
#include "dsp/CJInPlaceFFT.h"

// Chirp-z (Bluestein) transform between a grid of N sample times t_n = t0 + n dt and a grid of M
// frequencies f_k = f0 + k df, in either direction:
//   TimeToFreq: X[k] = (1/N) sum_n x[n] e^(-j 2 pi f_k t_n), k = 0 .. M-1 (a tone of amplitude A on
//               the grid gives |X| = A);
//   FreqToTime: x[n] = sum_k X[k] e^(+j 2 pi f_k t_n), n = 0 .. N-1, unscaled.
// Initialize does all the work that depends only on the grids; Compute then costs two FFTs of
// L = CJFFTPlan::CheapSizeFrom(N + M) points and three element-wise products, with no allocation.
// The set-up holds the filter's spectrum and a work buffer (L points each), the output and the two
// chirps (input count + 2 output counts); a caller that lends the work buffer (Buffers::Caller,
// ComputeInPlace) keeps only the filter's spectrum: there the chirps are made as they are applied,
// which costs little beside the FFTs of long transforms but would double the time of short ones.
class CJCZT {
 public:
  enum class Type { TimeToFreq = 1, FreqToTime = 2 };
  // Own: Compute works in buffers of the transform; Caller: ComputeInPlace works in the caller's.
  enum class Buffers { Own, Caller };

  CJCZT();
  ~CJCZT();
  CJCZT(const CJCZT&) = delete;
  CJCZT& operator=(const CJCZT&) = delete;

  // Releases the buffers; Initialize builds them again.
  void FreeMemory();
  // t0 in s, dt in s, N >= 2 ("Invalid number of time domain points."); used by Initialize.
  void SetTimeParameters(double startTime, double timeStep, int numPoints);
  // f0 in Hz, df in Hz, M >= 1 ("Invalid number of frequency domain points."); used by Initialize.
  void SetFreqParameters(double startFreq, double freqStep, int numPoints);
  // Sizes the buffers and computes the chirps for the stored grids and the direction. A set-up of
  // the same input count and L keeps its buffers, and its filter while the product of the steps
  // stays, whatever its output count (a resampler whose delay moved from one block to the next,
  // and with it the output count, pays only for the chirps).
  void Initialize(Type type, Buffers buffers = Buffers::Own);
  // Transforms GetNumInputPoints() points of input into the output buffer (Buffers::Own).
  void Compute(const CJComplex* input);
  // (Buffers::Caller) Transforms the GetNumInputPoints() points at the start of work, a buffer of
  // GetFFTSize() points from the CJArrayMath allocators, into the GetNumOutputPoints() points left
  // at its start, each times outputScale.
  void ComputeInPlace(CJComplex* work, double outputScale = 1.0);
  // The result of the last Compute: GetNumOutputPoints() points (M to frequency, N to time).
  [[nodiscard]] const CJComplex* GetOutputData() const { return output_.get(); }
  [[nodiscard]] CJComplex* GetOutputData() { return output_.get(); }
  [[nodiscard]] int GetNumOutputPoints() const { return numOutputPoints_; }
  [[nodiscard]] int GetNumInputPoints() const { return numInputPoints_; }
  // L, the FFT length of the last Initialize.
  [[nodiscard]] int GetFFTSize() const { return fftSize_; }

 private:
  using Buffer = std::unique_ptr<CJComplex[], CJArrayMath::Deleter>;
  // The weights scale e^(j (pi quadratic n^2 + 2 pi linear n + 2 pi constant)), n = 0, 1, ...
  struct Chirp {
    double quadratic = 0.0;
    double linear = 0.0;
    double constant = 0.0;
    double scale = 1.0;
  };
  // The convolution filter v[m] = e^(-j pi a m^2) for lags -(numIn-1) .. L-numIn, laid out for a
  // circular convolution of fftSize_ points, transformed into filterSpectrum_.
  void ComputeVArray(double a);
  // Hands visit(n, re, im) the weights chirp(n) scale for first <= n < first + count, in order.
  // Each weight is exact to double precision before its rounding to float: a double-precision
  // recurrence that restarts from exact values at first and every few hundred points after it (a
  // single-precision one across the points would drift by parts in 1e5; a sine and cosine per
  // point would cost ten times as much).
  template <typename Visit>
  static void ForEachChirpPoint(const Chirp& chirp, int first, int count, double scale,
                                Visit visit);
  // weights[n] = chirp(n) for n < count.
  static void StoreChirp(const Chirp& chirp, CJComplex* weights, int count);
  // out[n] = in[n] chirp(n) scale for n < count; out may be in.
  static void ApplyChirp(const Chirp& chirp, const CJComplex* in, CJComplex* out, int count,
                         double scale);
  // Convolves the chirped input at the start of work with the chirp filter (circularly, L points).
  void Convolve(CJComplex* work) const;

  bool initialised_ = false;
  int numTimePoints_ = 0;    // N
  int numFreqPoints_ = 0;    // M
  int fftSize_ = 0;          // L
  int numInputPoints_ = 0;   // N for TimeToFreq, M for FreqToTime
  int numOutputPoints_ = 0;  // M for TimeToFreq, N for FreqToTime
  double startTime_ = 0.0;   // t0, s
  double timeStep_ = 0.0;    // dt, s
  double startFreq_ = 0.0;   // f0, Hz
  double freqStep_ = 0.0;    // df, Hz
  Chirp inputChirp_;         // u, on the input
  Chirp outputChirp_;        // w, on the convolution, scales included
  std::optional<double> filterQuadratic_;  // a of filterSpectrum_, none when it holds no filter
  bool ownBuffers_ = false;  // output_ and work_ exist
  CJInPlaceFFT fft_;
  Buffer output_;          // numOutputPoints_ (Buffers::Own)
  Buffer filterSpectrum_;  // fftSize_, FFT of the chirp filter
  Buffer work_;            // fftSize_ (Buffers::Own)
  Buffer inputWeights_;    // numInputPoints_: the input chirp (Buffers::Own)
  Buffer outputWeights_;   // numOutputPoints_: the output chirp (Buffers::Own)
};
