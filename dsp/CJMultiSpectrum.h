#pragma once

#include <cstdint>
#include <memory>

#include "dsp/CJSegmentTransform.h"
#include "dsp/CJSpectrumSettings.h"

class CJCArrayTD;
class CJFArrayFD;
class CJFArrayFDList;

// One spectrum per segment of a block, in dBm, for the persistence display: the block is cut into
// numSpectra segments exactly as the averaged spectrum cuts it (window shape 8), and each segment's
// spectrum is kept instead of averaged. Every spectrum has a relative frequency axis with the
// block's centre frequency as its offset, and the RBW of the segment length. Spectrum i covers the
// segment that starts at GetSpectrumTime(i).
//
// Automatic settings: limits +-bw/2 (+-fs/2 without a bandwidth), RBW fs / 400, 4 RoundToInt(fs /
// rbw) + 1 frequencies; numSpectra is never automatic. Setters store without checks; Compute checks
// and writes back what it used. Errors leave with "CJMultiSpectrum::Compute" on their trail.
class CJMultiSpectrum {
 public:
  // Upper limit of numSpectra x numFreqs: more spectra are not kept, whatever the settings ask.
  static constexpr std::int64_t kMaxKeptPoints = std::int64_t{1} << 26;

  // Automatic frequencies, RBW and limits; numbers 0; no output.
  CJMultiSpectrum();
  ~CJMultiSpectrum();
  CJMultiSpectrum(const CJMultiSpectrum&) = delete;
  CJMultiSpectrum& operator=(const CJMultiSpectrum&) = delete;

  // The block, not owned; alive and unchanged until Compute returns.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // Fills the output with numSpectra spectra. The checks and messages of CJAvgSpectrum::Compute
  // ("Invalid number of frequencies." for a manual numFreqs below 2); numSpectra below 1 counts as
  // 1, and is lowered to keep a hop of at least one point and to kMaxKeptPoints.
  void Compute();
  // The spectra, owned by this object; null before the first Compute.
  [[nodiscard]] const CJFArrayFDList* GetOutput() const { return output_.get(); }
  // Time in s of the first sample of the segment of spectrum index in the last Compute: the block's
  // time origin + index x hop / fs. "Invalid item index." outside 0 .. numSpectra - 1.
  [[nodiscard]] double GetSpectrumTime(int index) const;

  void SetAutoNumFreqsOn(bool on) { settings_.autoNumFreqsOn = on; }
  void SetAutoRBWOn(bool on) { settings_.autoRBWOn = on; }
  void SetAutoFreqLimitsOn(bool on) { settings_.autoFreqLimitsOn = on; }
  void SetNumFreqs(int numFreqs) { settings_.numFreqs = numFreqs; }
  [[nodiscard]] int GetNumFreqs() const { return settings_.numFreqs; }
  void SetNumSpectra(int numSpectra) { settings_.numAvgs = numSpectra; }
  [[nodiscard]] int GetNumSpectra() const { return settings_.numAvgs; }
  // Limits in Hz relative to the centre frequency.
  void SetFreqLimits(double startFreqHz, double stopFreqHz);
  [[nodiscard]] double GetStartFreq() const { return settings_.startFreq; }
  [[nodiscard]] double GetStopFreq() const { return settings_.stopFreq; }
  void SetRBW(double rbwHz) { settings_.rbw = rbwHz; }
  [[nodiscard]] double GetRBW() const { return settings_.rbw; }
  // Set by Compute: Hz between points, the RBW of the segment length, points between segments.
  [[nodiscard]] double GetFreqStep() const { return settings_.freqStep; }
  [[nodiscard]] double GetWindowRBW() const { return settings_.windowRBW; }
  [[nodiscard]] int GetHop() const { return hop_; }

 private:
  CJSpectrumSettings settings_;
  const CJCArrayTD* input_ = nullptr;
  int hop_ = 0;              // points between segment starts in the last Compute
  double timeOrigin_ = 0.0;  // s, of the block of the last Compute
  double sampleRate_ = 0.0;  // Hz, of the block of the last Compute
  CJSegmentTransform transform_;
  std::unique_ptr<CJFArrayFD> spectrum_;  // work spectrum, copied into the list
  std::unique_ptr<CJFArrayFDList> output_;
};
