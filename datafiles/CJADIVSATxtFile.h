#pragma once

#include <string_view>

#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJFileName.h"

class CJCArrayTD;
class CJDataFileInfo;

// Reads and writes ADI's VSA text layout: tab-separated header lines ("XDelta", "InputCenter",
// "FreqValidMin", "FreqValidMax", "XStart" among others, in any order), then one line "I,Q" per
// sample. Reading takes commas or blanks between the numbers; every read returns the whole file, and
// no file stays open between calls. The waveform windows write it for ".txt" names.
class CJADIVSATxtFile {
 public:
  // What one unit of "XDelta" is in seconds, as a rate multiplier: 1.0 for seconds (the default),
  // 1.0e6 for microseconds. Taken by the next header read.
  static constexpr double kSecondsUnit = 1.0;
  static constexpr double kMicrosecondsUnit = 1.0e6;

  // Replaces the name (UTF-8; empty leaves none) and asks for a new header read.
  void SetFileName(std::string_view name);
  void SetTimeUnitMultiplier(double multiplier) { timeUnit_ = multiplier; }
  // Scans the header and counts the data lines.
  void ReadHeader();
  // ReadHeader, then info: floating-point complex samples, the bandwidth given as the sample rate.
  void GetFileInfo(CJDataFileInfo& info);
  // Makes block the whole file, with its sample rate, time origin -XStart, centre frequency and
  // signal bandwidth. Values beyond 10 in magnitude are taken as 16-bit codes and scaled by 1/32767.
  void ReadData(CJCArrayTD& block);
  // Writes array under the object's name, as a whole or not at all; a rate of 0 or less is refused.
  void WriteToFile(const CJCArrayTD& array) const;

  [[nodiscard]] bool IsHeaderRead() const { return headerRead_; }
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }

 private:
  bool headerRead_ = false;
  CJCaptureHeader header_;
  double timeUnit_ = kSecondsUnit;
  CJFileName name_;
};
