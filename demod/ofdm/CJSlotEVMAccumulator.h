#pragma once

// The overall figures of the OFDM receivers from their symbol measurements: a slot's EVM is the
// RMS of its symbols' EVMs, the overall EVM the RMS of the slot EVMs, and the signal-to-error
// figure the mean symbol ratio of every measured symbol in dB.
class CJSlotEVMAccumulator {
 public:
  // Forgets every symbol and slot: the start of a measurement.
  void Reset();
  // One measured symbol of the open slot: its EVM (a fraction) and signal-to-error ratio (linear).
  void AddSymbol(float symbolEVM, float symbolRatio);
  // Closes the slot of the symbols added since the last close and returns its RMS EVM (0 without
  // symbols, and such a slot does not count).
  float CloseSlot();

  [[nodiscard]] int GetNumSlots() const { return numSlots_; }
  // Symbols of the closed slots.
  [[nodiscard]] int GetNumSymbols() const { return numSymbols_; }
  // 100 x the RMS of the slot EVMs; 0 without a closed slot.
  [[nodiscard]] float GetEVMPercent() const;
  // 10 log10 of the mean symbol ratio of the closed slots; 0 unless the summed ratio is above 0.
  [[nodiscard]] float GetSignalToErrordB() const;

 private:
  int numSlots_ = 0;
  int numSymbols_ = 0;
  int openSymbols_ = 0;
  double openEVMSquares_ = 0.0;  // squared symbol EVMs of the open slot
  double openRatioSum_ = 0.0;
  double slotEVMSquares_ = 0.0;  // squared slot EVMs of the closed slots
  double ratioSum_ = 0.0;        // symbol ratios of the closed slots
};
