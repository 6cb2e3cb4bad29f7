#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"

class CJCDecimate;
class CJFSKClockDetect;
class CJFSKConvertToFrequency;
class CJFSKDemod;
class CJFSKFreqOffsetRemove;
class CJFSKResample;
class CJFrequencyShift;
class CJSpectralCarrierEstimation;
class CJVSAAvgSpectrum;

// The FSK demodulation pipeline that the FSK and GSM receivers share: optional shift and
// decimation, the receiver's own cut of the block, spectra and the spectral carrier estimate,
// instantaneous frequency, offset removal, symbol clock within 2 % of the nominal rate, resampling
// to a fixed number of samples per symbol and 2-, 4- or 8-level decisions. The receivers differ
// only in how they cut the block (stage 3). The blocks are made by the first set-up and keep their
// state (the offset remover's among it) from block to block; the frequency of each block starts
// afresh, as each block is cut on its own.
class CJFSKPipeline : public CJRcvrStepMachine {
 public:
  // Stages in the order they run; pre-processing only when it is on, and a run without a clock
  // skips from the clock stage to finish.
  enum Stage : int {
    kStageInput = 1,
    kStagePreProcessing = 2,
    kStageCut = 3,
    kStageSpectra = 4,
    kStageFrequency = 5,
    kStageOffset = 6,
    kStageClock = 7,
    kStageResample = 8,
    kStageDecide = 9,
    kStageFinish = 10,
  };
  // The clock is searched between these multiples of the symbol rate.
  static constexpr double kClockSearchLow = 0.98;
  static constexpr double kClockSearchHigh = 1.02;

  ~CJFSKPipeline();

  // Hz, nominal symbol rate.
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }
  // SYMBOL_FSK2, SYMBOL_FSK4 or SYMBOL_FSK8 (default SYMBOL_FSK2).
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  [[nodiscard]] int GetSymbolType() const { return symbolType_; }
  // Shift and decimate the block before demodulating (default off).
  void SetPreProcessingOn(bool on) { preProcessingOn_ = on; }
  // Hz, shift of the pre-processing; stored clamped to +-fs/2 when applied.
  void SetFrequencyOffset(double offsetHz) { frequencyOffsetHz_ = offsetHz; }
  [[nodiscard]] double GetFrequencyOffset() const { return frequencyOffsetHz_; }
  // Hz: pre-processing decimates by the largest valid factor not above the input rate / this; 0 or
  // below: no decimation.
  void SetDecimationTargetRate(double rateHz) { decimationTargetRateHz_ = rateHz; }
  // Samples per symbol after resampling (default 8).
  void SetOversample(int oversample) { oversample_ = oversample; }
  [[nodiscard]] int GetOversample() const { return oversample_; }

  // The block after pre-processing (and the GSM cut); empty when neither ran.
  [[nodiscard]] const CJCArrayTD& GetProcessedBlock() const { return processed_; }
  // Decided levels and normalised symbol values, one per symbol at the detected symbol rate.
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const { return idealSymbols_; }
  [[nodiscard]] const CJCArrayTD& GetSymbols() const { return symbols_; }
  // Hz, instantaneous frequency as the last stage left it.
  [[nodiscard]] const CJFArrayTD& GetFrequencySignal() const { return frequency_; }
  // Averaged spectra of the input block and, with pre-processing, of the processed block.
  [[nodiscard]] const CJFArrayFD& GetInputSpectrum() const { return inputSpectrum_; }
  [[nodiscard]] const CJFArrayFD& GetProcessedSpectrum() const { return processedSpectrum_; }
  [[nodiscard]] const CJSpectrumMeasResults& GetSpectrumResults() const { return spectrumResults_; }
  [[nodiscard]] const CJFSKMeasResults& GetFSKResults() const { return fskResults_; }

 protected:
  // Stage 3 of a receiver: cuts the working block in place (and may set the processed block);
  // false ends the run without demodulating.
  using CutStage = std::function<bool(CJCArrayTD& working, CJCArrayTD& processed)>;

  CJFSKPipeline(std::string receiverName, double symbolRateHz, CutStage cut);

  // A stretch of the block's time axis, s, both ends included.
  struct TimeSpan {
    double firstSec = 0.0;
    double lastSec = 0.0;
  };
  // For the cut stage of a block of bursts: where the clock is searched again when the whole block
  // shows no clock line (quiet stretches between the bursts, noise without modulation, bury it).
  // First over the bursts together with everything between them set to 0, so that the lines of all
  // bursts add up and the rate holds over the whole block; then, should the bursts not share one
  // clock, over the strongest burst alone, which is then all that is demodulated (one burst's line
  // does not hold to a fraction of a symbol over the others). Forgotten at the next block.
  void SetClockRetry(const std::vector<TimeSpan>& bursts, const TimeSpan& strongest);

 private:
  void SetUp();
  int RunStage(int stage);
  int PreProcess();
  void MeasureSpectra();
  int DetectClock();
  // Searches the clock line of a frequency signal; true when one was accepted.
  bool SearchClock(const CJFArrayTD& signal);
  // The two searches of SetClockRetry; when one finds the line, timingSec := its timing against
  // the first sample of the frequency signal, which the strongest burst's search cuts to that burst.
  bool SearchClockOverBursts(double& timingSec);
  bool SearchClockInStrongestBurst(double& timingSec);
  // The sample of the frequency signal at a time on its axis, within the signal.
  [[nodiscard]] int FrequencySampleAt(double timeSec) const;
  void Decide();

  double symbolRateHz_;
  int symbolType_ = SYMBOL_FSK2;
  bool preProcessingOn_ = false;
  double frequencyOffsetHz_ = 0.0;
  double decimationTargetRateHz_ = 0.0;
  int oversample_ = 8;
  CutStage cut_;
  std::vector<TimeSpan> clockRetryBursts_;  // none: no second search
  TimeSpan clockRetryStrongest_;
  CJFArrayTD clockRetrySignal_;
  CJCArrayTD working_;
  CJCArrayTD processed_;
  CJCArrayTD idealSymbols_;
  CJCArrayTD symbols_;
  CJFArrayTD frequency_;
  CJFArrayFD inputSpectrum_;
  CJFArrayFD processedSpectrum_;
  CJSpectrumMeasResults spectrumResults_;
  CJFSKMeasResults fskResults_;
  std::unique_ptr<CJVSAAvgSpectrum> spectrum_;
  std::unique_ptr<CJSpectralCarrierEstimation> carrierEstimate_;
  std::unique_ptr<CJFrequencyShift> shifter_;
  std::unique_ptr<CJCDecimate> decimator_;
  std::unique_ptr<CJFSKConvertToFrequency> toFrequency_;
  std::unique_ptr<CJFSKFreqOffsetRemove> offsetRemove_;
  std::unique_ptr<CJFSKClockDetect> clockDetect_;
  std::unique_ptr<CJFSKResample> resample_;
  std::unique_ptr<CJFSKDemod> demod_;
};
