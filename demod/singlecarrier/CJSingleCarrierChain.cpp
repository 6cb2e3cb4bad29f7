#include "demod/singlecarrier/CJSingleCarrierChain.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJFFTPlan.h"
#include "dsp/CJSymbol.h"
#include "dsp/RateChangeStretch.h"

namespace {

// Taps of the receivers' trained equaliser.
constexpr int kChainEqualiserTaps = 35;
// Symbols of the zero-IF offset window.
constexpr int kChainIQOffsetWindow = 101;
// The fewest samples a symbol the stages after the clock work at.
constexpr int kChainMinSamplesPerSymbol = 2;
// Added to the block's samples a symbol before they are counted whole, so that a rate found a
// hair above the true one still counts them all.
constexpr double kChainSamplesPerSymbolMargin = 0.01;
// The largest share of a signal's power that a block below 2 samples a symbol may fold over from
// beyond its band's edges: -40 dB, which costs a measurement at Es/No 30 dB 0.4 dB at most.
constexpr double kChainMaxFoldedShare = 1e-4;

// The share of the power of a raised-cosine spectrum of the roll-off (a root-raised-cosine signal's
// power) that lies beyond +-fs / 2 at samplesPerSymbol = fs / Rs: over each edge, the part of the
// roll-off's width alpha Rs from (1 + alpha) Rs / 2 inwards by v alpha Rs holds
// alpha (v - sin(pi v) / pi) / 2 of it. Without a roll-off the band ends at +-Rs / 2.
double FoldedShare(double samplesPerSymbol, double rollOff) {
  if (!(rollOff > 0.0)) return samplesPerSymbol >= 1.0 ? 0.0 : 1.0;
  const double v = std::clamp((1.0 + rollOff - samplesPerSymbol) / (2.0 * rollOff), 0.0, 1.0);
  return rollOff * (v - std::sin(std::numbers::pi * v) / std::numbers::pi);
}

}  // namespace

void CJSingleCarrierChain::Configure(int symbolType, double symbolRateHz, bool exactRate,
                                     int filterType, float rollOff, double clockSearchSpan) {
  symbolType_ = symbolType;
  symbolRateHz_ = symbolRateHz;
  clockTopHz_ = exactRate ? symbolRateHz : (1.0 + clockSearchSpan) * symbolRateHz;
  rollOff_ = rollOff;
  // The filter the clock is searched through passes the band of the fastest signal the search
  // takes, its carrier anywhere the carrier search reaches: a filter made for the rate set cuts the
  // band's edges of a faster or offset signal, whose pairs of frequencies make the clock line,
  // and leaves the lines of repeating symbols, which lower frequencies make, standing above it.
  const double carrierReachHz = CJCarrierDetect::SearchHalfWidthHz(symbolType, clockTopHz_);
  clockFilterRateHz_ = clockTopHz_ + 2.0 * carrierReachHz / (1.0 + rollOff);
  exactRate_ = exactRate;
  filterType_ = filterType;
  clock_.SetUseExactRate(exactRate);
  clock_.SetKnownRate(symbolRateHz);
  clock_.SetConstrained(true);
  clock_.SetMinFrequency((1.0 - clockSearchSpan) * symbolRateHz);
  clock_.SetMaxFrequency((1.0 + clockSearchSpan) * symbolRateHz);
  carrierDetect_.SetSymbolType(symbolType);
  slicer_.SetSymbolType(symbolType);
  carrierTracker_.SetDecision([symbolType](const CJComplex& symbol) {
    return CJPSKIdealSymbolsFromSymbols::Decide(symbolType, symbol);
  });
  meas_.SetSymbolType(symbolType);
  filter_.SetFilterType(filterType);
  filter_.SetAlpha(rollOff);
  equaliser_.SetTraining(true);
  equaliser_.SetNumTaps(kChainEqualiserTaps);
  iqCorrect_.SetMovingAveragePoints(kChainIQOffsetWindow);
  iqCorrect_.SetSymbolType(symbolType);
}

void CJSingleCarrierChain::Clear() {
  for (CJCArrayTD* block : {&symbols_, &idealSymbols_}) block->Clear();
}

void CJSingleCarrierChain::KeepStretchWithin(double highestRateHz, int maxPoints) {
  const double rateHz = working_.GetSampleRate();
  const double highestHz = CJPSKClockDetect::SquaringRate(highestRateHz, clockTopHz_);
  const bool raised = highestHz > rateHz;
  const double kept = SamplesWithinOutput(rateHz, raised ? highestHz : rateHz, maxPoints, raised);
  if (!(kept >= 1.0)) throw CJError("Invalid input sample rate.", "CJSingleCarrierChain::KeepStretchWithin");
  if (kept < working_.GetNumPoints()) working_.LimitToNumPoints(static_cast<int>(kept));
}

