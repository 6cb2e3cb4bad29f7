#pragma once

#include <array>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJWLANaLongTS.h"
#include "demod/ofdm/CJWLANaShortTS.h"
#include "dsp/CJCorrelate.h"
#include "dsp/CJCorrelateTimeFreq.h"
#include "dsp/CJFFT.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJTimeShiftFFT.h"

// Synchronises an 802.11a burst at 20 MS/s (normalised to the training sequences' level, see
// CJWLANFindFrame): finds the short and the long training sequence by normalised correlation,
// removes the carrier offset (coarse from the 16-sample period of the short sequence, fine from
// the 64-sample period of the long one) and the carrier phase, refines the timing twice from the
// phase slope across the long sequence's subcarriers, and delivers the burst aligned so that
// sample 0 is the first sample of the short sequence, 160 the first of the long sequence and 320
// the first of the SIGNAL symbol.
//
// A correlation peak below 0.7 means not found. Before any frequency correction a carrier offset
// lowers the short sequence's peak (to 0.7 at about 57 kHz); where the plain correlation stays
// below the threshold and frequency correction is on, lag and offset are searched together over
// the offsets the coarse estimator can resolve (+-625 kHz) and synchronisation continues from
// that peak. Not finding a sequence is not an error; every error leaves with
// "CJWLANaTimeFreqSync::Compute" on its trail.
class CJWLANaTimeFreqSync {
 public:
  static constexpr float kFoundThreshold = 0.7f;
  static constexpr int kMinNumPoints = 400;

  // The normalised burst, not owned; read by Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // On when new; off leaves the carrier offset in and reports 0 for it.
  void SetFreqCorrectionOn(bool on) { freqCorrectionOn_ = on; }
  [[nodiscard]] bool GetFreqCorrectionOn() const { return freqCorrectionOn_; }

  // True when both sequences were found and both timing passes completed: the output, the
  // frequency offset and the phase are then valid. Resets the flags, the phase and the offset
  // first; the output of an earlier success stays until the next one. A block of fewer than 400
  // samples gives false. "Null pointer to input data.", "No input data to process.", "Invalid
  // input sample rate." (not within 1 Hz of 20 MS/s).
  bool Compute();

  // The flags may be true while Compute returned false (a later correlation failed).
  [[nodiscard]] bool GetShortTSFound() const { return shortTSFound_; }
  [[nodiscard]] bool GetLongTSFound() const { return longTSFound_; }
  // True when the last Compute found the short sequence by the joint lag and frequency search.
  [[nodiscard]] bool GetJointSearchUsed() const { return jointSearchUsed_; }
  // The carrier phase removed after the coarse frequency correction, degrees.
  [[nodiscard]] float GetPhaseDeg() const { return phaseDeg_; }
  // The carrier offset removed (coarse plus fine), Hz: the burst's carrier lay this far above
  // its block's centre frequency.
  [[nodiscard]] double GetFreqOffset() const { return freqOffsetHz_; }
  // The corrected and aligned burst, owned by this object.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

 private:
  static constexpr int kRefLength = 160;
  static constexpr int kNumSlopeSubcarriers = 51;  // -25 .. +25
  using Reference = std::array<CJComplex, kRefLength>;

  // Builds the training sequences and the references on first use.
  void Prepare();
  // Correlates the work block with a reference: the peak's lag, or -1 below the threshold.
  int FindPeak(const Reference& reference);
  // Correlates with the short sequence, falling back on the joint lag and frequency search.
  int FindShortSequence();
  // The carrier offset in Hz from the phase advance over lag samples of the work block:
  // terms firstTerm..lastTerm of the sequence starting at start.
  [[nodiscard]] double EstimateOffset(int start, int firstTerm, int lastTerm, int lag) const;
  // Moves the work block down by offsetHz.
  void RemoveOffset(double offsetHz);
  // Delays the work block by the timing error measured on the 64 samples from first, which hold
  // one period of the long sequence.
  void CorrectTiming(int first);
  // Runs the steps after the checks; false when a sequence is not found.
  bool Synchronise();

  const CJCArrayTD* input_ = nullptr;
  bool freqCorrectionOn_ = true;
  bool shortTSFound_ = false;
  bool longTSFound_ = false;
  bool jointSearchUsed_ = false;
  float phaseDeg_ = 0.0f;
  double freqOffsetHz_ = 0.0;
  bool prepared_ = false;
  CJCArrayTD work_;
  CJCArrayTD output_;
  CJWLANaShortTS shortTS_;
  CJWLANaLongTS longTS_;
  Reference shortRef_{};
  Reference longRef_{};
  std::array<CJComplex, 64> refSpectrum_{};  // conjugated long-sequence spectrum, ascending order
  std::array<CJComplex, 64> product_{};      // received spectrum times refSpectrum_
  std::array<float, kNumSlopeSubcarriers> slopePhaseDeg_{};  // unwrapped phase of the product
  std::array<float, kNumSlopeSubcarriers> slopeFreqHz_{};    // subcarrier frequencies
  CJCorrelate correlator_;
  CJCorrelateTimeFreq jointSearch_;
  CJFrequencyShift freqShifter_;
  CJTimeShiftFFT timeShifter_;
  CJFFT fft_;
};
