#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/CJCaptureRules.h"

class CJCArrayTD;
class CJDataFileInfo;

// Reads the R&S waveform file (".wv"): a short tagged text header and one run of little-endian
// 16-bit I/Q pairs after the '#' that follows "WAVEFORM", each integer times 1/32767. The header is
// taken from the first kHeaderBytes bytes; the sample count is the SAMPLES tag. No file stays open
// between calls.
class CJReadRSWvFile {
 public:
  // The bytes of the file that hold the header tags (the text ends before the last one).
  static constexpr std::size_t kHeaderBytes = 1024;

  // Stores the name as given; an empty name leaves the reader without one.
  void SetFileName(const std::string& name) { name_ = name; }
  // Reads the header of the stored file and fills info.
  void GetFileInfo(CJDataFileInfo& info);
  // Reads the header of the file name into the header results and info.
  void GetFileInfo(const std::string& name, CJDataFileInfo& info);
  // Every read opens and closes the file: nothing to do here.
  void OpenDataFile() {}
  void CloseDataFile() {}
  // Makes block the window [startSample, startSample + sampleCount), or the whole file.
  void ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                CJCArrayTD& block);
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }
  // Byte offset of the first sample in the file; 0 when the header shows none.
  [[nodiscard]] std::int64_t DataPosition() const { return dataPosition_; }

  // The date after "DATE:" in text; false when text holds none.
  [[nodiscard]] static bool ParseDate(std::string_view text, CJDateTime& dateTime);

 private:
  // GetFileInfo of the file name, without a trail line of its own.
  void ReadHeader(const std::string& name, CJDataFileInfo& info);

  std::string name_;
  CJCaptureHeader header_;
  std::int64_t dataPosition_ = 0;
  CJInt16BlockReader blocks_;
};

// True when the upper-case last path component holds ".WV" but neither ".WVD" nor ".WVH" (the
// members of a ".wvh"/".wvd" pair); false for an empty name.
[[nodiscard]] bool IsRSWvFile(std::string_view name);
