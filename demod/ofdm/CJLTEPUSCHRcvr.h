#pragma once
#include <memory>
#include <vector>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJLTESlotRcvr.h"
#include "demod/ofdm/CJPhaseDrift.h"

class CJLTEBasebandProc;
class CJLTESlotReferences;
class CJLTESC_FDMASymbol;
class CJLTETransformPrecoder;

// Measures the LTE uplink shared channel (SC-FDMA) in a block of IQ samples at 30.72e6 samples per
// second: correlates the block with the demodulation reference symbol of every slot number of a
// frame (at the record's DMRS index of every slot), and measures every complete slot whose own
// reference it finds: the slot's frequency error, estimated from its cyclic prefixes, is removed;
// each data symbol is received, equalised on the reference symbol (smoothed over 19 subcarriers),
// de-spread, sliced, optionally equalised again over the whole slot against its decisions, and
// measured. Every data symbol carries the record's modulation over all allocated subcarriers. The
// configuration is that of CJLTESlotRcvr, the results those of CJOFDMSlotRcvr; the corrected symbols
// are the data symbols after all equalisation. Used on the engine thread; errors carry
// "CJLTEPUSCHRcvr::<Method>".
class CJLTEPUSCHRcvr : public CJLTESlotRcvr {
 public:
  // The reference equaliser averages each subcarrier with up to this many neighbours on each side.
  static constexpr int kSmoothingHalfWidth = 9;
  // The next slot's search starts this many lags before one slot after the last peak, so a slightly
  // early reference is still found.
  static constexpr int kSearchBackoff = 10;
  // Another slot's reference matches part of a slot's own less than half a symbol (1024 samples)
  // before or after it; the slot's own reference matches it whole, and so more strongly, within
  // this many lags of the first match.
  static constexpr int kOwnReferenceSpan = 1024;
  // The decided points fit the set modulation while the data symbols' EVM stays within this
  // factor of the reference symbols' own, plus kMismatchMarginPercent: noise and the common
  // impairments affect both alike, while points of another modulation sit 20 to 50 % off the set
  // one's decisions.
  static constexpr float kMismatchRatio = 2.0f;
  static constexpr float kMismatchMarginPercent = 3.0f;

  CJLTEPUSCHRcvr();
  ~CJLTEPUSCHRcvr();
  CJLTEPUSCHRcvr(const CJLTEPUSCHRcvr&) = delete;
  CJLTEPUSCHRcvr& operator=(const CJLTEPUSCHRcvr&) = delete;

  // Checks the record ("Null pointer to LTE Info object.", "Invalid LTE bandwidth type.", "Invalid
  // LTE cyclic prefix type.", "Invalid LTE modulation type."); an equalisation type (0 whole slot,
  // 1 reference sequence only) of another value becomes 1; sizes the working arrays and empties the
  // per-subcarrier statistics.
  void Initialize();
  // Measures every complete slot of the input block whose own reference it finds (the block is not
  // changed): "Null pointer to input data.", "Invalid number
  // of input points.", "Invalid input sample rate." (more than 1 Hz off 30.72e6). A block without a
  // peak of CJReferenceSearch::kPeakThreshold (one shorter than the reference symbol among them), or
  // without a complete slot, is no error: nothing is measured.
  void Compute();

  // The RMS error of the measured slots' reference symbols after their own equaliser, % of the
  // reference: what noise and distortion alone leave; 0 without a measured slot.
  [[nodiscard]] float GetReferenceEVMPercent() const { return referenceEVMPercent_; }
  // False when the data symbols' EVM lies far above the reference symbols' (kMismatchRatio,
  // kMismatchMarginPercent): the decided points do not fit the set modulation, and the EVM is no
  // measurement of it. True without a measured slot.
  [[nodiscard]] bool GetDecisionsFitModulation() const;

 private:
  // Measures the slot whose first prefix begins at slot with distinct reference referenceIndex,
  // after removing its frequency error in its copy of the slot (the block is not changed).
  void MeasureSlot(const CJComplex* slot, int referenceIndex);
  // equaliser = 19-subcarrier moving average of R_k / Y_k, R the reference's subcarriers and Y
  // those of the reference symbol at samples (0 where Y_k is 0).
  void CalculateRefSeqEqualization(const CJComplex* samples, int count, const CJComplex* reference);
  // The squared error of the received reference symbol after the equaliser, relative to the
  // reference's power (right after CalculateRefSeqEqualization, whose symbol it reads).
  [[nodiscard]] double ReferenceErrorPower(const CJComplex* reference) const;
  // Working symbol x equaliser.
  void ApplyRefSeqEqualization();
  // De-spreads the working symbol into the de-spread values.
  void DecodeSymbol();
  // Normalises and slices the de-spread values: the normalised and the ideal symbol.
  void IdealSymbolsFromSymbols(int modulationType);
  // Takes the phase drift that the prefixes' frequency estimate leaves (CJPhaseDrift) out of every
  // data symbol of the slot arrays, and slices them again.
  void RemovePhaseDrift(int modulationType);
  // Per de-spread position, the least-squares gain of the slot's data symbols to their decisions
  // over the position and up to kSmoothingHalfWidth neighbours on either side, applied to the
  // actual values (0 where nothing correlates): a gain fitted to the few data symbols of one
  // position alone would absorb a sixth of the noise and read EVM below it.
  void ComputeAndApplySlotEqualization();
  // From a slot's first prefix to its reference symbol's useful part.
  [[nodiscard]] int ReferenceOffset() const;
  // Row symbolIndex (M values) of one of the slot symbol arrays.
  [[nodiscard]] CJComplex* SlotRow(CJArrayStore<CJComplex>& slot, int symbolIndex) const;
  // Error vectors and EVM of row symbolIndex of the slot arrays.
  [[nodiscard]] CJSymbolSlicer::SymbolQuality MeasureSymbolEVM(int symbolIndex);

  int slotValues_ = 0;
  int referenceLength_ = 0;
  double referenceErrorSum_ = 0.0;  // of the measured slots' references
  float referenceEVMPercent_ = 0.0f;
  std::vector<int> usefulStarts_;  // of the slot's symbols, from the slot's first prefix
  std::unique_ptr<CJLTESlotReferences> references_;
  CJPhaseDrift drift_;
  CJArrayStore<CJComplex> rawEqualizer_;
  CJArrayStore<CJComplex> equalizer_;
  CJArrayStore<CJComplex> slotEqNumerator_;
  CJArrayStore<CJComplex> slotEqDenominator_;
  CJArrayStore<CJComplex> slotEqSmoothed_;
  CJArrayStore<CJComplex> slotSamples_;
  CJArrayStore<CJComplex> despread_;
  CJArrayStore<CJComplex> normalised_;
  CJArrayStore<CJComplex> ideal_;
  CJArrayStore<CJComplex> errors_;
  CJArrayStore<CJComplex> slotActual_;
  CJArrayStore<CJComplex> slotIdeal_;
  std::unique_ptr<CJLTESC_FDMASymbol> symbol_;
  std::unique_ptr<CJLTETransformPrecoder> precoder_;
  std::unique_ptr<CJLTEBasebandProc> baseband_;
};
