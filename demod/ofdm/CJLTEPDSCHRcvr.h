#pragma once
#include <memory>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJLTESlotRcvr.h"

class CJLTEBasebandProc;
class CJLTEOFDMSymbol;

// Measures the modulation quality of the OFDM symbols of one LTE downlink slot at 30.72e6 samples
// per second: when the block holds the primary synchronisation signal (PSS, found by correlating
// with its time-domain OFDM symbol), every symbol of the slot at the start of the block is
// received, sliced with the record's modulation over all allocated subcarriers and measured. No
// equaliser and no phase correction are applied. The configuration is that of CJLTESlotRcvr, the
// results those of CJOFDMSlotRcvr (at most one slot) with the signal-to-error figure. Used on the
// engine thread; errors carry "CJLTEPDSCHRcvr::<Method>".
class CJLTEPDSCHRcvr : public CJLTESlotRcvr {
 public:
  CJLTEPDSCHRcvr();
  ~CJLTEPDSCHRcvr();
  CJLTEPDSCHRcvr(const CJLTEPDSCHRcvr&) = delete;
  CJLTEPDSCHRcvr& operator=(const CJLTEPDSCHRcvr&) = delete;

  // Checks the record ("Null pointer to LTE Info object.", "Invalid LTE bandwidth type.", "Invalid
  // LTE cyclic prefix type.", "Invalid LTE modulation type."); an equalisation type other than 0 or
  // 1 becomes 0 (it is kept for the owner: no equaliser is applied); sizes the working arrays and
  // empties the per-subcarrier statistics.
  void Initialize();
  // Measures the input block: "Null pointer to input data.", "Invalid number of input points.",
  // "Invalid input sample rate." (more than 1 Hz off 30.72e6). A block without the PSS (one shorter
  // than the PSS symbol among them) is no error and measures nothing; nor does a block shorter than
  // one slot, though its PSS is found.
  void Compute();

  using CJOFDMSlotRcvr::GetSignalToErrordB;
  using CJOFDMSlotRcvr::GetSymbolRatio;
  // The PSS OFDM symbol behind its other-length prefix, as the last Compute searched for it.
  [[nodiscard]] const CJArrayStore<CJComplex>& GetReferenceSymbol() const { return reference_; }

 private:
  // The 62 PSS values on the centre subcarriers M/2 - 31 .. M/2 + 30, all others 0, as time samples
  // with the other prefix.
  void MakePSSOFDMSymbol();
  // Slices the symbol input with the record's modulation: its EVM and ratio.
  [[nodiscard]] CJSymbolSlicer::SymbolQuality MeasureOFDMSymbolEVM(int modulationType);
  // Measures the symbols of the slot held in the slot samples.
  void MeasureSlot();

  int referenceLength_ = 0;
  CJArrayStore<CJComplex> reference_;
  CJArrayStore<CJComplex> slotSamples_;
  CJArrayStore<CJComplex> symbolInput_;
  CJArrayStore<CJComplex> normalised_;
  CJArrayStore<CJComplex> errors_;
  std::unique_ptr<CJLTEOFDMSymbol> symbol_;
  std::unique_ptr<CJLTEBasebandProc> baseband_;
};
