/*
 * Runs one block through a chain of stages, each of which returns the number of the next. The
 * block travels in working_ until the frequency stage, and from there on in frequency_, which the
 * offset, clock and resampling stages each replace with their own output. The carrier frequency is
 * built up along the way: centre frequency, minus the shift, plus the mean offset, plus the offset
 * left at the decisions. A refused cut or a missing clock goes straight to the finish, with the
 * results so far kept.
 */
#include "demod/singlecarrier/CJFSKPipeline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "demod/singlecarrier/CJFSKClockDetect.h"
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"
#include "demod/singlecarrier/CJFSKDemod.h"
#include "demod/singlecarrier/CJFSKFreqOffsetRemove.h"
#include "demod/singlecarrier/CJFSKResample.h"
#include "demod/singlecarrier/CJSpectralCarrierEstimation.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJDecimate.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJVSAAvgSpectrum.h"

namespace {

// A pre-processing shift this small is not worth a pass over the block.
constexpr double kMinShiftHz = 1.0;
// Share of the power inside the band of the spectral carrier estimate, %.
constexpr float kCarrierPowerPercent = 98.0F;

template <typename T>
void MakeIfAbsent(std::unique_ptr<T>& block) {
  if (block == nullptr) block = std::make_unique<T>();
}

}  // namespace

// The base class is constructed before the members, and both steps capture this, so they must not
// run until construction is complete.
CJFSKPipeline::CJFSKPipeline(std::string receiverName, double symbolRateHz, CutStage cut)
    : CJRcvrStepMachine(
          std::move(receiverName),
          Steps{[this] { SetUp(); }, [this](int stage) { return RunStage(stage); }, kStageFinish}),
      symbolRateHz_(symbolRateHz),
      cut_(std::move(cut)) {}

// Defined here because the unique_ptr members need their complete types, which the header only
// forward-declares.
CJFSKPipeline::~CJFSKPipeline() = default;

void CJFSKPipeline::SetUp() {
  // Results are emptied first, so a run that ends early does not show those of the block before.
  for (CJCArrayTD* a : {&working_, &processed_, &idealSymbols_, &symbols_}) a->Clear();
  frequency_.Clear();
  inputSpectrum_.Clear();
  processedSpectrum_.Clear();
  spectrumResults_ = CJSpectrumMeasResults{};
  fskResults_ = CJFSKMeasResults{};
  // Burst times belong to one block's time axis, so the cut stage has to hand them over anew for
  // each block.
  clockRetryBursts_.clear();
  MakeIfAbsent(spectrum_);
  if (carrierEstimate_ == nullptr) {
    carrierEstimate_ = std::make_unique<CJSpectralCarrierEstimation>();
    carrierEstimate_->SetAutoAverages(true);
    carrierEstimate_->SetAutoRBW(true);
    carrierEstimate_->SetPowerPercentage(kCarrierPowerPercent);
  }
  MakeIfAbsent(shifter_);
  MakeIfAbsent(decimator_);
  MakeIfAbsent(toFrequency_);
  if (offsetRemove_ == nullptr) {
    offsetRemove_ = std::make_unique<CJFSKFreqOffsetRemove>();
    offsetRemove_->SetAveragingOn(false);
    offsetRemove_->SetAveragingTime(0.001);
  }
  MakeIfAbsent(clockDetect_);
  MakeIfAbsent(resample_);
  MakeIfAbsent(demod_);
}

