#pragma once

#include <string_view>

#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJFileName.h"

class CJCArrayTD;
class CJDataFileInfo;

// Reads the text export of Agilent's VSA: header lines with the keys "XDelta" (seconds between
// samples), "InputCenter", "FreqValidMin", "FreqValidMax" and "XStart", then one line "I Q" per sample
// (two numbers apart by white space; commas do not separate). Every read returns the whole file; no
// file stays open between calls.
class CJAgilentVSATxtFile {
 public:
  // Replaces the name (UTF-8; empty leaves none) and asks for a new header read.
  void SetFileName(std::string_view name);
  // Scans the header and counts the data lines.
  void ReadHeader();
  // ReadHeader, then info: floating-point complex samples, the bandwidth given as the sample rate.
  void GetFileInfo(CJDataFileInfo& info);
  // Makes block the whole file, with its sample rate, time origin -XStart, centre frequency and
  // signal bandwidth (the valid band where it is narrower than the rate).
  void ReadData(CJCArrayTD& block);

  [[nodiscard]] bool IsHeaderRead() const { return headerRead_; }
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }

 private:
  bool headerRead_ = false;
  CJCaptureHeader header_;
  CJFileName name_;
};
