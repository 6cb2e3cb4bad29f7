#pragma once

#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"

class CJBitsFromSymbols;
class CJCorrelate;

// Counts bit and symbol errors of a demodulated signal against the transmitted reference. For
// PSK/QAM it finds the received symbols in the reference by correlation, removes the common phase,
// counts symbol errors, converts the symbols to bits and counts bit errors; for 802.11a it compares
// bits directly. The counts accumulate over the measurement until ClearResults.
class CJBERMgr : public CJRcvrStepMachine {
 public:
  static constexpr int kStandardWLANa = 3;
  static constexpr int kStandardPSK = 6;

  CJBERMgr();
  ~CJBERMgr();

  void SetStandard(int standard);
  // The PSK/QAM symbol type; a change restarts the next count from its set-up.
  void SetSymbolType(int symbolType);
  // The copies of the bits and symbols; a null argument keeps an empty array.
  void SetRcvrBits(const CJChArrayTD* bits);
  void SetXmtrBits(const CJChArrayTD* bits);
  void SetXmtrSymbols(const CJCArrayTD* symbols);
  // The PSK/QAM decisions to count, not owned: they must outlive the next ComputeAll.
  void SetRcvrSymbols(const CJCArrayTD* symbols) { rcvrSymbols_ = symbols; }

  void ClearResults() { results_ = CJBERMeasResults{}; }
  [[nodiscard]] const CJBERMeasResults& GetResults() const { return results_; }

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  // True when the received symbols correlate with the reference; aligns them on it.
  bool Align();
  void CountSymbolErrors();
  void CountBitErrors();

  int standard_ = kStandardPSK;
  int symbolType_ = 0;
  CJBERMeasResults results_;
  CJChArrayTD rcvrBits_;
  CJChArrayTD xmtrBits_;
  CJCArrayTD xmtrSymbols_;
  const CJCArrayTD* rcvrSymbols_ = nullptr;
  const CJChArray* bitsToCompare_ = nullptr;
  CJCArrayTD alignedRcvr_;
  int numCompared_ = 0;
  std::unique_ptr<CJCorrelate> correlate_;
  std::unique_ptr<CJBitsFromSymbols> bitsFromSymbols_;
};
