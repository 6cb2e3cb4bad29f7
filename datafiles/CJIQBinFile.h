#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/CJFileName.h"
#include "datafiles/CJModFileInfo.h"

class CJCArrayTD;
class CJDataFileInfo;
class CJInputFile;

// The system's own capture file, ".iqbin": a 32-byte header (int32 version 1 or 2, int32 number of
// samples, float64 sample rate in Hz, time origin in s and centre frequency in Hz), in version 2 a
// 1024-byte extra header whose first 96 bytes are a modulation record (CJModFileInfo), then the
// samples as little-endian float32 I, Q pairs. Reads version 1 and 2, writes version 2.
//
// Order of use: SetFileName, GetFileInfo (reads and checks the header), then any number of
// ReadFromFile; or SetFileName, WriteToFile. No file stays open between calls. Every error carries
// "CJIQBinFile::<Method>" on its trail.
class CJIQBinFile {
 public:
  static constexpr std::size_t kHeaderBytes = 32;
  static constexpr std::size_t kExtraHeaderBytes = 1024;
  static constexpr std::size_t kSampleBytes = 8;

  CJIQBinFile();
  ~CJIQBinFile();
  CJIQBinFile(const CJIQBinFile&) = delete;
  CJIQBinFile& operator=(const CJIQBinFile&) = delete;

  // Names the file to read or write (UTF-8 path); the header must be read again before a read.
  void SetFileName(std::string_view name);
  [[nodiscard]] const std::string& GetFileName() const { return name_.Get(); }

  // Reads and checks the header and fills info: complex, floating point, the number of samples,
  // scale 1, sample rate, centre frequency, bandwidth = sample rate, every other field 0. Resets the
  // held modulation record to a new one and copies the file's record into it (version 2). Refuses a
  // header whose sample count the file's length cannot hold.
  void GetFileInfo(CJDataFileInfo& info);
  // Makes block the samples [startSample, startSample + sampleCount) of the file, with zeros where
  // that window lies outside the file (CJReadWindow), or the whole file when incremental is false:
  // complex, with the file's sample rate and centre frequency, the time origin of the block's first
  // element, bandwidth 0 and no date. The block's buffer is reused when its size did not change.
  void ReadFromFile(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                    CJCArrayTD& block);
  // Writes the array as a version-2 file under the object's name, with the held modulation record (or
  // zeros) in the extra header; the file appears only once it is complete (CJAtomicFileWriter).
  void WriteToFile(const CJCArrayTD& array);

  // The header of the last successful GetFileInfo since the name was set.
  [[nodiscard]] bool IsHeaderRead() const { return headerRead_; }
  [[nodiscard]] std::int64_t GetNumSamples() const { return numSamples_; }
  [[nodiscard]] double GetSampleRate() const { return sampleRateHz_; }
  [[nodiscard]] double GetCenterFreq() const { return centerFreqHz_; }
  [[nodiscard]] double GetTimeOrigin() const { return timeOriginSec_; }
  // The modulation record that WriteToFile writes (also held as if a header had been read).
  void SetModFileInfo(const CJModFileInfo& info) { modInfo_ = info; }
  // The modulation record held since the first GetFileInfo or SetModFileInfo; null before either.
  [[nodiscard]] const CJModFileInfo* GetModFileInfo() const {
    return modInfo_ ? &*modInfo_ : nullptr;
  }

  // Whether the name's last component contains ".iqbin" in any case.
  [[nodiscard]] static bool IsIQBinFile(std::string_view name);

 private:
  struct Header {
    std::int32_t version = 0;
    std::int32_t numSamples = 0;
    double sampleRateHz = 0.0;
    double timeOriginSec = 0.0;
    double centerFreqHz = 0.0;
  };
  // Opens the named file and reads its header; refuses an unknown version.
  Header OpenAndReadHeader(CJInputFile& file) const;
  // Where the samples begin in a file of the given version.
  static std::int64_t DataOffset(std::int32_t version);

  CJFileName name_;
  bool headerRead_ = false;
  std::int64_t numSamples_ = 0;
  double sampleRateHz_ = 0.0;
  double centerFreqHz_ = 0.0;
  double timeOriginSec_ = 0.0;
  std::optional<CJModFileInfo> modInfo_;
};
