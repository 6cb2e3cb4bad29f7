#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles/CJFileName.h"

class CJCArrayTD;
class CJDataFileInfo;

// The system's own ".iqtxt" text capture: four header lines ("IQTxt v1", the sample count, the sample
// rate and the centre frequency) and one "I Q" line per sample, lines ending in CR LF. The waveform
// windows write it; the input dialogs read its header. No part of the system reads the samples back.
class CJIQTxtFile {
 public:
  // Replaces the name (UTF-8; empty leaves none) and forgets the last header read.
  void SetFileName(std::string_view name);
  // Reads the header of the named file and describes it in info (floating-point complex samples, the
  // bandwidth equal to the sample rate, time origin 0).
  void GetFileInfo(std::string_view name, CJDataFileInfo& info);
  // Reads and checks the four header lines of the named file and keeps their values.
  void ReadFileParams(std::string_view name);
  // Writes array under the object's name, as a whole or not at all.
  void WriteToFile(const CJCArrayTD& array) const;
  // True when the name contains ".IQTXT" in any case.
  [[nodiscard]] static bool IsIQTxtFile(std::string_view name);

  [[nodiscard]] bool IsHeaderRead() const { return headerRead_; }
  [[nodiscard]] std::int64_t GetNumSamples() const { return numSamples_; }
  [[nodiscard]] double GetSampleRate() const { return sampleRateHz_; }
  [[nodiscard]] double GetCenterFreq() const { return centerFreqHz_; }
  [[nodiscard]] double GetTimeOrigin() const { return timeOriginSec_; }

 private:
  bool headerRead_ = false;
  std::int64_t numSamples_ = 0;
  double sampleRateHz_ = 0.0;
  double centerFreqHz_ = 0.0;
  double timeOriginSec_ = 0.0;
  CJFileName name_;
};
