#pragma once

#include <span>
#include <vector>

#include "core/CJArrayStore.h"
#include "core/CJCArray.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJReferenceSearch.h"
#include "demod/ofdm/CJSlotEVMAccumulator.h"
#include "demod/ofdm/CJSubcarrierEVMStats.h"
#include "demod/ofdm/CJSymbolSlicer.h"

class CJCArrayTD;

// The results and the bookkeeping of one measurement that the NR PUSCH, LTE PUSCH and LTE PDSCH
// receivers share: the reference search, the measured symbols with their error vectors, the
// per-subcarrier statistics and the overall figures of the measured slots. A receiver begins a
// measurement, searches, records every measured symbol, closes each slot and finishes.
class CJOFDMSlotRcvr {
 public:
  CJOFDMSlotRcvr(const CJOFDMSlotRcvr&) = delete;
  CJOFDMSlotRcvr& operator=(const CJOFDMSlotRcvr&) = delete;

  // ---- Results of the last measurement -------------------------------------------------------
  [[nodiscard]] bool GetReferenceFound() const { return referenceFound_; }
  [[nodiscard]] int GetNumSlotsMeasured() const { return slotsMeasured_; }
  [[nodiscard]] float GetEVMPercent() const { return evmPercent_; }
  [[nodiscard]] float GetSymbolEVM() const { return symbolEVM_; }  // last symbol, fraction
  [[nodiscard]] float GetSlotEVM() const { return slotEVM_; }      // last slot, fraction
  [[nodiscard]] int GetNumSubcarriers() const { return numSubcarriers_; }
  // Every measured symbol's values as measured (normalised, after all equalisation) and its error
  // vectors, symbol after symbol, once the measurement has finished.
  [[nodiscard]] const CJCArray& GetCorrectedSymbols() const { return correctedSymbols_; }
  [[nodiscard]] const CJCArray& GetErrorVectors() const { return errorVectors_; }
  // Per-subcarrier minimum, maximum and RMS EVM %; kept when a measurement finds no slot.
  [[nodiscard]] const CJSubcarrierEVMStats& GetSubcarrierStats() const { return stats_; }
  // |coefficient| of every correlation lag of the last search that found the reference (of a
  // search with several references, those of the lags it read; the others 0).
  [[nodiscard]] const CJArrayStore<float>& GetCorrelationMagnitudes() const {
    return search_.GetMagnitudes();
  }

 protected:
  CJOFDMSlotRcvr();
  ~CJOFDMSlotRcvr();

  // The figures of receivers that measure a signal-to-error ratio per symbol.
  [[nodiscard]] float GetSymbolRatio() const { return symbolRatio_; }  // last symbol, linear
  [[nodiscard]] float GetSignalToErrordB() const { return signalToErrordB_; }

  // Forgets the last measurement: no reference, no slots, figures 0, empty symbol lists. The
  // per-subcarrier statistics stay.
  void BeginMeasurement();
  // Searches count samples for the reference (CJReferenceSearch::Search); sets reference found. A
  // block shorter than the reference holds none: it is too short to measure, which the managers
  // answer with a status, not an error of the correlator.
  bool SearchReference(const CJComplex* samples, int count, const CJComplex* reference,
                       int referenceLength);
  // Searches count samples for any of references (CJReferenceSearch::SearchEach); sets reference
  // found. A block shorter than the references holds none.
  bool SearchReferences(const CJComplex* samples, int count,
                        std::span<const CJComplex* const> references, int referenceLength);
  // Not const: the lags of a SearchEach are correlated as they are read.
  [[nodiscard]] CJReferenceSearch& Search() { return search_; }
  // One measured symbol of numSubcarriers values: its quality, measured values and error vectors;
  // the first symbol of a measurement restarts the per-subcarrier statistics. The values are
  // gathered in growing buffers kept between blocks and handed to the symbol lists when the
  // measurement finishes: appending to the lists symbol by symbol copied all earlier symbols again
  // each time, a cost that grew with the square of a block's slots.
  void RecordSymbol(CJSymbolSlicer::SymbolQuality quality, const CJComplex* corrected,
                    const CJComplex* errors);
  // Ends the slot of the symbols recorded since the last close: its RMS EVM.
  void CloseSlot();
  // The symbol lists of the recorded symbols, and the overall EVM, signal-to-error figure and RMS
  // EVM per subcarrier of the closed slots; the figures do not change without one.
  void FinishMeasurement();
  // Empties the per-subcarrier statistics (a new configuration).
  void ClearSubcarrierStats() { stats_.Clear(); }

  // The checks of a block before a measurement, in order: "Null pointer to input data." (no block
  // or no samples), "Invalid number of input points." (count <= 0), "Invalid input sample rate."
  // (more than 1 Hz off sampleRateHz). Returns the block's count.
  static int CheckInput(const CJCArrayTD* block, double sampleRateHz);
  // Slices count values of input with constellation (CJSymbolSlicer::Measure) into corrected and
  // errors after the checks "Null pointer to input data.", "Null pointer to corrected symbol
  // array.", "Null pointer to symbol EVM array.".
  static CJSymbolSlicer::SymbolQuality MeasureSlicedSymbol(
      CJSymbolSlicer::Constellation constellation, const CJComplex* input, CJComplex* corrected,
      CJComplex* errors, int count);

  int numSubcarriers_ = 0;  // M, set by the receiver's initialisation

 private:
  bool referenceFound_ = false;
  bool firstSymbol_ = true;
  int slotsMeasured_ = 0;
  float symbolEVM_ = 0.0f;
  float slotEVM_ = 0.0f;
  float evmPercent_ = 0.0f;
  float symbolRatio_ = 0.0f;
  float signalToErrordB_ = 0.0f;
  CJSubcarrierEVMStats stats_;
  CJSlotEVMAccumulator accumulator_;
  CJCArray correctedSymbols_;
  CJCArray errorVectors_;
  std::vector<CJComplex> recordedCorrected_;  // the symbols recorded since BeginMeasurement
  std::vector<CJComplex> recordedErrors_;
  CJReferenceSearch search_;
};
