#pragma once

#include <span>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJAdaptiveEQ.h"
#include "demod/singlecarrier/CJCarrierCorrect.h"
#include "demod/singlecarrier/CJCarrierLineTracker.h"
#include "demod/singlecarrier/CJCarrierDetect.h"
#include "demod/singlecarrier/CJIQCorrectZIF.h"
#include "demod/singlecarrier/CJPSKClockDetect.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJSymbolMeas.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJRecvFilter.h"

// The stages every single-carrier PSK/QAM receiver runs on its working block, one call each, so a
// receiver can step through them, skip the ones its settings switch off and show the block between
// them: receive filter, symbol clock, resampling to a whole number of samples per symbol, carrier
// recovery, slicing, adaptive equalisation, zero-IF IQ correction and the symbol measurement.
// A receiver may instead filter last (DetectClockThroughFilter, Resample,
// RecoverCarrierThroughFilter, FilterAtDetectedRate): the filter that shapes the symbols is then
// made for the rate found rather than the rate set, and meets the signal with its carrier removed,
// whose offset would otherwise move the signal's edge into the filter's slope.
class CJSingleCarrierChain {
 public:
  // Share of the nominal symbol rate the clock search may stray by default.
  static constexpr double kDefaultClockSearchSpan = 0.05;

  // The nominal symbol rate, the clock mode (measured at that rate, or searched within
  // +-clockSearchSpan of it), the receive filter (a CJRecvFilter type) and its roll-off, and the
  // symbol type.
  void Configure(int symbolType, double symbolRateHz, bool exactRate, int filterType, float rollOff,
                 double clockSearchSpan = kDefaultClockSearchSpan);

  // Empties the symbols. The working block keeps its samples and buffer: every receiver fills it
  // from its input before any stage reads it, and a block of the same size then reuses the buffer.
  void Clear();

  // The working block; the stages replace it.
  [[nodiscard]] CJCArrayTD& GetWorking() { return working_; }
  [[nodiscard]] const CJCArrayTD& GetWorking() const { return working_; }

  // Keeps no more of the working block's first samples than become maxPoints at highestRateHz, the
  // highest rate a later stage brings them to (the block's own rate when none raises it), or at
  // twice that rate when the clock search squares the block there (CJPSKClockDetect::SquaringRate),
  // so that no stage holds more than maxPoints. A rate so low that one sample would become more
  // fails with "Invalid input sample rate.".
  void KeepStretchWithin(double highestRateHz, int maxPoints);
  // Decimates the working block by rate (a product of 2, 3, 5 and 7).
  void Decimate(int rate);
  // Resamples the working block to outputRateHz, delayed by delaySec.
  void ResampleTo(double outputRateHz, double delaySec);

  // Filters the working block; after a real filter round(2 fs / Rs) samples are dropped from
  // each end, where the circular filter wraps, with the time origin left in place. Returns the
  // number dropped from the front; "Too few symbols to process." when they are the whole block.
  int ReceiveFilter();
  // Finds the symbol clock; with it, results get the rate and timing. Sets results.clockFound.
  // The samples per symbol are those of ovsRateHz at the detected rate (0: the working block's
  // rate), since a receiver that brought its block to another rate may count them from its input;
  // below 2 they become 2 when the signal's band, (1 + roll-off) x the rate found, fits within
  // ovsRateHz (no more than 1e-4 of the signal's power beyond it), and otherwise (or without a
  // receive filter, whose band is unknown) the clock counts as not found.
  bool DetectClock(CJPSKMeasResults& results, double ovsRateHz = 0.0);
  // DetectClock on the working block as a receive filter leaves it (its wrapped ends left out), the
  // working block staying unfiltered; the timing is that of the working block's own samples. The
  // filter is made for the top of the clock search widened by the carrier search's reach on each
  // side (CJCarrierDetect::SearchHalfWidthHz), so that it passes the whole band of any signal the
  // later stages take.
  bool DetectClockThroughFilter(CJPSKMeasResults& results);
  // Resamples to ovs samples per detected symbol with the clock timing as delay and drops 2 ovs
  // samples from each end.
  void Resample();
  // Before the clock stage: the carrier found on stretch, samples at the working block's rate that
  // line up with its start (such as a filtered copy of them), each taken as a symbol (the line that
  // the power M leaves stands at every timing of the symbols, where one sample a symbol would lose
  // most of it between their instants), is removed from the whole working block when it lies
  // within the search of RecoverCarrier (+-Rs / (8 M)); results' carrier frequency takes it.
  // Filters made for a fixed rate that meet the block before its clock is known so meet its signal
  // centred. Nothing is marked found: RecoverCarrier decides that on the block left here.
  void RemoveCarrierBeforeClock(std::span<const CJComplex> stretch, CJPSKMeasResults& results);
  // Detects and removes the carrier offset and phase; results get them when found.
  void RecoverCarrier(CJPSKMeasResults& results);
  // After Resample of an unfiltered block: the carrier detected on the block as the receive filter
  // made for the detected rate leaves it, and removed from the unfiltered block.
  void RecoverCarrierThroughFilter(CJPSKMeasResults& results);
  // Filters the resampled working block with the receive filter made for the detected rate and
  // drops the 2 ovs samples of each end that the circular filter wraps.
  void FilterAtDetectedRate();
  // Decides the symbols: measured and ideal symbols, and the scaled block as working block.
  void Slice();
  // After Slice: follows the carrier the line estimate left along the block (a few hertz of a
  // line estimate over a few thousand symbols turn the ends of the block against its middle),
  // turns the working block back by it and decides again; results' carrier frequency and phase
  // take the refinement. Nothing changes when no symbol decides to a point other than 0.
  void FollowCarrier(CJPSKMeasResults& results);
  // The same from a receiver's own slicer: its symbols, their decisions and its scaled block.
  void TakeDecisions(const CJCArrayTD& symbols, const CJCArrayTD& idealSymbols, const CJCArrayTD& scaled);
  // Replaces the symbols and their decisions, the working block staying.
  void SetDecisions(const CJCArrayTD& symbols, const CJCArrayTD& idealSymbols);
  // Replaces the measured symbols by those of the trained 35-tap equaliser.
  void Equalise();
  // Replaces the measured symbols by their zero-IF corrected form.
  void CorrectIQ(bool offsetOn, bool imbalanceOn);
  // Fills the quality fields of results from the measured and ideal symbols.
  void Measure(CJPSKMeasResults& results);

