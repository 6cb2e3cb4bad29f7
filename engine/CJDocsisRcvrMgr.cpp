#include "engine/CJDocsisRcvrMgr.h"

#include <algorithm>
#include <cmath>

#include "core/CJError.h"
#include "demod/singlecarrier/CJDocsisNoiseFilter.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CopyInSetting.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; kDocsisDone ends the run.
enum DocsisRcvrStage : int {
  kDocsisInput = 1,
  kDocsisToFilterRate = 2,
  kDocsisCentreCarrier = 3,
  kDocsisNoiseFilter = 4,
  kDocsisReceiveFilter = 5,
  kDocsisClock = 6,
  kDocsisSymbolResample = 7,
  kDocsisCarrier = 8,
  kDocsisSlice = 9,
  kDocsisCorrectIQ = 10,
  kDocsisMeasure = 11,
  kDocsisDone = 12,
};

// The downstream modulations of J.83 Annex B.
struct DocsisModulation {
  int symbolType;
  double symbolRateSps;
  float rollOff;
};
constexpr DocsisModulation kDocsisModulations[] = {
    {SYMBOL_64QAM, 5056941.0, 0.18F},
    {SYMBOL_256QAM, 5360537.0, 0.12F},
};

// The noise filter and the receive filter work at this many samples per symbol.
constexpr double kDocsisFilterSamplesPerSymbol = 3.0;
// A block this close to the filter's rate is used as it is.
constexpr double kDocsisRateToleranceHz = 1.0;
// The carrier is first found on this many samples at the filters' rate, some 5,500 symbols: to tens
// of hertz, which the carrier stage after the clock refines over the whole block.
constexpr int kDocsisCentringStretchPoints = 16384;

}  // namespace

CJDocsisRcvrMgr::CJDocsisRcvrMgr()
    : CJRcvrStepMachine("CJDocsisRcvrMgr", Steps{[this] { SetUp(); },
                                                [this](int stage) { return RunStage(stage); },
                                                kDocsisDone, [this] { return Configure(); }}) {
  settings_.symbolType = CJDocsisRcvrMgrSettings::kManagerSymbolType;
  chain_ = std::make_unique<CJSingleCarrierChain>();
  Restart();
}

CJDocsisRcvrMgr::~CJDocsisRcvrMgr() = default;

void CJDocsisRcvrMgr::DropBlockWork() {
  ReleaseInput();
  chain_ = std::make_unique<CJSingleCarrierChain>();
  noiseFilter_.reset();
  centringFilter_.reset();
}

void CJDocsisRcvrMgr::SetSettings(const CJDocsisRcvrMgrSettings& settings) {
  if (CopyInSettings(settings_, settings)) Restart();
}

const CJCArrayTD& CJDocsisRcvrMgr::GetSymbols() const { return chain_->GetSymbols(); }

int CJDocsisRcvrMgr::GetSamplesPerSymbol() const { return chain_->GetSamplesPerSymbol(); }

void CJDocsisRcvrMgr::SetUp() {
  if (!noiseFilter_) {
    noiseFilter_ = std::make_unique<CJDocsisNoiseFilter>();
    centringFilter_ = std::make_unique<CJDocsisNoiseFilter>();
  }
  chain_->Clear();
  results_ = CJPSKMeasResults{};
  decimationRate_ = 1;
  noiseFilterRateHz_ = 0.0;
  noiseFilterNumPoints_ = 0;
}

int CJDocsisRcvrMgr::Configure() {
  const CJDocsisRcvrMgrSettings& s = settings_;
  if (s.signal == CJDocsisRcvrMgrSettings::kSignalUpstream) {
    throw CJError("Invalid DOCSIS upstream modulation type.");
  }
  if (s.signal != CJDocsisRcvrMgrSettings::kSignalDownstream) throw CJError("Invalid DOCSIS signal type.");
  const DocsisModulation* modulation = nullptr;
  for (const DocsisModulation& m : kDocsisModulations) {
    if (m.symbolType == s.symbolType) modulation = &m;
  }
  if (modulation == nullptr) throw CJError("Invalid DOCSIS downstream modulation type.");
  symbolRateSps_ = modulation->symbolRateSps;
  chain_->Configure(s.symbolType, symbolRateSps_, false, CJRecvFilter::kFilterRootRaisedCosine,
                    modulation->rollOff);
  return kDocsisInput;
}

