#include "demod/ofdm/CJSlotEVMAccumulator.h"

#include <cmath>

void CJSlotEVMAccumulator::Reset() { *this = CJSlotEVMAccumulator(); }

void CJSlotEVMAccumulator::AddSymbol(float symbolEVM, float symbolRatio) {
  ++openSymbols_;
  openEVMSquares_ += static_cast<double>(symbolEVM) * symbolEVM;
  openRatioSum_ += symbolRatio;
}

float CJSlotEVMAccumulator::CloseSlot() {
  if (openSymbols_ == 0) return 0.0f;
  const double slotEVM = std::sqrt(openEVMSquares_ / openSymbols_);
  slotEVMSquares_ += slotEVM * slotEVM;
  ratioSum_ += openRatioSum_;
  numSymbols_ += openSymbols_;
  ++numSlots_;
  openSymbols_ = 0;
  openEVMSquares_ = 0.0;
  openRatioSum_ = 0.0;
  return static_cast<float>(slotEVM);
}

float CJSlotEVMAccumulator::GetEVMPercent() const {
  if (numSlots_ == 0) return 0.0f;
  return static_cast<float>(100.0 * std::sqrt(slotEVMSquares_ / numSlots_));
}

float CJSlotEVMAccumulator::GetSignalToErrordB() const {
  if (ratioSum_ <= 0.0 || numSymbols_ == 0) return 0.0f;
  return static_cast<float>(10.0 * std::log10(ratioSum_ / numSymbols_));
}
