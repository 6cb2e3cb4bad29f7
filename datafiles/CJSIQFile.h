#pragma once

#include <cstdint>
#include <string>

#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJInputFile.h"

class CJCArrayTD;
class CJDataFileInfo;

// Reads the SIQ pair: a text header (".siqh") and a data file (".siqd") of little-endian 16-bit
// I/Q pairs, streamed block by block with the data file kept open between blocks.
class CJSIQFile {
 public:
  // Stores the base name: either member of the pair or the bare base may be given.
  void SetFileName(const std::string& name);
  // Reads the header and the data file's length and fills info.
  void GetFileInfo(CJDataFileInfo& info);
  // Scans the header headerName into the header results and info (the sample count stays 0).
  void GetFileInfo(const std::string& headerName, CJDataFileInfo& info);
  void SetTimeOrigin(const CJDateTime& dateTime) { header_.dateTime = dateTime; }
  // Opens the data file for block reads, closing one that is open.
  void OpenDataFile();
  void CloseDataFile() { dataFile_.Close(); }
  // Makes block the window [startSample, startSample + sampleCount), or the whole file.
  void ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                CJCArrayTD& block);
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }

  [[nodiscard]] static bool IsSIQFile(const std::string& name);
  [[nodiscard]] static std::string MakeBaseFileName(const std::string& name);
  [[nodiscard]] static std::string MakeHeaderFileName(const std::string& name);
  [[nodiscard]] static std::string MakeDataFileName(const std::string& name);
  // The date of a "TimeRefWallTime" line; false when the line holds none.
  [[nodiscard]] static bool ParseDateTime(std::string_view line, CJDateTime& dateTime);

 private:
  // The header's results; the sample count stays 0.
  [[nodiscard]] static CJCaptureHeader ScanHeader(const std::string& headerName);

  std::string baseName_;
  CJCaptureHeader header_;
  CJInputFile dataFile_;
  CJInt16BlockReader blocks_;
};