void CJSingleCarrierChain::Decimate(int rate) {
  decimator_.SetDecimationRate(rate);
  decimator_.Decimate(&working_);
  working_.Set(decimator_.GetOutput());
}

void CJSingleCarrierChain::ResampleTo(double outputRateHz, double delaySec) {
  resampler_.SetOutputParameters(outputRateHz, delaySec);
  resampler_.SetInput(&working_);
  resampler_.Compute();
  working_.Set(resampler_.GetOutput());
}

int CJSingleCarrierChain::RunFilter(int oversample, double symbolRateHz) {
  filter_.SetOversampleRate(oversample);
  filter_.SetSymbolRate(symbolRateHz);
  filter_.SetInput(&working_);
  filter_.Compute();
  if (filterType_ == CJRecvFilter::kFilterNone) return 0;
  const int wrapped = RoundToInt(2.0 * working_.GetSampleRate() / symbolRateHz);
  // A symbol rate far below the block's rate leaves nothing between the wrapped ends.
  if (2.0 * wrapped >= filter_.GetOutput()->GetNumPoints()) throw CJError("Too few symbols to process.");
  return wrapped;
}

int CJSingleCarrierChain::FilterWorking(int oversample, double symbolRateHz) {
  const int dropped = RunFilter(oversample, symbolRateHz);
  working_.Set(filter_.GetOutput());
  working_.RemoveData(dropped, dropped);
  return dropped;
}

int CJSingleCarrierChain::ReceiveFilter() { return FilterWorking(0, symbolRateHz_); }

void CJSingleCarrierChain::FilterAtDetectedRate() { FilterWorking(ovs_, detectedRateHz_); }

bool CJSingleCarrierChain::DetectClock(CJPSKMeasResults& results, double ovsRateHz) {
  clock_.SetInput(&working_);
  return FindClock(results, ovsRateHz > 0.0 ? ovsRateHz : working_.GetSampleRate(), 0.0);
}

bool CJSingleCarrierChain::DetectClockThroughFilter(CJPSKMeasResults& results) {
  const int wrapped = RunFilter(0, clockFilterRateHz_);
  const CJCArrayTD& filtered = *filter_.GetOutput();
  const double fs = filtered.GetSampleRate();
  clock_.SetInput(filtered.GetData() + wrapped, filtered.GetNumPoints() - 2 * wrapped, fs);
  return FindClock(results, fs, wrapped / fs);
}

bool CJSingleCarrierChain::FindClock(CJPSKMeasResults& results, double ovsRateHz,
                                     double inputStartSec) {
  if (exactRate_) {
    clock_.DoSingleFreq();
  } else {
    clock_.DoSearch();
  }
  results.clockFound = clock_.IsFound();
  if (!results.clockFound) return false;
  detectedRateHz_ = clock_.GetSymbolRate();
  results.clockFound = CountSamplesPerSymbol(ovsRateHz);
  if (!results.clockFound) return false;
  const double symbolSec = 1.0 / detectedRateHz_;
  timingOffsetSec_ = std::remainder(clock_.GetTimingOffset() - inputStartSec, symbolSec);
  results.symbolRateSps = detectedRateHz_;
  results.timingOffsetSec = timingOffsetSec_;
  return true;
}

bool CJSingleCarrierChain::CountSamplesPerSymbol(double ovsRateHz) {
  const double samplesPerSymbol = ovsRateHz / detectedRateHz_ + kChainSamplesPerSymbolMargin;
  ovs_ = static_cast<int>(samplesPerSymbol);
  if (ovs_ >= kChainMinSamplesPerSymbol) return true;
  // Below 2 samples a symbol the block holds the signal only when its band fits within the sample
  // rate, and an aliased block would be measured as a figure far off the signal's; one that holds
  // it is brought to 2, which the slicer and a filter at the rate found need.
  if (filterType_ == CJRecvFilter::kFilterNone) return false;
  if (FoldedShare(samplesPerSymbol, rollOff_) > kChainMaxFoldedShare) return false;
  ovs_ = kChainMinSamplesPerSymbol;
  return true;
}

void CJSingleCarrierChain::Resample() {
  ResampleTo(ovs_ * detectedRateHz_, timingOffsetSec_);
  working_.RemoveData(2 * ovs_, 2 * ovs_);
}

