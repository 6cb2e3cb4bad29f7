#pragma once

#include <span>
#include <string>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"

// The resource elements of one OFDM or SC-FDMA symbol: subcarriers per resource block x resource
// blocks complex values, subcarrier 0 first. The base of CJNROFDMSymbol, CJLTESC_FDMASymbol and
// CJLTEOFDMSymbol, which add the sizing forms of their own; a new symbol holds no values. Errors
// carry the derived class's "Class::Method" trail.
class CJSubcarrierSymbol {
 public:
  static constexpr int kSubcarriersPerResourceBlock = 12;

  CJSubcarrierSymbol(const CJSubcarrierSymbol&) = delete;
  CJSubcarrierSymbol& operator=(const CJSubcarrierSymbol&) = delete;

  // numElements / 12 resource blocks of 12, all values 0; numElements <= 0 or not a multiple of 12:
  // "Invalid number of elements.".
  void SetSize(int numElements);
  // Sets every value to 0; throws "No data in ... symbol. Call SetSize() first." without values.
  void ZeroFill();
  // Sizes to count elements as SetSize does and copies count values; a null pointer: "Null pointer
  // to input data.".
  void Set(const CJComplex* values, int count);

  // The values, null before the first sizing.
  [[nodiscard]] CJComplex* GetData() { return values_.Data(); }
  [[nodiscard]] const CJComplex* GetData() const { return values_.Data(); }
  [[nodiscard]] std::span<const CJComplex> GetValues() const { return values_.View(); }
  [[nodiscard]] int GetNumElements() const { return values_.Size(); }
  [[nodiscard]] int GetNumSubcarriersPerResourceBlock() const { return subcarriersPerBlock_; }
  [[nodiscard]] int GetNumResourceBlocks() const { return numResourceBlocks_; }

 protected:
  // className names the trail; noDataMessage is ZeroFill's error.
  CJSubcarrierSymbol(const char* className, const char* noDataMessage);
  ~CJSubcarrierSymbol();

  // 12 x numResourceBlocks values, all 0; numResourceBlocks <= 0: "Invalid number of resource
  // blocks.". Made public by the symbols sized in resource blocks of 12.
  void SetNumResourceBlocks(int numResourceBlocks);
  // subcarriersPerBlock x numResourceBlocks zero values (both >= 1, checked by the caller); the
  // buffer is kept when the count did not change.
  void Resize(int subcarriersPerBlock, int numResourceBlocks);
  // "className::method".
  [[nodiscard]] std::string Trail(const char* method) const;

 private:
  // "Invalid number of elements." unless numElements is a positive multiple of 12.
  static void CheckNumElements(int numElements);

  const char* className_;
  const char* noDataMessage_;
  int subcarriersPerBlock_ = 0;
  int numResourceBlocks_ = 0;
  CJArrayStore<CJComplex> values_;
};
