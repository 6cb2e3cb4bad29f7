#include "engine/CJNRRcvrMgr.h"

#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRPUSCHRcvr.h"
#include "dsp/CJSymbol.h"
#include "engine/CJOFDMRateChanger.h"

namespace {

// The stages by their sub-step numbers; kNRDone ends the run.
enum NRRcvrStage : int {
  kNRInput = 1,
  kNRRate = 2,
  kNRMeasure = 5,
  kNRDone = 6,
};

}  // namespace

int CJNRRcvrMgr::BitsPerSymbol(int modulationType) {
  switch (modulationType) {
    case NR_MOD_QPSK:
      return 2;
    case NR_MOD_16QAM:
      return 4;
    case NR_MOD_64QAM:
      return 6;
    case NR_MOD_256QAM:
      return 8;
    default:
      return 0;
  }
}

CJNRRcvrMgr::CJNRRcvrMgr()
    : CJRcvrStepMachine("CJNRRcvrMgr", Steps{[this] { SetUp(); },
                                            [this](int stage) { return RunStage(stage); }, kNRDone,
                                            [this] { return Configure(); }}) {}

CJNRRcvrMgr::~CJNRRcvrMgr() = default;

void CJNRRcvrMgr::DropBlockWork() {
  ReleaseInput();
  working_.Clear();
  outputs_.Clear();
  nr_.reset();
  rcvr_.reset();
  rateChanger_.reset();
}

void CJNRRcvrMgr::SetSettings(const CJNRRcvrMgrSettings& settings) {
  settings_.valid = settings.valid;
  if (settings.valid) settings_ = settings;
}

const CJNRRcvrMgrSettings& CJNRRcvrMgr::GetSettings() {
  settings_.valid = true;
  return settings_;
}

void CJNRRcvrMgr::SetUp() {
  if (!nr_) {
    nr_ = std::make_unique<CJNR>();
    rcvr_ = std::make_unique<CJNRPUSCHRcvr>();
    rateChanger_ = std::make_unique<CJOFDMRateChanger>();
    rateChanger_->SetStopFlag(GetStopFlag());
    rcvr_->SetStopFlag(GetStopFlag());
  }
  results_ = CJNRMeasResults{};
  working_.Clear();
  outputs_.Clear();
}

const CJCArrayTD& CJNRRcvrMgr::GetWorking() const {
  static const CJCArrayTD kNoBlock;
  const CJCArrayTD* working = working_.Get(GetInput());
  return working != nullptr ? *working : kNoBlock;
}

int CJNRRcvrMgr::Configure() {
  const CJNRRcvrMgrSettings& s = settings_;
  CJNR& nr = *nr_;
  nr.Initialize(s.signal, s.subcarrierSpacingType, s.cyclicPrefixType, s.modulationType);
  nr.precoderOn = s.precoderOn;
  nr.SetNumResourceBlocks(s.numResourceBlocks);
  nr.pointAHz = s.pointAHz;
  rcvr_->SetNR(nr_.get());
  rcvr_->SetEqualizationType(s.eqType);
  rcvr_->SetAutoPointA(s.autoPointA);
  rcvr_->Initialize();
  return kNRInput;
}

int CJNRRcvrMgr::RunStage(int stage) {
  switch (stage) {
    case kNRInput: {
      const CJCArrayTD* input = GetInput();
      if (input == nullptr || input->GetNumPoints() == 0) return kNRDone;
      results_.equalizationOn = settings_.eqOn;
      results_.precodingOn = settings_.precoderOn;
      return kNRRate;
    }
    case kNRRate:
      ChangeRate();
      return kNRMeasure;
    case kNRMeasure:
      Measure();
      return kNRDone;
    default:
      return kNRDone;
  }
}

void CJNRRcvrMgr::ChangeRate() {
  const CJCArrayTD& input = *GetInput();
  const CJOFDMRateChanger::Plan plan = CJOFDMRateChanger::ForNR(input.GetSampleRate());
  // Only what the receiver takes: a 4M-sample block at 30.72 MS/s would otherwise grow to 268M
  // samples first.
  working_.Set(rateChanger_->ChangeAtMost(plan, input, CJOFDMRateChanger::kNRRateHz,
                                          rcvr_->GetMaxInputPoints()),
               input);
}

void CJNRRcvrMgr::Measure() {
  CJNRPUSCHRcvr& rcvr = *rcvr_;
  const CJCArrayTD& working = *working_.Get(GetInput());
  rcvr.SetInput(&working);
  rcvr.Compute();
  CJNRMeasResults& r = results_;
  r.refSeqFound = rcvr.GetReferenceFound();
  r.numSlots = rcvr.GetNumSlotsMeasured();
  r.link = NR_SIGNAL_PUSCH;
  r.modulationCode = settings_.modulationType;
  r.scsCode = settings_.subcarrierSpacingType;
  r.avgEVMPercent = rcvr.GetEVMPercent();
  r.esNodB = rcvr.GetSignalToErrordB();
  r.ebNodB = CJSymbol::EbNodBFromEsNodB(r.esNodB, BitsPerSymbol(r.modulationCode));
  r.carrierFreqHz = working.GetCenterFreq();
  outputs_.CopyFrom(rcvr);
}