void CJSingleCarrierChain::RemoveCarrierBeforeClock(std::span<const CJComplex> stretch,
                                                    CJPSKMeasResults& results) {
  // The line's zoom needs two symbols; a block this short fails at the filters after it.
  if (stretch.size() < 2) return;
  carrierDetect_.SetOversample(1);
  carrierDetect_.SetInput(stretch.data(), static_cast<int>(stretch.size()), working_.GetSampleRate());
  carrierDetect_.Compute();
  if (!carrierDetect_.IsFound()) return;
  const double offsetHz = carrierDetect_.GetFrequencyOffset();
  if (std::fabs(offsetHz) > CJCarrierDetect::SearchHalfWidthHz(symbolType_, symbolRateHz_)) return;
  results.carrierFreqHz += offsetHz;
  CorrectCarrier(-offsetHz, 0.0F);
}

void CJSingleCarrierChain::RecoverCarrier(CJPSKMeasResults& results) {
  RecoverCarrierFrom(working_, results);
}

void CJSingleCarrierChain::RecoverCarrierThroughFilter(CJPSKMeasResults& results) {
  RunFilter(ovs_, detectedRateHz_);
  RecoverCarrierFrom(*filter_.GetOutput(), results);
}

void CJSingleCarrierChain::RecoverCarrierFrom(const CJCArrayTD& block, CJPSKMeasResults& results) {
  carrierDetect_.SetOversample(ovs_);
  carrierDetect_.SetInput(&block);
  carrierDetect_.Compute();
  if (!carrierDetect_.IsFound()) return;
  results.carrierFreqHz += carrierDetect_.GetFrequencyOffset();
  results.carrierPhaseDeg = carrierDetect_.GetPhase();
  results.carrierFound = true;
  CorrectCarrier(-carrierDetect_.GetFrequencyOffset(), -carrierDetect_.GetPhase());
}

void CJSingleCarrierChain::CorrectCarrier(double shiftHz, float phaseDeg) {
  carrierCorrect_.SetFrequencyShift(shiftHz);
  carrierCorrect_.SetPhase(phaseDeg);
  carrierCorrect_.SetInput(&working_);
  carrierCorrect_.Compute();
  working_.Set(carrierCorrect_.GetOutput());
}

void CJSingleCarrierChain::Slice() {
  slicer_.SetOversample(ovs_);
  slicer_.SetInput(&working_);
  slicer_.Compute();
  TakeDecisions(slicer_.GetSymbols(), slicer_.GetIdealSymbols(), slicer_.GetScaledInput());
}

void CJSingleCarrierChain::FollowCarrier(CJPSKMeasResults& results) {
  if (!carrierTracker_.Compute(working_, ovs_)) return;
  carrierTracker_.TurnBack(working_, ovs_);
  carrierTracker_.AddLineTo(results, detectedRateHz_);
  Slice();
}

void CJSingleCarrierChain::TakeDecisions(const CJCArrayTD& symbols, const CJCArrayTD& idealSymbols,
                                         const CJCArrayTD& scaled) {
  SetDecisions(symbols, idealSymbols);
  working_.Set(&scaled);
}

void CJSingleCarrierChain::SetDecisions(const CJCArrayTD& symbols, const CJCArrayTD& idealSymbols) {
  symbols_.Set(&symbols);
  idealSymbols_.Set(&idealSymbols);
}

void CJSingleCarrierChain::Equalise() {
  equaliser_.SetSymbols(&symbols_);
  equaliser_.SetIdealSymbols(&idealSymbols_);
  equaliser_.Compute();
  symbols_.Set(&equaliser_.GetOutput());
}

void CJSingleCarrierChain::CorrectIQ(bool offsetOn, bool imbalanceOn) {
  iqCorrect_.SetOffsetCorrectionOn(offsetOn);
  iqCorrect_.SetImbalanceCorrectionOn(imbalanceOn);
  iqCorrect_.SetSymbols(&symbols_);
  iqCorrect_.SetIdealSymbols(&idealSymbols_);
  iqCorrect_.Compute();
  symbols_.Set(&iqCorrect_.GetOutput());
}

void CJSingleCarrierChain::Measure(CJPSKMeasResults& results) {
  meas_.SetSymbols(&symbols_);
  meas_.SetIdealSymbols(&idealSymbols_);
  meas_.Compute();
  results.symbolType = symbolType_;
  results.esNodB = meas_.GetSNR();
  results.ebNodB = CJSymbol::EbNodBFromEsNodB(results.esNodB, CJSymbol::BitsPerSymbol(symbolType_));
  results.evmPercent = meas_.GetEVM();
  results.evmdB = meas_.GetEVMdB();
  results.merPercent = meas_.GetMER();
  results.phaseErrorDeg = meas_.GetPhaseError();
  results.iqDCOffsetdB = meas_.GetIQOffset();
  results.iqImbalancedB = meas_.GetIQImbalance();
  results.quadratureErrorDeg = meas_.GetQuadratureError();
}
