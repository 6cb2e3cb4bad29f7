#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/CJComplex.h"
#include "datafiles/CJFileName.h"

class CJCArrayTD;

// Reader of a ".symbin" file: the reference symbols of a bit-error measurement, float32 I and Q per
// symbol after a 32-byte little-endian header (int32 version 1, int32 symbol count, float64 symbol
// rate above 0, float64 time origin of the first symbol in seconds, two int32 values kept but not
// interpreted). Use: SetFileName, ReadFileParams, ReadFromFile, then take the symbols.
class CJSymBinFile {
 public:
  static constexpr std::size_t kHeaderBytes = 32;
  static constexpr std::size_t kSymbolBytes = 8;

  CJSymBinFile();
  ~CJSymBinFile();
  CJSymBinFile(const CJSymBinFile&) = delete;
  CJSymBinFile& operator=(const CJSymBinFile&) = delete;

  // Stores the name (UTF-8) and forgets the header read.
  void SetFileName(std::string_view name);
  // Reads and tests the header.
  void ReadFileParams();
  // Reads the symbols into the output block with the header's symbol rate and time origin. A file
  // shorter than its header says is refused before anything is allocated; a file of no symbols gives
  // no block (allocation error, code 1).
  void ReadFromFile();

  [[nodiscard]] bool IsHeaderRead() const { return headerRead_; }
  [[nodiscard]] std::int32_t GetNumSymbols() const { return numSymbols_; }
  [[nodiscard]] double GetSymbolRate() const { return symbolRate_; }
  [[nodiscard]] double GetTimeOrigin() const { return timeOriginSec_; }
  // The int32 values at file offsets 24 and 28.
  [[nodiscard]] std::int32_t GetKeptValue24() const { return kept24_; }
  [[nodiscard]] std::int32_t GetKeptValue28() const { return kept28_; }
  // The symbols of the last read; null before the first.
  [[nodiscard]] const CJCArrayTD* GetSymbols() const { return symbols_.get(); }
  // Hands the symbols of the last read to the caller; null before the first.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeSymbols();

 private:
  bool headerRead_ = false;
  std::int32_t numSymbols_ = 0;
  std::int32_t kept28_ = 0;
  double symbolRate_ = 0.0;
  double timeOriginSec_ = 0.0;
  std::int32_t kept24_ = 0;
  CJFileName name_;
  // Kept between reads so that repeated reads of similar files do not allocate again.
  std::vector<CJComplex> work_;
  std::unique_ptr<CJCArrayTD> symbols_;
};
