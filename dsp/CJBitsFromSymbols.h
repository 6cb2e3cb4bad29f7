#pragma once

#include <memory>

class CJCArray;
class CJChArray;

// Maps decided symbols to bits with the Gray maps of the bit-error test, for BPSK, QPSK, 8-PSK,
// 16-QAM, 64-QAM and 256-QAM on the ideal constellations of the single-carrier slicer.
class CJBitsFromSymbols {
 public:
  CJBitsFromSymbols();
  ~CJBitsFromSymbols();
  CJBitsFromSymbols(const CJBitsFromSymbols&) = delete;
  CJBitsFromSymbols& operator=(const CJBitsFromSymbols&) = delete;

  // SymbolType of the input symbols.
  void SetSymbolType(int type) { symbolType_ = type; }
  // The symbols, one per point, not owned.
  void SetInput(const CJCArray* symbols) { input_ = symbols; }
  // Writes BitsPerSymbol x symbols bits (one byte each, 0 or 1), symbol after symbol; an input of no
  // symbols gives an empty bit array. "Null pointer to input data.", "Unsupported symbol type.".
  void Compute();
  // The bits of the last Compute; null before the first.
  [[nodiscard]] const CJChArray* GetBits() const { return bits_.get(); }

 private:
  int symbolType_ = 0;
  const CJCArray* input_ = nullptr;
  std::unique_ptr<CJChArray> bits_;
};
