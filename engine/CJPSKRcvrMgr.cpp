#include "engine/CJPSKRcvrMgr.h"

#include <algorithm>
#include <cmath>

#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "demod/singlecarrier/CJPSKFindFrame.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJSymbol.h"
#include "engine/CopyInSetting.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; kPSKDone ends the run.
enum PSKRcvrStage : int {
  kPSKInput = 1,
  kPSKOffsetCarrier = 2,
  kPSKFindFrame = 3,
  kPSKClock = 4,
  kPSKResample = 5,
  kPSKCarrier = 6,
  kPSKReceiveFilter = 7,
  kPSKSlice = 8,
  kPSKEqualise = 9,
  kPSKCorrectIQ = 10,
  kPSKMeasure = 11,
  kPSKDone = 12,
};

// A shift this small is not worth a pass over the block.
constexpr double kPSKMinOffsetShiftHz = 1.0;

}  // namespace

CJPSKRcvrMgr::CJPSKRcvrMgr()
    : CJRcvrStepMachine("CJPSKRcvrMgr", Steps{[this] { SetUp(); },
                                             [this](int stage) { return RunStage(stage); }, kPSKDone,
                                             [this] { return Configure(); }}) {
  settings_.receiveFilterParameter = CJPSKRcvrMgrSettings::kManagerRollOff;
  chain_ = std::make_unique<CJSingleCarrierChain>();
  Restart();
}

CJPSKRcvrMgr::~CJPSKRcvrMgr() = default;

void CJPSKRcvrMgr::DropBlockWork() {
  ReleaseInput();
  processed_.Clear();
  chain_ = std::make_unique<CJSingleCarrierChain>();
  shifter_.reset();
  findFrame_.reset();
}

void CJPSKRcvrMgr::SetSettings(const CJPSKRcvrMgrSettings& settings) {
  // Refused before anything is copied: the settings stay whole as they were.
  try {
    settings.CheckChangesFrom(settings_);
  }
  CJ_RETHROW_WITH("CJPSKRcvrMgr::SetSettings")
  if (CopyInSettings(settings_, settings)) Restart();
}

bool CJPSKRcvrMgr::SwitchOffsetCarrierOff() {
  if (!CopyInSetting(settings_.offsetCarrierOn, false)) return false;
  Restart();
  return true;
}

const CJCArrayTD& CJPSKRcvrMgr::GetSymbols() const { return chain_->GetSymbols(); }

const CJCArrayTD& CJPSKRcvrMgr::GetIdealSymbols() const { return chain_->GetIdealSymbols(); }

void CJPSKRcvrMgr::SetUp() {
  if (!shifter_) {
    shifter_ = std::make_unique<CJFrequencyShift>();
    findFrame_ = std::make_unique<CJPSKFindFrame>();
  }
  chain_->Clear();
  processed_.Clear();
  results_ = CJPSKMeasResults{};
}

int CJPSKRcvrMgr::Configure() {
  const CJPSKRcvrMgrSettings& s = settings_;
  if (!(s.symbolRateSps > 0.0)) throw CJError("Invalid symbol rate.");
  // Offset QPSK is sliced for other receivers, not measured by this one.
  if (!CJPSKIdealSymbolsFromSymbols::IsSliced(s.symbolType) || s.symbolType == SYMBOL_OQPSK) {
    throw CJError("Invalid symbol type.");
  }
  chain_->Configure(s.symbolType, s.symbolRateSps, s.useExactSymbolRate, s.receiveFilterType,
                    s.receiveFilterParameter);
  return kPSKInput;
}

int CJPSKRcvrMgr::StageAfterOffset() const {
  return settings_.findFrameOn ? kPSKFindFrame : kPSKClock;
}

