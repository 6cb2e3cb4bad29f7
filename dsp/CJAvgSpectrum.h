#pragma once

#include <memory>

#include "dsp/CJSpectrumAverager.h"
#include "dsp/CJSpectrumSettings.h"

class CJCArrayTD;
class CJFArrayFD;

// The averaged power spectrum of one block between two frequency limits at a resolution bandwidth:
// the block is cut into numAvgs equally spaced, possibly overlapping segments whose length L
// follows from the RBW and the window (shape 8, Gaussian with -100 dB sidelobes); each is windowed
// and evaluated only at the wanted frequencies, and the squared magnitudes are averaged. The result
// is in W per point (a value x stands for |x|^2 / 100 W) on an absolute frequency axis, with the
// RBW and the window's noise bandwidth attached.
//
// Every setting has an automatic mode: limits from the bandwidth (else the sample rate; 0 .. fs/2
// or 0 .. bw for a real block), RBW fs / 400, 4 RoundToInt(fs / rbw) + 1 frequencies, 100 averages.
// Setters store without checks; Compute checks, and writes the settings it used back, so that the
// getters read the effective settings after it. Errors leave with "CJAvgSpectrum::Compute" on
// their trail; settings written back before the failing step stay written.
class CJAvgSpectrum {
 public:
  // Every automatic mode on, every number 0, no output.
  CJAvgSpectrum();
  ~CJAvgSpectrum();
  CJAvgSpectrum(const CJAvgSpectrum&) = delete;
  CJAvgSpectrum& operator=(const CJAvgSpectrum&) = delete;

  // The block to analyse, not owned; it must stay alive and unchanged until Compute returns.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // Computes the averaged spectrum into the output. Checks, in order: "Null pointer to input data."
  // (null or empty), "Invalid number of input points.", "Invalid sample rate.", then for manual
  // settings "Invalid frequency limits." (after clamping to +-fs/2), "Invalid resolution
  // bandwidth." (rbw <= 0), "Invalid number of frequencies." (numFreqs <= 1); a manual numAvgs
  // below 1 counts as 1. A block of one point fails in the transform's set-up ("Invalid number of
  // time domain points."). The output is cleared only once the checks have passed.
  void Compute();
  // The result, owned by this object; null before the first Compute.
  [[nodiscard]] const CJFArrayFD* GetOutput() const { return output_.get(); }

  // Limits in Hz relative to the block's centre frequency.
  void SetFreqLimits(double startFreqHz, double stopFreqHz);
  [[nodiscard]] double GetStartFreq() const { return settings_.startFreq; }
  [[nodiscard]] double GetStopFreq() const { return settings_.stopFreq; }
  void SetNumFreqs(int numFreqs) { settings_.numFreqs = numFreqs; }
  [[nodiscard]] int GetNumFreqs() const { return settings_.numFreqs; }
  // Compute lowers a larger number of frequencies, automatic or given, to this one
  // (CJSpectrumSettings::kMaxNumFreqs until set).
  void SetMaxNumFreqs(int maxNumFreqs) { settings_.maxNumFreqs = maxNumFreqs; }
  // Wanted RBW in Hz; after a Compute the RBW used.
  void SetRBW(double rbwHz) { settings_.rbw = rbwHz; }
  [[nodiscard]] double GetRBW() const { return settings_.rbw; }
  void SetNumAvgs(int numAvgs) { settings_.numAvgs = numAvgs; }
  [[nodiscard]] int GetNumAvgs() const { return settings_.numAvgs; }
  void SetAutoNumFreqsOn(bool on) { settings_.autoNumFreqsOn = on; }
  [[nodiscard]] bool GetAutoNumFreqsOn() const { return settings_.autoNumFreqsOn; }
  void SetAutoFreqLimitsOn(bool on) { settings_.autoFreqLimitsOn = on; }
  [[nodiscard]] bool GetAutoFreqLimitsOn() const { return settings_.autoFreqLimitsOn; }
  void SetAutoRBWOn(bool on) { settings_.autoRBWOn = on; }
  [[nodiscard]] bool GetAutoRBWOn() const { return settings_.autoRBWOn; }
  void SetAutoNumAvgsOn(bool on) { settings_.autoNumAvgsOn = on; }
  [[nodiscard]] bool GetAutoNumAvgsOn() const { return settings_.autoNumAvgsOn; }

  // Set by Compute: Hz between frequency points, the RBW that the segment length really gives and
  // the equivalent noise bandwidth of the window.
  [[nodiscard]] double GetFreqStep() const { return settings_.freqStep; }
  [[nodiscard]] double GetWindowRBW() const { return settings_.windowRBW; }
  [[nodiscard]] double GetNoiseBW() const { return noiseBW_; }
  // The block points that the last Compute read: its segments, overlaps counted once.
  [[nodiscard]] std::int64_t GetNumPointsRead() const { return numPointsRead_; }

 private:
  CJSpectrumSettings settings_;
  double noiseBW_ = 0.0;  // Hz
  std::int64_t numPointsRead_ = 0;
  const CJCArrayTD* input_ = nullptr;
  std::unique_ptr<CJFArrayFD> output_;
  CJSpectrumAverager averager_;
};
