#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJInputFile.h"

class CJCArrayTD;
class CJDataFileInfo;

// Reads an Xdat capture: an attribute header (".xhdr") and a data file (".xdat") of little-endian
// 16-bit I/Q pairs, streamed block by block with the data file kept open between blocks. The
// marker file (".xmrk") is not read.
class CJReadXdatFile {
 public:
  // The most header bytes read: real headers are a few kilobytes.
  static constexpr std::int64_t kMaxHeaderBytes = 1 << 20;
  // Size of the marker-files block a caller's buffer holds.
  static constexpr std::size_t kMarkerBlockBytes = 16384;

  // Stores the base name: any member of the set or the bare base may be given.
  void SetFileName(const std::string& name);
  // Reads the header into the header results, marker count included.
  void ReadHeader();
  // Reads the header and fills info.
  void GetFileInfo(CJDataFileInfo& info);
  // Reads the header file headerName into the header results and info.
  void GetFileInfo(const std::string& headerName, CJDataFileInfo& info);
  // Opens the data file for block reads, closing one that is open.
  void OpenDataFile();
  void CloseDataFile() { dataFile_.Close(); }
  // Makes block the window [startSample, startSample + sampleCount); whole-file reads are refused.
  void ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                CJCArrayTD& block);
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }
  [[nodiscard]] const CJDateTime& CalibrationTime() const { return calibrationTime_; }
  [[nodiscard]] int BitsPerComponent() const { return bitsPerComponent_; }
  [[nodiscard]] int MarkerCount() const { return markerCount_; }

  [[nodiscard]] static std::string MakeBaseFileName(const std::string& name);
  [[nodiscard]] static std::string MakeHeaderFileName(const std::string& name);
  [[nodiscard]] static std::string MakeDataFileName(const std::string& name);
  // 1e9, 1e6 or 1e3 when the value text up to its closing quote holds GHZ, MHZ or KHZ (any case);
  // otherwise 1.
  [[nodiscard]] static double GetUnitMultiplier(std::string_view valueText);
  // The text from "<marker_files>" to the end of "</marker_files>", at most kMarkerBlockBytes
  // bytes; false (and block empty) when either tag is missing.
  [[nodiscard]] static bool ExtractMarkerFiles(std::string_view text, std::string& block);

 private:
  struct Parsed;
  [[nodiscard]] static Parsed Parse(const std::string& headerName);
  // The header results of parsed; the information requests keep the marker count of ReadHeader.
  void Take(const Parsed& parsed);
  void TakeWithoutMarkers(const Parsed& parsed);
  void FillInfo(CJDataFileInfo& info) const;

  std::string baseName_;
  CJCaptureHeader header_;
  float attenuation_ = 0.0f;
  int bitsPerComponent_ = 16;
  int markerCount_ = 0;
  CJDateTime calibrationTime_;
  CJInputFile dataFile_;
  CJInt16BlockReader blocks_;
};