int CJFSKPipeline::RunStage(int stage) {
  switch (stage) {
    case kStageInput:
      working_.Set(&CheckedInput());
      // Starting value of the carrier sum; the later stages add to it or subtract from it, so it
      // must be set before them.
      fskResults_.carrierFreqHz = CheckedInput().GetCenterFreq();
      return preProcessingOn_ ? kStagePreProcessing : kStageCut;
    case kStagePreProcessing:
      return PreProcess();
    case kStageCut:
      return cut_(working_, processed_) ? kStageSpectra : kStageFinish;
    case kStageSpectra:
      MeasureSpectra();
      return kStageFrequency;
    case kStageFrequency:
      // Each block is cut from the capture on its own (to its burst, or to its timeslots), so its
      // phase does not go on from the last block's: measured against that, its first value would be
      // a spike that hides the symbol clock.
      toFrequency_->Restart();
      toFrequency_->SetSymbolRate(symbolRateHz_);
      toFrequency_->SetInput(&working_);
      toFrequency_->Compute();
      frequency_.Set(&toFrequency_->GetOutput());
      return kStageOffset;
    case kStageOffset:
      offsetRemove_->SetInput(&frequency_);
      offsetRemove_->Compute();
      frequency_.Set(&offsetRemove_->GetOutput());
      fskResults_.carrierFreqHz += offsetRemove_->GetOffset();
      return kStageClock;
    case kStageClock:
      return DetectClock();
    case kStageResample:
      resample_->SetOversample(oversample_);
      // The detected rate, not the nominal one: resampling at the nominal rate would let the
      // symbol middles drift along the block.
      resample_->SetSymbolRate(fskResults_.symbolRateSps);
      resample_->SetTimeDelay(fskResults_.timingOffsetSec);
      resample_->SetInput(&frequency_);
      resample_->Compute();
      frequency_.Set(&resample_->GetOutput());
      return kStageDecide;
    case kStageDecide:
      Decide();
      return kStageFinish;
    default:
      return kStageFinish;
  }
}

int CJFSKPipeline::PreProcess() {
  const double halfRate = working_.GetSampleRate() / 2.0;
  frequencyOffsetHz_ = std::clamp(frequencyOffsetHz_, -halfRate, halfRate);
  if (std::abs(frequencyOffsetHz_) > kMinShiftHz) {
    shifter_->Compute(&working_, frequencyOffsetHz_);
    working_.Set(shifter_->GetOutput());
    shifter_->GetOutput()->Clear();
    // Takes the shift back out of the carrier. With the centre at 1000 MHz, a shift of +200 kHz
    // and a mean offset of 5 kHz found later, the sum is 999.805 MHz.
    fskResults_.carrierFreqHz -= frequencyOffsetHz_;
  }
  // A target rate of 0 or below names no factor: the block keeps its rate.
  const int factor =
      decimationTargetRateHz_ > 0.0
          ? CJDecimate::GetValidRateBelow(CheckedInput().GetSampleRate() / decimationTargetRateHz_)
          : 1;
  if (factor > 1) {
    decimator_->SetDecimationRate(factor);
    decimator_->Decimate(&working_);
    working_.Set(decimator_->GetOutput());
    decimator_->GetOutput()->Clear();
  }
  // Taken before the cut, which may replace it.
  processed_.Set(&working_);
  return kStageCut;
}

void CJFSKPipeline::MeasureSpectra() {
  // Carrier estimate and input spectrum use the input as it came, before shift, decimation and
  // cut.
  const CJCArrayTD* input = &CheckedInput();
  carrierEstimate_->SetInput(input);
  carrierEstimate_->Compute();
  fskResults_.estCenterFreqHz = carrierEstimate_->GetCarrierFrequency();

  CJVSAAvgSpectrum& s = *spectrum_;
  s.autoNumFreqsOn = true;
  s.autoNumAvgsOn = true;
  s.autoRBWOn = true;
  s.autoFreqLimitsOn = true;
  s.measurementsOn = true;
  s.bwMethod = CJVSAAvgSpectrum::kBWMethodIntegPower;
  s.input = input;
  s.Compute();
  // Copied out at once, because the second Compute below runs on the same spectrum object.
  inputSpectrum_.Set(s.avgSpectrum.get());
  if (preProcessingOn_) {
    s.input = &working_;
    s.Compute();
    processedSpectrum_.Set(s.avgSpectrum.get());
  }
  // The spectrum object outlives the block, so it must not keep a pointer to it.
  s.input = nullptr;
  // Results of the last Compute: the cut working block with pre-processing on, otherwise the
  // input.
  spectrumResults_ = s.GetResults();
}

void CJFSKPipeline::SetClockRetry(const std::vector<TimeSpan>& bursts, const TimeSpan& strongest) {
  clockRetryBursts_ = bursts;
  clockRetryStrongest_ = strongest;
}

bool CJFSKPipeline::SearchClock(const CJFArrayTD& signal) {
  clockDetect_->SetInput(&signal);
  clockDetect_->SetUseConstraints(true);
  // A nominal rate of 1 MHz is searched from 0.98 to 1.02 MHz.
  clockDetect_->SetMinFrequency(kClockSearchLow * symbolRateHz_);
  clockDetect_->SetMaxFrequency(kClockSearchHigh * symbolRateHz_);
  clockDetect_->Compute();
  return clockDetect_->IsFound();
}

