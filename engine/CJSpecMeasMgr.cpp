#include "engine/CJSpecMeasMgr.h"

#include "core/CJFArrayFD.h"
#include "dsp/CJTDMeasurements.h"
#include "dsp/CJVSAAvgSpectrum.h"

namespace {

enum SpecMeasStage : int { kTimeDomain = 1, kSpectrum = 2, kSpecMeasDone = 3 };

}  // namespace

CJSpecMeasMgr::CJSpecMeasMgr()
    : CJRcvrStepMachine("CJSpecMeasMgr", Steps{[this] { SetUp(); },
                                              [this](int stage) { return RunStage(stage); }, kSpecMeasDone,
                                              [this] { return Configure(); }}),
      avgSpectrum_(std::make_unique<CJFArrayFD>()) {}

CJSpecMeasMgr::~CJSpecMeasMgr() = default;

void CJSpecMeasMgr::SetUp() {
  if (!spectrum_) spectrum_ = std::make_unique<CJVSAAvgSpectrum>();
  if (!tdMeasurements_) tdMeasurements_ = std::make_unique<CJTDMeasurements>();
  avgSpectrum_->Clear();
  spectrumResults_ = {};
  tdResults_ = {};
}

int CJSpecMeasMgr::Configure() {
  const CJCArrayTD& input = CheckedInput();
  const double bandwidth = input.GetBandwidth() > 0.0 ? input.GetBandwidth() : input.GetSampleRate();
  // The band of the block: centred for complex samples, from 0 up for real ones.
  spectrum_->autoFreqLimitsOn = false;
  spectrum_->startFreq = input.IsComplex() ? -bandwidth / 2.0 : 0.0;
  spectrum_->stopFreq = input.IsComplex() ? bandwidth / 2.0 : bandwidth;
  spectrum_->autoNumFreqsOn = spectrum_->autoRBWOn = spectrum_->autoNumAvgsOn = true;
  spectrumResults_ = {};
  tdResults_ = {};
  return timeDomainOn ? kTimeDomain : kSpectrum;
}

int CJSpecMeasMgr::RunStage(int stage) {
  const CJCArrayTD& input = CheckedInput();
  if (stage == kTimeDomain) {
    tdMeasurements_->SetInput(&input);
    tdMeasurements_->Compute();
    tdResults_ = tdMeasurements_->GetResults();
    return kSpectrum;
  }
  spectrum_->measurementsOn = measurementsOn;
  spectrum_->powerPercent = occupiedBWPercent;
  spectrum_->bwMethod = bwMethod;
  spectrum_->input = &input;
  spectrum_->Compute();
  spectrumResults_ = measurementsOn ? spectrum_->GetResults() : CJSpectrumMeasResults{};
  avgSpectrum_->Set(spectrum_->avgSpectrum.get());
  return kSpecMeasDone;
}
