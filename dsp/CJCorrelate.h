#pragma once

#include <limits>
#include <span>
#include <vector>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "dsp/CJFFT.h"

// Finds a known reference waveform inside a longer complex signal by FFT cross-correlation:
//   C[k] = sum over n = 0 .. M-1 of s[n + k] conj(r[n]), lags k = 0 .. K-1,
// for a signal s of N points, a reference r of M points and N >= K + M - 1, so that every lag uses
// M signal points. The coefficients are normalised so that their magnitude reads as a match
// quality:
//   Coefficient:     C[k] / sqrt(Er Es_k + 1e-20), Er the reference energy and Es_k that of the
//                    signal window at lag k: magnitude 1 for a scaled copy of the reference, never
//                    above 1, and 0 where the window holds no energy (see SlidingWindowEnergy);
//   ReferenceEnergy: C[k] / Er: the complex gain of a scaled copy of the reference.
// Each computation also finds the peak. Buffers persist and are reallocated only when a size
// changes; the correlation runs in overlap-save blocks of a few reference lengths, so the memory
// held is about 2.5 times the signal's (coefficients and window energies), at most 3 times.
class CJCorrelate {
 public:
  enum class Normalization { Coefficient = 1, ReferenceEnergy = 2 };

  CJCorrelate();
  ~CJCorrelate();
  CJCorrelate(const CJCorrelate&) = delete;
  CJCorrelate& operator=(const CJCorrelate&) = delete;

  // Coefficient when new; a value outside the enumeration is refused by the next computation.
  void SetNormalizationType(Normalization type) { normType_ = type; }
  // The numLags coefficients of signal (numSignalPoints) against reference (numRefPoints), then the
  // peak. Checks in order: "Invalid type of normalization for computation of a correlation.",
  // "Null pointer to input array.", "Invalid number of input points for an array." (a count not
  // above 0), "Invalid number of time correlation points." (numLags not above 0), "Too few signal
  // points for the requested number of correlation points.".
  void ComputeWithNormalization(const CJComplex* signal, int numSignalPoints,
                                const CJComplex* reference, int numRefPoints, int numLags);
  // The same over every lag: numLags = numSignalPoints - numRefPoints + 1.
  void ComputeDefaultLags(const CJComplex* signal, int numSignalPoints, const CJComplex* reference,
                          int numRefPoints);
  // Coefficient-normalised correlations of signal with each of references (numRefPoints each, at
  // most 256, as index holds them), merged: best[k] = the largest magnitude at lag k of any
  // reference, index[k] = the first reference that gave it, for the first firstLags lags (every
  // lag by default; cut to the numSignalPoints - numRefPoints + 1 there are) into the caller's
  // arrays of every lag. The signal's transforms and window energies serve every reference, so that
  // each reference beyond the first costs one inverse transform a block; the transforms are sized
  // for firstLags lags, the reach of the later ComputeMoreOfReferences calls of a caller that
  // computes only the lags it reads. The largest magnitude and its first lag become the peak's
  // (GetMaxMagnitude, GetMaxIndex); the coefficients and the type set stay as they were. Checks:
  // "Null pointer to input array." (a null signal, reference or output, or no reference),
  // "Invalid number of input points for an array.", "Invalid number of time correlation points."
  // (a signal shorter than the references), as ComputeDefaultLags.
  void ComputeBestOfReferences(const CJComplex* signal, int numSignalPoints,
                               std::span<const CJComplex* const> references, int numRefPoints,
                               float* best, unsigned char* index,
                               int firstLags = std::numeric_limits<int>::max());
  // Lags first .. first + count - 1 (cut to the lags there are) of the last
  // ComputeBestOfReferences, whose signal must still be in place, into best[first ..] and
  // index[first ..]; no other computation may come between. The peak becomes that of these lags
  // (first itself and 0 when there are none).
  void ComputeMoreOfReferences(int first, int count, float* best, unsigned char* index);
  // The largest coefficient magnitude, its first lag and the coefficient there, of the current
  // coefficients: "No correlation coefficients." before any.
  void FindMax();
  // The average of the frame peaks: the lags are cut into consecutive windows of windowLength
  // starting at 0 (a last partial window is left out); each window's largest magnitude (first lag
  // on ties) that lies strictly above threshold adds its coefficient to the average. Returns false,
  // with magnitude and phase 0, when there are no coefficients, windowLength is not above 0 or no
  // window counts; otherwise the average's magnitude and phase (radians, atan2).
  bool FindAvgMax(int windowLength, float threshold, float& magnitude, float& phaseRad);