  // Samples per symbol after the clock stage.
  [[nodiscard]] int GetSamplesPerSymbol() const { return ovs_; }
  [[nodiscard]] const CJCArrayTD& GetSymbols() const { return symbols_; }
  [[nodiscard]] const CJCArrayTD& GetIdealSymbols() const { return idealSymbols_; }

 private:
  // Runs the receive filter, made for symbolRateHz at oversample samples per symbol (0: derived
  // from the rate), on the working block into its own output; returns the samples of each end that
  // the circular filter wraps, round(2 fs / symbolRateHz) (0 without a filter); "Too few symbols to
  // process." when the wrapped ends are the whole block.
  int RunFilter(int oversample, double symbolRateHz);
  // RunFilter, then the output less its wrapped ends becomes the working block; returns the number
  // dropped from each end.
  int FilterWorking(int oversample, double symbolRateHz);
  // The clock of the block the detector was given, which starts inputStartSec into the working
  // block; ovs counts the samples of ovsRateHz in a symbol.
  bool FindClock(CJPSKMeasResults& results, double ovsRateHz, double inputStartSec);
  // ovs_ := the whole samples of ovsRateHz in a symbol at the detected rate, raised to 2 from below
  // when the signal's band fits; false (not measurable) when it does not.
  bool CountSamplesPerSymbol(double ovsRateHz);
  // Detects the carrier on block, which lines up with the working block, and removes it from the
  // working block.
  void RecoverCarrierFrom(const CJCArrayTD& block, CJPSKMeasResults& results);
  // Turns the working block by phaseDeg and shifts it by shiftHz.
  void CorrectCarrier(double shiftHz, float phaseDeg);

  int symbolType_ = 0;
  double symbolRateHz_ = 0.0;
  double clockTopHz_ = 0.0;  // the highest rate the clock stage looks at
  double clockFilterRateHz_ = 0.0;  // the rate of the filter the clock is searched through
  float rollOff_ = 0.0f;  // of the receive filter
  bool exactRate_ = false;
  int filterType_ = CJRecvFilter::kFilterNone;
  int ovs_ = 0;
  double detectedRateHz_ = 0.0;
  double timingOffsetSec_ = 0.0;
  CJCArrayTD working_;
  CJCArrayTD symbols_;
  CJCArrayTD idealSymbols_;
  CJCDecimate decimator_;
  CJRecvFilter filter_;
  CJPSKClockDetect clock_;
  CJCResampleCZT resampler_;
  CJCarrierDetect carrierDetect_;
  CJCarrierCorrect carrierCorrect_;
  CJCarrierLineTracker carrierTracker_;
  CJPSKIdealSymbolsFromSymbols slicer_;
  CJAdaptiveEQ equaliser_;
  CJIQCorrectZIF iqCorrect_;
  CJSymbolMeas meas_;
};
