#pragma once

#include <string>
#include <string_view>

#include "instruments/CJReadAceBinFile.h"

// Reads the description that ACE writes beside a capture ("..._meta.xml"). The file is scanned as
// text, not parsed as XML: each value is taken from the first line that holds its pattern
// (Name="<parameter>" Value=", written exactly so), in lines read in pieces of at most 1023 bytes.
// Numbers start at the first decimal digit after the pattern (a sign is not part of them) and are
// read independently of the process locale; the complex flag is "True" or "False" in exactly that
// case.
class CJReadAceXmlFile {
 public:
  // Full path of the file (UTF-8); an empty name leaves none.
  void SetFileName(std::string_view name) { fileName_ = name; }
  // Reads the four values; a missing one fails and leaves every value as it was.
  void ReadFile();

  [[nodiscard]] bool IsComplex() const { return isComplex_; }
  // The bin reader's data format: 16-bit integers for 2 bytes per sample, doubles for 8; other widths
  // leave it unchanged.
  [[nodiscard]] int GetDataFormat() const { return dataFormat_; }
  [[nodiscard]] double GetSampleFrequency() const { return sampleFrequencyHz_; }
  [[nodiscard]] int GetSampleCount() const { return sampleCount_; }

 private:
  std::string fileName_;
  bool isComplex_ = true;
  int sampleCount_ = 0;
  double sampleFrequencyHz_ = 0.0;
  int dataFormat_ = CJReadAceBinFile::kFormatInt16;
};
