#pragma once

#include <cstdint>
#include <string>

#include "datafiles/CJCaptureRules.h"

class CJCArrayTD;
class CJDataFileInfo;

// Reads the Agilent VSA binary pair: a text header (".bin.txt") and a data file (".bin") of
// little-endian 16-bit I/Q pairs. No file stays open between calls and no buffer between reads.
class CJAgilentBinFile {
 public:
  // Stores the base name: either member of the pair or the bare base may be given.
  void SetFileName(const std::string& name);
  // Scans the header into the header results (the sample count stays).
  void ReadHeader();
  // Takes the sample count from the data file's length.
  void ReadNumDataPoints();
  // ReadHeader, ReadNumDataPoints, then info.
  void GetFileInfo(CJDataFileInfo& info);
  // The file is opened and closed by every read; nothing to do here.
  void OpenDataFile() {}
  void CloseDataFile() {}
  // Makes block the window [startSample, startSample + sampleCount), or the whole file.
  void ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                CJCArrayTD& block);
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }

  [[nodiscard]] static bool IsAgilentBinFile(const std::string& name);
  [[nodiscard]] static std::string MakeBaseFileName(const std::string& name);
  [[nodiscard]] static std::string MakeHeaderFileName(const std::string& name);
  [[nodiscard]] static std::string MakeDataFileName(const std::string& name);

 private:
  std::string baseName_;
  CJCaptureHeader header_;
};
