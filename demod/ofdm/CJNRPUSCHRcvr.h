#pragma once
#include <memory>
#include <vector>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "core/CJStopFlag.h"
#include "demod/ofdm/CJOFDMSlotRcvr.h"
#include "demod/ofdm/CJPhaseDrift.h"

class CJCArrayTD;
class CJNR;
class CJNRBasebandProc;
class CJNROFDMSymbol;
class CJNRReferenceGen;
class CJNRTransformPrecoder;

// Measures one slot of a 5G NR uplink shared channel (CP-OFDM or DFT-s-OFDM) in a block of IQ
// samples at 1.96608e9 samples per second: finds the slot by correlating with the time-domain DMRS
// symbol (symbol 0 of the slot), removes the frequency error and the common LO phase, equalises every subcarrier against
// the reference, de-precodes, slices and reports EVM per symbol, per subcarrier and overall, and a
// signal-to-error figure. Every other symbol of the slot carries data of the record's modulation
// over the whole allocation. Used on the engine thread; errors carry "CJNRPUSCHRcvr::<Method>".
class CJNRPUSCHRcvr : public CJOFDMSlotRcvr {
 public:
  // Smoothed equalisation averages each subcarrier with up to this many neighbours on each side.
  static constexpr int kSmoothingHalfWidth = 19;

  CJNRPUSCHRcvr();
  ~CJNRPUSCHRcvr();
  CJNRPUSCHRcvr(const CJNRPUSCHRcvr&) = delete;
  CJNRPUSCHRcvr& operator=(const CJNRPUSCHRcvr&) = delete;

  // ---- Configuration, set by the owner before Initialize ---------------------------------------
  void SetNR(CJNR* nr) { nr_ = nr; }  // not owned; Initialize may overwrite its point A
  void SetEqualizationType(int type) { equalizationType_ = type; }  // NREqualizationType
  void SetAutoPointA(bool on) { autoPointA_ = on; }
  void SetBandlimitOn(bool on) { bandlimitOn_ = on; }
  // The block of the next Compute, not owned and left as it is (band-limiting filters a copy).
  void SetInput(const CJCArrayTD* block) { input_ = block; }
  // The flag that Compute looks at between band-limiting, the reference search and the slot,
  // throwing CJStopped once it is raised (not owned; null, the default: none).
  void SetStopFlag(const CJStopFlag* flag) { stopFlag_ = flag; }

  // Checks the record ("Null pointer to NR configuration object.", "Unknown subcarrier spacing
  // type.", "Invalid NR cyclic prefix type.", "Invalid NR modulation type.", "Invalid number of
  // resource blocks."); an equalisation type other than 0 or 1 becomes 0; sizes the working arrays
  // and empties the per-subcarrier statistics.
  void Initialize();
  // Measures the input block: "Null pointer to input data.", "Invalid number of input points.",
  // "Invalid input sample rate." (more than 1 Hz off the record's), "Too many input points." above
  // GetMaxInputPoints(). A block without a peak of CJReferenceSearch::kPeakThreshold is no error:
  // nothing is measured.
  void Compute();

  // The longest block Compute accepts: two slots plus one reference symbol (valid after
  // Initialize), so a search always finds one whole slot without correlating unbounded input.
  [[nodiscard]] int GetMaxInputPoints() const;

  // ---- Results of the last Compute beside those of CJOFDMSlotRcvr -------------------------------
  using CJOFDMSlotRcvr::GetSignalToErrordB;
  using CJOFDMSlotRcvr::GetSymbolRatio;
  // The equaliser of the last measured slot, one value per subcarrier.
  [[nodiscard]] const CJArrayStore<CJComplex>& GetEqualizer() const { return equalizer_; }

 private:
  // The DMRS of the first slot as time samples: other CP followed by the FFT-length symbol.
  void MakeReference();
  // corrected slot = samples x e^(-j phaseRad) for slot-sample count values, after the slot's
  // frequency error, estimated from its cyclic prefixes, is removed.
  void CorrectLOPhase(const CJComplex* samples, int count, float phaseRad);
  // eq_k = R_k / Y_k from the first symbol of samples (0 where Y_k is 0), smoothed for type 1.
  void CalculateEqualization(const CJComplex* samples, int count);
  // Working symbol x equaliser.
  void ApplyEqualization();
  // De-precodes (DFT-s-OFDM) or copies the working symbol into the decoded values.
  void DecodeSymbol();
  // Slices the decoded values with the record's modulation: the symbol's EVM and ratio.
  [[nodiscard]] CJSymbolSlicer::SymbolQuality MeasureOFDMSymbolEVM(int modulationType);
  // Measures the slot that starts at lag in the input: its data symbols are decoded, the phase
  // drift that the frequency estimate leaves is fitted to their decisions (CJPhaseDrift) and taken
  // out, and they are measured.
  void MeasureSlot(const CJComplex* samples, int count, float phaseRad);
  // The decoded values of data symbol symbolIndex (1 ..) of the slot.
  [[nodiscard]] CJComplex* SlotRow(int symbolIndex);
  // Samples from the reference symbol's useful part to symbol symbolIndex's.
  [[nodiscard]] int SymbolTime(int symbolIndex) const;

  [[nodiscard]] const CJNR& Record() const;

  bool initialised_ = false;
  bool bandlimitOn_ = false;
  bool autoPointA_ = false;
  int referenceLength_ = 0;
  int slotSamples_ = 0;
  int equalizationType_ = 0;
  std::vector<int> usefulStarts_;  // of the slot's symbols, from the search's lag
  CJNR* nr_ = nullptr;
  const CJCArrayTD* input_ = nullptr;
  const CJStopFlag* stopFlag_ = nullptr;
  CJArrayStore<CJComplex> bandlimited_;  // the filtered copy of the input
  CJArrayStore<CJComplex> reference_;
  CJArrayStore<CJComplex> equalizer_;
  CJArrayStore<CJComplex> rawEqualizer_;
  CJArrayStore<CJComplex> decoded_;
  CJArrayStore<CJComplex> normalised_;
  CJArrayStore<CJComplex> errors_;
  CJArrayStore<CJComplex> ideal_;        // decisions: normalised less errors
  CJArrayStore<CJComplex> slotDecoded_;  // the slot's decoded data symbols, one row of M each
  CJArrayStore<CJComplex> correctedSlot_;
  CJPhaseDrift drift_;
  std::unique_ptr<CJNROFDMSymbol> symbol_;
  std::unique_ptr<CJNROFDMSymbol> refSymbol_;
  std::unique_ptr<CJNRTransformPrecoder> precoder_;
  std::unique_ptr<CJNRBasebandProc> baseband_;
  std::unique_ptr<CJNRReferenceGen> referenceGen_;
};
