#pragma once

#include <chrono>
#include <string>

#include "datafiles/CJInt16SampleEncoder.h"

class CJCArrayTD;

// Writes one block of samples as an R&S waveform file (".wv"), scaled so that its largest real or
// imaginary part uses the full 16-bit scale of +-32767; the level is not recorded. Calling order:
// SetSampleRate, SetCenterFreq, SetBandwidth, SetFileName, WriteHeader, then WriteData once. Each
// call leaves the file whole or as it was: WriteHeader writes a file of header fields only, which
// WriteData replaces by the header followed by the samples.
class CJWriteRSWvFile {
 public:
  // What the header says; the bandwidth is held, not written.
  void SetSampleRate(double sampleRateHz) { sampleRateHz_ = sampleRateHz; }
  void SetCenterFreq(double centerFreqHz) { centerFreqHz_ = centerFreqHz; }
  void SetBandwidth(double bandwidthHz) { bandwidthHz_ = bandwidthHz; }
  [[nodiscard]] double GetBandwidth() const { return bandwidthHz_; }
  void SetFileName(const std::string& name) { name_ = name; }

  // Writes the header fields, dated now (UTC), as the whole file.
  void WriteHeader();
  void WriteHeader(std::chrono::system_clock::time_point now);
  // Appends the sample count and block's samples to the file; the block itself stays as it is. An
  // empty block writes and opens nothing.
  void WriteData(const CJCArrayTD& block);

 private:
  double sampleRateHz_ = 0.0;
  double centerFreqHz_ = 0.0;
  double bandwidthHz_ = 0.0;
  std::string name_;
  CJInt16SampleEncoder encoder_;
};