  // The GetNumLags() coefficients of the last computation, owned by this object; null before it.
  [[nodiscard]] const CJComplex* GetCoefficients() const { return coefficients_.Data(); }
  [[nodiscard]] int GetNumLags() const { return coefficients_.Size(); }
  [[nodiscard]] float GetMaxMagnitude() const { return maxMagnitude_; }
  [[nodiscard]] int GetMaxIndex() const { return maxIndex_; }
  [[nodiscard]] CJComplex GetMaxCoefficient() const { return maxCoefficient_; }

  // Helpers shared with the joint time-frequency search.
  // numSignalPoints - numRefPoints + 1, limited to the int range.
  static int DefaultNumLags(int numSignalPoints, int numRefPoints);
  // windowEnergy[k] = sum of energy[k .. k + windowLength - 1] for k < numLags, by a running sum in
  // double precision that starts afresh at every multiple of restartInterval lags, which bounds its
  // rounding drift. A fresh start adds the sums of whole restartInterval-long blocks, kept in
  // blockSums, so its cost does not grow with windowLength times the number of restarts. A window
  // energy at or below the rounding level of the largest (about 1e-12 of it: a window of exact
  // zeros, the running sum's residue, energy too weak to correlate in single precision) is returned
  // as exactly 0, meaning no energy.
  static void SlidingWindowEnergy(const float* energy, int windowLength, int numLags,
                                  int restartInterval, CJArrayStore<double>& blockSums,
                                  double* windowEnergy);
  // The unscaled FFT of numPoints of data zero-padded to fftLength (a power of two) into spectrum.
  static void PaddedSpectrum(CJFFT& fft, const CJComplex* data, int numPoints, int fftLength,
                             CJComplex* spectrum);

 private:
  // Coefficients in chunks of this many are turned into magnitudes to find peaks.
  static constexpr int kMagnitudeChunk = 4096;

  // The overlap-save block length for a reference of numRefPoints and numLags lags.
  static int BlockLength(int numRefPoints, int numLags);
  // Sizes the buffers for numSignalPoints, numLags and fftLength points.
  void AllocateMemory(int numSignalPoints, int numLags, int fftLength);
  // The reference energy and, for the coefficient type, the window energy of every lag.
  void ComputeNorm(const CJComplex* signal, const CJComplex* reference, int numRefPoints);
  // coefficients[firstLag + k] = product[k] times the factor of lag firstLag + k for the
  // normalisation type: 0 for a window without energy; coefficients are limited to magnitude 1.
  void ApplyNorm(const CJComplex* product, int firstLag, int count);
  // The largest magnitude of count coefficients and its first index.
  float PeakMagnitude(const CJComplex* coefficients, int count, int& index);

  int maxIndex_ = 0;
  float maxMagnitude_ = 0.0f;
  Normalization normType_ = Normalization::Coefficient;
  CJComplex maxCoefficient_;
  float refEnergy_ = 0.0f;
  CJArrayStore<float> magnitude_;           // min(K, kMagnitudeChunk)
  CJArrayStore<float> energy_;              // N: squared magnitudes
  CJArrayStore<double> windowEnergy_;       // K: signal energy of each lag's window (coefficient type)
  CJArrayStore<double> blockSums_;          // energy of each restart-long block of the signal
  CJArrayStore<CJComplex> coefficients_;    // K
  CJArrayStore<CJComplex> refSpectrum_;     // L, the overlap-save block
  CJArrayStore<CJComplex> signalSpectrum_;  // L: a block of the signal, the product, its inverse
  CJArrayStore<CJComplex> refSpectra_;      // L per reference of ComputeBestOfReferences
  CJArrayStore<CJComplex> blockSpectrum_;   // L: a block of the signal for every reference
  // What ComputeMoreOfReferences continues: the signal, the lengths and the references' energies.
  struct BestOfReferences {
    const CJComplex* signal = nullptr;
    int numRefPoints = 0;
    int numLags = 0;
    int fftLength = 0;
  };
  BestOfReferences best_;
  std::vector<double> refEnergies_;
  std::vector<double> inverseWindow_;  // of one block's lags
  CJFFT fft_;
};
