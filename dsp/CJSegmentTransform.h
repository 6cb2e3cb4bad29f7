#pragma once

#include "core/CJComplex.h"
#include "dsp/CJCZT.h"
#include "dsp/CJDSPWindow.h"
#include "dsp/CJFFT.h"
#include "dsp/CJGrowBuffer.h"

// Windows segments of L points of a block and evaluates each on a grid of M frequencies:
//   X[k] = (1/L) sum_n w[n] x[n] e^(-j 2 pi (f0 + k df) n / fs),  k = 0 .. M-1,
// with the window w normalised to a mean of 1, so that a tone of amplitude A on the grid gives
// |X| = A. The values come from a chirp-z transform; when the grid has the L-point DFT's spacing
// (df = fs / L with L a power of two and M <= L) they come from one FFT of L points of the segment
// shifted down by f0, which gives the same values for a fraction of the cost. The set-up is kept
// while the window and the grid stay the same, and the work buffers only grow.
class CJSegmentTransform {
 public:
  explicit CJSegmentTransform(int windowShape);
  ~CJSegmentTransform();
  CJSegmentTransform(const CJSegmentTransform&) = delete;
  CJSegmentTransform& operator=(const CJSegmentTransform&) = delete;

  // Shape code 1 .. 8 ("Invalid window shape.", from the window).
  void SetWindowShape(int shape);
  [[nodiscard]] int GetWindowShape() const { return window_.GetShape(); }

  // Makes the window of segmentLength points and sets up the grid (Hz, relative to the centre).
  // Errors of the transform's set-up pass on, e.g. "Invalid number of time domain points." for a
  // segment of fewer than two points.
  void Prepare(double sampleRateHz, int segmentLength, double startFreqHz, double freqStepHz,
               int numFreqs);
  // Equivalent noise bandwidth of the prepared window, Hz.
  [[nodiscard]] double ComputeNoiseBW() const;
  // True when the prepared grid is served by the FFT.
  [[nodiscard]] bool UsesFFT() const { return useFFT_; }

  // Transforms the segmentLength points from segment: numFreqs values, valid until the next call.
  const CJComplex* Transform(const CJComplex* segment);
  // For numSegments segments starting every hop points from block: adds |X|^2 to sumPower and,
  // when maxPower is not null, keeps the larger of maxPower and |X|^2 per point. Both hold
  // numFreqs points that the caller initialised.
  void AccumulatePower(const CJComplex* block, int numSegments, int hop, float* sumPower,
                       float* maxPower);

 private:
  // True when the grid equals the one prepared last, so the set-up still holds.
  [[nodiscard]] bool IsPrepared(double sampleRateHz, int segmentLength, double startFreqHz,
                                double freqStepHz, int numFreqs) const;

  CJDSPWindow window_;
  CJCZT czt_;
  CJFFT fft_;
  bool prepared_ = false;
  bool useFFT_ = false;
  int preparedShape_ = 0;
  double sampleRateHz_ = 0.0;
  int segmentLength_ = 0;
  double startFreqHz_ = 0.0;
  double freqStepHz_ = 0.0;
  int numFreqs_ = 0;
  CJGrowBuffer<CJComplex> weights_;  // window, for the FFT also the shift by f0 and the 1/L
  CJGrowBuffer<CJComplex> segment_;  // the weighted segment; the FFT's result in place
  CJGrowBuffer<float> power_;        // |X|^2 of one segment
};
