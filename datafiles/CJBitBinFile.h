#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "datafiles/CJFileName.h"

class CJChArrayTD;

// Reader of a ".bitbin" file: the reference bits of a bit-error measurement, one byte per bit after a
// 24-byte little-endian header (int32 version 1, int32 bit count, float64 bit rate in bit/s, two
// int32 values kept but not interpreted). Use: SetFileName, ReadFileParams, ReadFromFile, then take
// the bits.
class CJBitBinFile {
 public:
  static constexpr std::size_t kHeaderBytes = 24;

  CJBitBinFile();
  ~CJBitBinFile();
  CJBitBinFile(const CJBitBinFile&) = delete;
  CJBitBinFile& operator=(const CJBitBinFile&) = delete;

  // Stores the name (UTF-8) and forgets the header read.
  void SetFileName(std::string_view name);
  // Reads and tests the header.
  void ReadFileParams();
  // Reads the bits into the output array, whose rate becomes the bit rate. A file shorter than its
  // header says is refused before anything is allocated.
  void ReadFromFile();

  [[nodiscard]] bool IsHeaderRead() const { return headerRead_; }
  [[nodiscard]] std::int32_t GetNumBits() const { return numBits_; }
  [[nodiscard]] double GetBitRate() const { return bitRate_; }
  // The int32 values at file offsets 16 and 20.
  [[nodiscard]] std::int32_t GetKeptValue16() const { return kept16_; }
  [[nodiscard]] std::int32_t GetKeptValue20() const { return kept20_; }
  // The bits of the last read; null before the first.
  [[nodiscard]] const CJChArrayTD* GetBits() const { return bits_.get(); }
  // Hands the bits of the last read to the caller; null before the first.
  [[nodiscard]] std::unique_ptr<CJChArrayTD> TakeBits();

 private:
  bool headerRead_ = false;
  std::int32_t numBits_ = 0;
  std::int32_t kept20_ = 0;
  double bitRate_ = 0.0;
  std::int32_t kept16_ = 0;
  CJFileName name_;
  std::unique_ptr<CJChArrayTD> bits_;
};
