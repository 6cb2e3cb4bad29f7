#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "datafiles/CJCaptureRules.h"
#include "datafiles/CJInputFile.h"
#include "datafiles/CJInt16SampleEncoder.h"

class CJAtomicFileWriter;
class CJCArrayTD;
class CJDataFileInfo;

// The R&S pair of a text header (".wvh") and a data file (".wvd") of little-endian 16-bit I/Q
// pairs. As a reader it streams blocks with the data file kept open between them; as a writer it
// writes one or more blocks of samples as a new pair. An object is used either to read or to write.
//
// Reading: SetFileName, GetFileInfo, then (OpenDataFile and) ReadData, CloseDataFile when done.
// Writing: SetSampleRate, SetCenterFreq, SetBandwidth, SetScaleFactor (CalcScaleFactor of the
// block's peak), SetFileName, WriteHeader, WriteData once or more, CloseDataFile. Both files appear
// whole or not at all: the header at the end of WriteHeader, the data file when it is closed (by
// CloseDataFile, OpenDataFile, CreateDataFile or the destructor, which cannot report a failure).
class CJRSWvdhFile {
 public:
  CJRSWvdhFile();
  ~CJRSWvdhFile();
  CJRSWvdhFile(const CJRSWvdhFile&) = delete;
  CJRSWvdhFile& operator=(const CJRSWvdhFile&) = delete;

  // Stores the base name: either member of the pair or the bare base may be given.
  void SetFileName(const std::string& name);
  // Reads the header and the data file's length and fills info.
  void GetFileInfo(CJDataFileInfo& info);
  // Scans the header headerName into the header results and info (the sample count stays 0).
  void GetFileInfo(const std::string& headerName, CJDataFileInfo& info);
  void SetTimeOrigin(const CJDateTime& dateTime) { header_.dateTime = dateTime; }
  // Closes any open data file, then opens the data file for block reads.
  void OpenDataFile();
  // Closes any open data file, then starts a new data file for WriteData.
  void CreateDataFile();
  // Closes the data file: a data file being written is put in place under its name; a failure
  // throws code 4.
  void CloseDataFile();
  // Makes block the window [startSample, startSample + sampleCount), or the whole file.
  void ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                CJCArrayTD& block);
  [[nodiscard]] const CJCaptureHeader& Header() const { return header_; }

  // What the writer writes; the bandwidth is held, not written.
  void SetSampleRate(double sampleRateHz) { header_.sampleRateHz = sampleRateHz; }
  void SetCenterFreq(double centerFreqHz) { header_.centerFreqHz = centerFreqHz; }
  void SetBandwidth(double bandwidthHz) { header_.bandwidthHz = bandwidthHz; }
  void SetScaleFactor(float scaleFactor) { header_.scaleFactor = scaleFactor; }
  // Writes the header file, dated now (UTC).
  void WriteHeader();
  void WriteHeader(std::chrono::system_clock::time_point now);
  // Appends block's samples, each divided by the scale factor, to the data file (started when none
  // is open); the block itself stays as it is. An empty block writes and opens nothing.
  void WriteData(const CJCArrayTD& block);

  // The scale factor that writes a block whose largest complex magnitude is peak at about 23,170
  // (sqrt(2) * peak / 32767, through the header's reference level).
  [[nodiscard]] static float CalcScaleFactor(float peak);
  // The header's REFLEVEL in dB and the scale factor, one the inverse of the other.
  [[nodiscard]] static float ScaleFactorFromRefLevel(float refLevel);
  [[nodiscard]] static float RefLevelFromScaleFactor(float scaleFactor);

  [[nodiscard]] static bool IsWvdhFile(std::string_view name);
  [[nodiscard]] static std::string MakeBaseFileName(const std::string& name);
  [[nodiscard]] static std::string MakeHeaderFileName(const std::string& name);
  [[nodiscard]] static std::string MakeDataFileName(const std::string& name);
  // The date of a "DATE" line; false when the line holds none.
  [[nodiscard]] static bool ParseDate(std::string_view line, CJDateTime& dateTime);

 private:
  // The header's results; the sample count stays 0.
  [[nodiscard]] static CJCaptureHeader ScanHeader(const std::string& headerName);
  // Closes the data file being read, and puts one being written in place.
  void CloseOpenDataFile();

  std::string baseName_;
  CJCaptureHeader header_;
  CJInputFile dataFile_;
  CJInt16BlockReader blocks_;
  std::unique_ptr<CJAtomicFileWriter> dataWriter_;
  CJInt16SampleEncoder encoder_;
};