int CJFSKPipeline::FrequencySampleAt(double timeSec) const {
  const double fromOriginSec = timeSec - frequency_.GetTimeOrigin();
  const long sample = std::lround(fromOriginSec * frequency_.GetSampleRate());
  // A time 2.5 us after the origin at 8 MHz is sample 20; times outside the signal go to its first
  // or last sample. The signal must not be empty, or the upper limit would fall below the lower;
  // the frequency stage throws on an empty block.
  return static_cast<int>(std::clamp<long>(sample, 0, frequency_.GetNumPoints() - 1));
}

bool CJFSKPipeline::SearchClockOverBursts(double& timingSec) {
  clockRetrySignal_.Set(&frequency_);
  float* f = clockRetrySignal_.GetData();
  // First sample not yet covered by a burst. Bursts at 100 to 200 and 300 to 400 of 500 samples
  // set 0 to 99, 201 to 299 and 401 to 499 to 0. The bursts must come in order of their start, or
  // an earlier one would be wiped as a gap; the max lets them overlap.
  int quietFrom = 0;
  for (const TimeSpan& burst : clockRetryBursts_) {
    const int first = FrequencySampleAt(burst.firstSec);
    if (first > quietFrom) std::fill(f + quietFrom, f + first, 0.0F);
    quietFrom = std::max(quietFrom, FrequencySampleAt(burst.lastSec) + 1);
  }
  std::fill(f + quietFrom, f + clockRetrySignal_.GetNumPoints(), 0.0F);
  if (!SearchClock(clockRetrySignal_)) return false;
  timingSec = clockDetect_->GetTimingOffset();
  return true;
}

bool CJFSKPipeline::SearchClockInStrongestBurst(double& timingSec) {
  const int first = FrequencySampleAt(clockRetryStrongest_.firstSec);
  // The max keeps at least one sample.
  const int last = std::max(first, FrequencySampleAt(clockRetryStrongest_.lastSec));
  const double fs = frequency_.GetSampleRate();
  clockRetrySignal_.Set(frequency_.GetData() + first, last - first + 1, fs,
                        frequency_.GetTimeOrigin() + first / fs);
  if (!SearchClock(clockRetrySignal_)) return false;
  // A line measured over one burst is coarse, 0.05 to 0.1 % off the rate: it holds over that burst
  // to about a tenth of a symbol but drifts by half a symbol and more over seven timeslots, whose
  // other bursts showed no clock of their own. Only the burst it was measured on is demodulated.
  frequency_.Set(&clockRetrySignal_);
  timingSec = clockDetect_->GetTimingOffset();
  return true;
}

// Tries the whole signal, then the bursts together, then the strongest burst, and stops at the
// first success. The strongest burst comes last because it cuts frequency_ for good.
int CJFSKPipeline::DetectClock() {
  double timingSec = 0.0;
  if (SearchClock(frequency_)) {
    timingSec = clockDetect_->GetTimingOffset();
  } else if (clockRetryBursts_.empty() ||
             !(SearchClockOverBursts(timingSec) || SearchClockInStrongestBurst(timingSec))) {
    return kStageFinish;
  }
  fskResults_.clockFound = true;
  // The detector still holds the search that succeeded, since no other ran after it.
  fskResults_.symbolRateSps = clockDetect_->GetSymbolRate();
  fskResults_.timingOffsetSec = timingSec;
  return kStageResample;
}

void CJFSKPipeline::Decide() {
  demod_->SetInput(&frequency_);
  demod_->SetOversample(oversample_);
  demod_->SetSymbolType(symbolType_);
  demod_->Compute();
  fskResults_.demodulated = demod_->IsValid();
  // A signal shorter than one symbol leaves no symbols (and no sample rate to copy).
  if (!fskResults_.demodulated) return;
  symbols_.Set(&demod_->GetSymbols());
  idealSymbols_.Set(&demod_->GetIdealSymbols());
  fskResults_.symbolType = symbolType_;
  fskResults_.freqDeviationHz = demod_->GetFrequencyDeviation();
  fskResults_.freqErrorHz = demod_->GetFrequencyError();
  // Unequal symbol counts pull the mean. With levels at +-100 kHz and 60 % of the samples high,
  // the offset stage removes +20 kHz and leaves +80 and -120 kHz; a remaining offset of -20 kHz
  // brings the sum back to 0.
  fskResults_.carrierFreqHz += demod_->GetFrequencyOffset();
}
