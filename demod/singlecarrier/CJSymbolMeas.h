#pragma once

#include <vector>

#include "core/CJComplex.h"

class CJCArrayTD;

// Quality of a block of received symbols against their ideal decisions, on the constellations of
// the slicer: EVM, MER, Es/No, RMS phase error, IQ offset and, on request, IQ gain imbalance and
// quadrature error. The received symbols' mean error (their DC offset) is removed before the error
// power, the phase error and the imbalance are measured; it is reported as the IQ offset.
class CJSymbolMeas {
 public:
  // Also measure IQ gain imbalance and quadrature error (default true).
  void SetImbalanceOn(bool on) { imbalanceOn_ = on; }
  // SymbolType of the symbols; it sets the EVM reference power.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // Received symbols and their decisions, not owned; compared over the shorter of the two.
  void SetSymbols(const CJCArrayTD* symbols) { symbols_ = symbols; }
  void SetIdealSymbols(const CJCArrayTD* idealSymbols) { idealSymbols_ = idealSymbols; }

  // Measures; every result is 0 first. Errors: "Null pointer to input data." (either array missing
  // or empty), "Unknown symbol type." (6, or outside 1..14), with "CJSymbolMeas::Compute" on the
  // trail.
  void Compute();

  // RMS of the angle of each symbol minus that of its decision, degrees.
  [[nodiscard]] float GetPhaseError() const { return phaseErrorDeg_; }
  // 100 sqrt(error power / ideal power), %.
  [[nodiscard]] float GetMER() const { return merPercent_; }
  // 100 sqrt(error power / reference power of the type), %: 0.78516 for 16-APSK, 0.63657 for 32-,
  // 64- and 256-APSK, 1 otherwise.
  [[nodiscard]] float GetEVM() const { return evmPercent_; }
  // 20 log10(EVM / 100); 0 when the EVM is 0.
  [[nodiscard]] float GetEVMdB() const { return evmdB_; }
  // 10 log10(ideal power / error power), dB (Es/No); +infinity for an error-free block.
  [[nodiscard]] float GetSNR() const { return snrdB_; }
  // 20 log10(|mean error| / sqrt(ideal power)), dB; 0 without an offset.
  [[nodiscard]] float GetIQOffset() const { return iqOffsetdB_; }
  // 20 log10(I gain / Q gain), dB.
  [[nodiscard]] float GetIQImbalance() const { return iqImbalancedB_; }
  // Minus the mean skew angle between the axes, degrees.
  [[nodiscard]] float GetQuadratureError() const { return quadratureErrorDeg_; }

 private:
  bool imbalanceOn_ = true;
  int symbolType_ = 0;
  const CJCArrayTD* symbols_ = nullptr;
  const CJCArrayTD* idealSymbols_ = nullptr;
  float phaseErrorDeg_ = 0.0f;
  float merPercent_ = 0.0f;
  float evmPercent_ = 0.0f;
  float evmdB_ = 0.0f;
  float snrdB_ = 0.0f;
  float iqOffsetdB_ = 0.0f;
  float iqImbalancedB_ = 0.0f;
  float quadratureErrorDeg_ = 0.0f;
  std::vector<CJComplex> corrected_;  // received minus the mean error; grows only
};