void CJPSKRcvrMgr::ShiftAndDecimate() {
  CJCArrayTD& working = chain_->GetWorking();
  const double halfRate = working.GetSampleRate() / 2.0;
  settings_.offsetFreqShiftHz = std::clamp(settings_.offsetFreqShiftHz, -halfRate, halfRate);
  const double shift = settings_.offsetFreqShiftHz;
  if (std::fabs(shift) > kPSKMinOffsetShiftHz) {
    shifter_->Compute(&working, shift);
    working.Set(shifter_->GetOutput());
    results_.carrierFreqHz -= shift;
  }
  // A span of 0 (or less) is no span: dividing by it would ask for an unbounded decimation.
  const double span = settings_.offsetSpanHz;
  const int rate = span > 0.0 ? CJCDecimate::GetValidRateBelow(inputSampleRateHz_ / span) : 1;
  if (rate > 1) chain_->Decimate(rate);
  processed_.Set(&working);
}

bool CJPSKRcvrMgr::FindFrame() {
  CJCArrayTD& working = chain_->GetWorking();
  findFrame_->SetMovingAverageLength(
      RoundToInt(working.GetSampleRate() / settings_.symbolRateSps));
  findFrame_->SetInput(&working);
  findFrame_->Compute();
  if (!findFrame_->IsStartFound() || !findFrame_->IsEndFound()) return false;
  working.Set(findFrame_->GetOutput());
  processed_.Set(&working);
  return true;
}

int CJPSKRcvrMgr::RunStage(int stage) {
  const CJPSKRcvrMgrSettings& s = settings_;
  CJSingleCarrierChain& chain = *chain_;
  switch (stage) {
    case kPSKInput: {
      const CJCArrayTD& input = CheckedInput();
      chain.GetWorking().Set(&input);
      chain.KeepStretchWithin(input.GetSampleRate(), static_cast<int>(MAX_STRETCH_SAMPLES));
      processed_.Set(&chain.GetWorking());
      inputSampleRateHz_ = input.GetSampleRate();
      results_.carrierFreqHz = input.GetCenterFreq();
      return s.offsetCarrierOn ? kPSKOffsetCarrier : StageAfterOffset();
    }
    case kPSKOffsetCarrier:
      ShiftAndDecimate();
      return StageAfterOffset();
    case kPSKFindFrame:
      return FindFrame() ? kPSKClock : kPSKDone;
    // The receive filter comes last: made for the rate found and meeting the block with its carrier
    // removed, it fits the signal when the rate set or the carrier is a few percent off.
    case kPSKClock:
      return chain.DetectClockThroughFilter(results_) ? kPSKResample : kPSKDone;
    case kPSKResample:
      chain.Resample();
      return kPSKCarrier;
    case kPSKCarrier:
      // A carrier the detector did not find (noise, or an offset beyond its search) is no error,
      // but decisions on the still turning block would be measured as if they were the signal's.
      chain.RecoverCarrierThroughFilter(results_);
      return results_.carrierFound ? kPSKReceiveFilter : kPSKDone;
    case kPSKReceiveFilter:
      chain.FilterAtDetectedRate();
      return kPSKSlice;
    case kPSKSlice:
      chain.Slice();
      // The line estimate leaves a few hertz over a short block, enough to spread the outer points
      // of 16- and 64-QAM: what is left is followed over the decisions, as DOCSIS and DVB do. Not
      // for 16-APSK, whose slicer resolves its own turn of the rings: followed over the block's
      // decisions it reads about 2 dB worse than the noise, without them right from 2,000 symbols.
      if (s.symbolType != SYMBOL_16APSK) chain.FollowCarrier(results_);
      if (s.adaptiveEqOn) return kPSKEqualise;
      return (s.iqOffsetCorrectionOn || s.iqImbalanceCorrectionOn) ? kPSKCorrectIQ : kPSKMeasure;
    case kPSKEqualise:
      chain.Equalise();
      return (s.iqOffsetCorrectionOn || s.iqImbalanceCorrectionOn) ? kPSKCorrectIQ : kPSKMeasure;
    case kPSKCorrectIQ:
      chain.CorrectIQ(s.iqOffsetCorrectionOn, s.iqImbalanceCorrectionOn);
      return kPSKMeasure;
    case kPSKMeasure:
      chain.Measure(results_);
      return kPSKDone;
    default:
      return kPSKDone;
  }
}
