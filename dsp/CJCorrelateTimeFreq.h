#pragma once

#include <memory>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "dsp/CJFFT.h"

class CJCArrayTD;

// Searches jointly over lag and frequency offset for a known reference inside a longer complex
// signal. For every offset of a grid the signal is moved down by the offset and correlated with
// the reference as in CJCorrelate (coefficient normalisation: magnitude 1 for a scaled copy); the
// lag and offset of the strongest peak win. Offsets are whole FFT bins (fs / L, L the next power of
// two of N + M), so each one costs a circular shift of the signal spectrum and one inverse FFT.
// Buffers persist and are reallocated only when a size changes.
class CJCorrelateTimeFreq {
 public:
  CJCorrelateTimeFreq();
  ~CJCorrelateTimeFreq();
  CJCorrelateTimeFreq(const CJCorrelateTimeFreq&) = delete;
  CJCorrelateTimeFreq& operator=(const CJCorrelateTimeFreq&) = delete;

  // Back to the empty state: output emptied, buffers and FFT released; the grid stays.
  void Clear();
  // The grid of frequency offsets in Hz (the signal's frequency relative to the reference's).
  // Compute snaps it to whole bins and stores the snapped values back.
  void SetStartFreq(double startFreqHz) { startFreqHz_ = startFreqHz; }
  void SetStopFreq(double stopFreqHz) { stopFreqHz_ = stopFreqHz; }
  void SetFreqStep(double freqStepHz) { freqStepHz_ = freqStepHz; }
  [[nodiscard]] double GetStartFreq() const { return startFreqHz_; }
  [[nodiscard]] double GetStopFreq() const { return stopFreqHz_; }
  [[nodiscard]] double GetFreqStep() const { return freqStepHz_; }

  // The joint search over numLags lags. Checks in order: "Null pointer to input array.", "Invalid
  // number of input points for an array.", "Invalid number of time correlation points.", "Too few
  // signal points for the requested number of time correlation points.", "Invalid sample rate.",
  // "The waveform contains no signal." (a reference without energy).
  // Grid in bins of g = fs / L: the start and stop rounded (half away from zero) and limited to
  // 1 - L/2 .. L/2, the stop raised to at least the start, the step rounded and at least 1 bin.
  // Offsets run from the start by the step while not beyond the stop; a later offset wins only
  // with a strictly greater peak.
  void Compute(const CJComplex* signal, int numSignalPoints, const CJComplex* reference,
               int numRefPoints, double sampleRateHz, int numLags);
  // The same over every lag: numLags = numSignalPoints - numRefPoints + 1.
  void ComputeDefaultLags(const CJComplex* signal, int numSignalPoints, const CJComplex* reference,
                          int numRefPoints, double sampleRateHz);

  // The coefficients at the winning offset: numLags points at the sample rate from time 0, centre
  // frequency the offset. Owned by this object; null before the first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  [[nodiscard]] int GetMaxIndex() const { return maxIndex_; }
  [[nodiscard]] float GetMaxMagnitude() const { return maxMagnitude_; }
  [[nodiscard]] CJComplex GetMaxCoefficient() const { return maxCoefficient_; }
  // The winning offset in Hz.
  [[nodiscard]] double GetPeakFreq() const { return peakFreqHz_; }

 private:
  // Sizes the buffers for numLags lags and fftLength points.
  void AllocateMemory(int numLags, int fftLength);
  // norm[k] = 1 / sqrt(Er Es_k), 0 for a window without energy.
  void ComputeNorm(const CJComplex* signal, float refEnergy, int numRefPoints, int numLags);
  // Correlates the signal moved down by bin bins: coefficients and their magnitudes.
  void CorrelateAtOffset(int bin, int numLags);

  int maxIndex_ = 0;
  float maxMagnitude_ = 0.0f;
  double startFreqHz_ = 0.0;
  double stopFreqHz_ = 0.0;
  double freqStepHz_ = 0.0;
  double peakFreqHz_ = 0.0;
  CJComplex maxCoefficient_;
  std::unique_ptr<CJCArrayTD> output_;
  CJFFT fft_;
  CJArrayStore<float> magnitude_;           // K
  CJArrayStore<float> norm_;                // K
  CJArrayStore<double> windowEnergy_;       // K
  CJArrayStore<double> blockSums_;          // energy of each restart-long block of the signal
  CJArrayStore<CJComplex> coefficients_;    // K
  CJArrayStore<float> energy_;              // L: squared magnitudes of reference and signal
  CJArrayStore<CJComplex> refSpectrum_;     // L: conjugated reference spectrum
  CJArrayStore<CJComplex> signalSpectrum_;  // L
  CJArrayStore<CJComplex> product_;         // L: product at one offset and its inverse
};
