#include "engine/CJLTERcvrMgr.h"

#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEPUSCHRcvr.h"
#include "engine/CJOFDMRateChanger.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; kLTEDone ends the run.
enum LTERcvrStage : int {
  kLTEInput = 1,
  kLTERate = 2,
  kLTEMeasure = 3,
  kLTEDone = 5,
};

// The receiver measures every slot of its block, and a block at its own rate holds at most the
// engine's largest block; a block at a lower rate is cut to as much before it is resampled (262,144
// samples at 1 MS/s would otherwise grow to 8M samples, 466 MiB, first).
constexpr int kLTEMaxWorkingPoints = static_cast<int>(MAX_BLOCK_SAMPLES);

// CJLTEMeasResults::status.
enum LTEMeasStatus : int {
  kLTENoReference = 0,
  kLTENoSlot = 1,
  kLTESlotsMeasured = 2,
  // Slots measured whose decided points do not fit the set modulation: the EVM measures nothing.
  kLTEModulationMismatch = 3,
};

}  // namespace

CJLTERcvrMgr::CJLTERcvrMgr()
    : CJRcvrStepMachine("CJLTERcvrMgr", Steps{[this] { SetUp(); },
                                             [this](int stage) { return RunStage(stage); }, kLTEDone,
                                             [this] { return Configure(); }}) {}

CJLTERcvrMgr::~CJLTERcvrMgr() = default;

void CJLTERcvrMgr::DropBlockWork() {
  ReleaseInput();
  working_.Clear();
  outputs_.Clear();
  lte_.reset();
  rcvr_.reset();
  rateChanger_.reset();
}

void CJLTERcvrMgr::SetSettings(const CJLTERcvrMgrSettings& settings) {
  settings_.valid = settings.valid;
  if (settings.valid) settings_ = settings;
}

const CJLTERcvrMgrSettings& CJLTERcvrMgr::GetSettings() {
  settings_.valid = true;
  return settings_;
}

void CJLTERcvrMgr::SetUp() {
  if (!lte_) {
    lte_ = std::make_unique<CJLTE>();
    rcvr_ = std::make_unique<CJLTEPUSCHRcvr>();
    rateChanger_ = std::make_unique<CJOFDMRateChanger>();
    rateChanger_->SetStopFlag(GetStopFlag());
  }
  results_ = CJLTEMeasResults{};
  working_.Clear();
  outputs_.Clear();
}

const CJCArrayTD& CJLTERcvrMgr::GetWorking() const {
  static const CJCArrayTD kNoBlock;
  const CJCArrayTD* working = working_.Get(GetInput());
  return working != nullptr ? *working : kNoBlock;
}

int CJLTERcvrMgr::Configure() {
  CJLTERcvrMgrSettings& s = settings_;
  lte_->Initialize(s.signal, s.bandwidth, s.cyclicPrefixType, s.modulationType);
  // Only the uplink receiver is run: a downlink setting is measured, and reported, as uplink.
  if (s.signal == LTE_SIGNAL_PDSCH) s.signal = LTE_SIGNAL_PUSCH;
  rcvr_->SetLTE(lte_.get());
  rcvr_->SetEqualizationType(s.eqType);
  rcvr_->Initialize();
  return kLTEInput;
}

int CJLTERcvrMgr::RunStage(int stage) {
  switch (stage) {
    case kLTEInput: {
      const CJCArrayTD* input = GetInput();
      if (input == nullptr || input->GetNumPoints() == 0) return kLTEDone;
      results_.equalizationOn = settings_.eqOn;
      return kLTERate;
    }
    case kLTERate: {
      const CJCArrayTD& input = *GetInput();
      working_.Set(rateChanger_->ChangeAtMost(CJOFDMRateChanger::ForLTE(input.GetSampleRate()),
                                              input, CJOFDMRateChanger::kLTERateHz,
                                              kLTEMaxWorkingPoints),
                   input);
      return kLTEMeasure;
    }
    case kLTEMeasure:
      Measure();
      return kLTEDone;
    default:
      return kLTEDone;
  }
}

void CJLTERcvrMgr::Measure() {
  CJLTEPUSCHRcvr& rcvr = *rcvr_;
  const CJCArrayTD& working = *working_.Get(GetInput());
  rcvr.SetInput(&working);
  rcvr.Compute();
  CJLTEMeasResults& r = results_;
  r.refSeqFound = rcvr.GetReferenceFound();
  r.numSlots = rcvr.GetNumSlotsMeasured();
  r.link = settings_.signal;
  r.bandwidthCode = settings_.bandwidth;
  r.modulationCode = settings_.modulationType;
  r.avgEVMPercent = rcvr.GetEVMPercent();
  r.carrierFreqHz = working.GetCenterFreq();
  // No slot fits in a block shorter than one, whatever it holds: it is too short, not undemodulated.
  if (working.GetNumPoints() < lte_->GetSlotLength()) {
    r.status = kLTENoSlot;
  } else if (!r.refSeqFound) {
    r.status = kLTENoReference;
  } else {
    r.status = r.numSlots == 0                   ? kLTENoSlot
               : rcvr.GetDecisionsFitModulation() ? kLTESlotsMeasured
                                                  : kLTEModulationMismatch;
  }
  outputs_.CopyFrom(rcvr);
}
