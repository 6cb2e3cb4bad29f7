#pragma once
#include <memory>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJLTESlotRcvr.h"

class CJLTEBasebandProc;
class CJLTESC_FDMASymbol;
class CJLTETransformPrecoder;

// Measures the LTE uplink shared channel (SC-FDMA) in a block of IQ samples at 30.72e6 samples per
// second: correlates the block with the time-domain demodulation reference symbol (at the record's
// DMRS index of every slot), removes the common LO phase, and measures every complete slot whose
// reference it finds: each data symbol is received, equalised on the reference symbol (smoothed
// over 19 subcarriers), de-spread, sliced, optionally equalised again over the whole slot against
// its decisions, and measured. Every data symbol carries the record's modulation over all allocated
// subcarriers. The configuration is that of CJLTESlotRcvr, the results those of CJOFDMSlotRcvr;
// the corrected symbols are the data symbols after all equalisation. Used on the engine thread;
// errors carry "CJLTEPUSCHRcvr::<Method>".
class CJLTEPUSCHRcvr : public CJLTESlotRcvr {
 public:
  // The reference equaliser averages each subcarrier with up to this many neighbours on each side.
  static constexpr int kSmoothingHalfWidth = 9;
  // The next slot's search starts this many lags before one slot after the last peak, so a slightly
  // early reference is still found.
  static constexpr int kSearchBackoff = 10;

  CJLTEPUSCHRcvr();
  ~CJLTEPUSCHRcvr();
  CJLTEPUSCHRcvr(const CJLTEPUSCHRcvr&) = delete;
  CJLTEPUSCHRcvr& operator=(const CJLTEPUSCHRcvr&) = delete;

  // Checks the record ("Null pointer to LTE Info object.", "Invalid LTE bandwidth type.", "Invalid
  // LTE cyclic prefix type.", "Invalid LTE modulation type."); an equalisation type (0 whole slot,
  // 1 reference sequence only) of another value becomes 1; sizes the working arrays and empties the
  // per-subcarrier statistics.
  void Initialize();
  // Measures every complete slot of the input block, whose samples it rotates by the found LO
  // phase (in its copy of each slot): "Null pointer to input data.", "Invalid number
  // of input points.", "Invalid input sample rate." (more than 1 Hz off 30.72e6); a block shorter
  // than the reference symbol raises the correlator's error. A block without a peak of
  // CJReferenceSearch::kPeakThreshold, or without a complete slot, is no error: nothing is
  // measured.
  void Compute();

 private:
  // The DMRS of the first slot as FFT-length time samples without prefix, and its subcarriers.
  void MakeReference();
  // Measures the slot whose first prefix begins at slot, after rotating its samples by rotation
  // (the LO phase found by the search; the block itself is not changed).
  void MeasureSlot(const CJComplex* slot, CJComplex rotation);
  // equaliser = 19-subcarrier moving average of R_k / Y_k, Y the reference symbol at samples (0
  // where Y_k is 0).
  void CalculateRefSeqEqualization(const CJComplex* samples, int count);
  // Working symbol x equaliser.
  void ApplyRefSeqEqualization();
  // De-spreads the working symbol into the de-spread values.
  void DecodeSymbol();
  // Normalises and slices the de-spread values: the normalised and the ideal symbol.
  void IdealSymbolsFromSymbols(int modulationType);
  // Per de-spread position, the least-squares gain of the slot's data symbols to their decisions,
  // applied to the actual values (0 where nothing correlates).
  void ComputeAndApplySlotEqualization();
  // From a slot's first prefix to its reference symbol's useful part.
  [[nodiscard]] int ReferenceOffset() const;
  // Row symbolIndex (M values) of one of the slot symbol arrays.
  [[nodiscard]] CJComplex* SlotRow(CJArrayStore<CJComplex>& slot, int symbolIndex) const;
  // Error vectors and EVM of row symbolIndex of the slot arrays.
  [[nodiscard]] CJSymbolSlicer::SymbolQuality MeasureSymbolEVM(int symbolIndex);

  int slotValues_ = 0;
  int referenceLength_ = 0;
  CJArrayStore<CJComplex> reference_;
  CJArrayStore<CJComplex> rawEqualizer_;
  CJArrayStore<CJComplex> equalizer_;
  CJArrayStore<CJComplex> slotEqNumerator_;
  CJArrayStore<CJComplex> slotEqDenominator_;
  CJArrayStore<CJComplex> slotSamples_;
  CJArrayStore<CJComplex> despread_;
  CJArrayStore<CJComplex> normalised_;
  CJArrayStore<CJComplex> ideal_;
  CJArrayStore<CJComplex> errors_;
  CJArrayStore<CJComplex> slotActual_;
  CJArrayStore<CJComplex> slotIdeal_;
  std::unique_ptr<CJLTESC_FDMASymbol> symbol_;
  std::unique_ptr<CJLTESC_FDMASymbol> refSymbol_;  // the reference's own subcarriers
  std::unique_ptr<CJLTETransformPrecoder> precoder_;
  std::unique_ptr<CJLTEBasebandProc> baseband_;
};
