#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles/CJFileName.h"

class CJCArrayTD;
class CJDataFileInfo;

// How a DPG text file orders its numbers.
enum class DpgLayout {
  Alternating,  // I and Q of each sample on two consecutive number lines
  Blocked,      // the I values of all samples, then their Q values
};

// Reads ADI's DPG text files: one number per line, no header. Sample rate and centre frequency are
// not in the file; the caller gives them. Every read returns the whole file; no file stays open
// between calls.
class CJADIDpgTxtFile {
 public:
  // Replaces the name (UTF-8; empty leaves none) and asks for a new scan.
  void SetFileName(std::string_view name);
  // Refuses 0 or less with "Sample rate being set to an invalid value.".
  void SetFileSampleRate(double sampleRateHz);
  void SetFileCenterFreq(double centerFreqHz) { centerFreqHz_ = centerFreqHz; }
  void SetLayout(DpgLayout layout) { layout_ = layout; }
  // Every value read is multiplied by it (1.0 when new).
  void SetValueScale(float scale) { valueScale_ = scale; }

  // Scans the file unless a scan is kept, then info: floating-point complex samples, the given rate
  // and centre frequency, the bandwidth.
  void GetFileInfo(CJDataFileInfo& info);
  // Counts the number lines (half of them, an odd last one dropped, are the samples) and fixes the
  // bandwidth at 0.8 times the rate given now, until the name is set again.
  void ReadFileParams();
  // Scans the file unless a scan is kept, then makes block the whole file with the given rate and
  // centre frequency, the bandwidth and time origin 0.
  void ReadData(CJCArrayTD& block);

  [[nodiscard]] std::int64_t GetNumSamples() const { return numSamples_; }
  [[nodiscard]] double GetBandwidth() const { return bandwidthHz_; }

 private:
  bool paramsRead_ = false;
  std::int64_t numSamples_ = 0;
  float valueScale_ = 1.0f;
  double sampleRateHz_ = 0.0;
  double centerFreqHz_ = 0.0;
  double bandwidthHz_ = 0.0;
  DpgLayout layout_ = DpgLayout::Alternating;
  CJFileName name_;
};