void CJDocsisRcvrMgr::BringToThreeSamplesPerSymbol() {
  CJSingleCarrierChain& chain = *chain_;
  const double fs = chain.GetWorking().GetSampleRate();
  // Towards two samples per symbol by the largest rate the decimator runs (a factor with a prime
  // above 7, such as 11 at 122.88 MS/s, falls to 10): the resampling below makes up the rest from
  // a block that is band-limited already, as the resampler does not filter.
  decimationRate_ = CJCDecimate::GetValidRateBelow(fs / (2.0 * symbolRateSps_) + 0.01);
  if (decimationRate_ > 1) chain.Decimate(decimationRate_);
  const double filterRateHz = kDocsisFilterSamplesPerSymbol * symbolRateSps_;
  if (std::fabs(chain.GetWorking().GetSampleRate() - filterRateHz) > kDocsisRateToleranceHz) {
    chain.ResampleTo(filterRateHz, 0.0);
  }
}

void CJDocsisRcvrMgr::CentreCarrier() {
  const CJCArrayTD& working = chain_->GetWorking();
  // The neighbours that a capture of one channel holds beside it would bury the carrier's line in
  // the power of the whole band: the line is looked for on a stretch freed of them.
  const int n = std::min(working.GetNumPoints(), kDocsisCentringStretchPoints);
  centringFilter_->Apply(working.GetData(), n, working.GetSampleRate());
  chain_->RemoveCarrierBeforeClock(
      {centringFilter_->GetOutputData(), static_cast<std::size_t>(centringFilter_->GetNumOutputPoints())}, results_);
}

void CJDocsisRcvrMgr::FilterNoise() {
  CJCArrayTD& working = chain_->GetWorking();
  const double fs = working.GetSampleRate();
  noiseFilterRateHz_ = fs;
  noiseFilterNumPoints_ = working.GetNumPoints();
  noiseFilter_->Apply(working.GetData(), working.GetNumPoints(), fs);
  working.Set(noiseFilter_->GetOutputData(), noiseFilter_->GetNumOutputPoints(), fs, 0.0);
}

int CJDocsisRcvrMgr::RunStage(int stage) {
  const CJDocsisRcvrMgrSettings& s = settings_;
  CJSingleCarrierChain& chain = *chain_;
  switch (stage) {
    case kDocsisInput: {
      const CJCArrayTD& input = CheckedInput();
      chain.GetWorking().Set(&input);
      inputSampleRateHz_ = input.GetSampleRate();
      results_.carrierFreqHz = input.GetCenterFreq();
      // The filters run at three samples per symbol and the symbols are resampled at the block's
      // own count per symbol: a block below the filters' rate measures a shorter stretch.
      chain.KeepStretchWithin(kDocsisFilterSamplesPerSymbol * symbolRateSps_, static_cast<int>(MAX_STRETCH_SAMPLES));
      return kDocsisToFilterRate;
    }
    case kDocsisToFilterRate:
      BringToThreeSamplesPerSymbol();
      return kDocsisCentreCarrier;
    case kDocsisCentreCarrier:
      // The noise and receive filters are made for the block's centre: a carrier a few percent of
      // the symbol rate off would put one edge of the signal's band into their slopes (256-QAM
      // 140 kHz off read 3.5 dB low).
      CentreCarrier();
      return kDocsisNoiseFilter;
    case kDocsisNoiseFilter:
      FilterNoise();
      return kDocsisReceiveFilter;
    case kDocsisReceiveFilter:
      chain.ReceiveFilter();
      return kDocsisClock;
    case kDocsisClock:
      // The samples per symbol follow the block as it came in, not the filter's three.
      return chain.DetectClock(results_, inputSampleRateHz_) ? kDocsisSymbolResample : kDocsisDone;
    case kDocsisSymbolResample:
      chain.Resample();
      return kDocsisCarrier;
    case kDocsisCarrier:
      chain.RecoverCarrier(results_);
      return kDocsisSlice;
    case kDocsisSlice:
      chain.Slice();
      chain.FollowCarrier(results_);
      return (s.iqOffsetCorrectionOn || s.iqImbalanceCorrectionOn) ? kDocsisCorrectIQ : kDocsisMeasure;
    case kDocsisCorrectIQ:
      chain.CorrectIQ(s.iqOffsetCorrectionOn, s.iqImbalanceCorrectionOn);
      return kDocsisMeasure;
    case kDocsisMeasure:
      chain.Measure(results_);
      return kDocsisDone;
    default:
      return kDocsisDone;
  }
}
