#include "engine/CJStepSpecAnMgr.h"

#include <algorithm>
#include <cmath>

#include "core/CJError.h"
#include "core/CJFArray.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJAvgSpectrum.h"
#include "dsp/CJSpectrumSettings.h"

namespace {

enum StepSpecAnStage : int { kStepSpecAnCheck = 1, kStepSpecAnSpectrum = 2, kStepSpecAnAppend = 3,
                             kStepSpecAnDone = 4 };

// With automatic RBW a sweep holds about this many RBWs, and an acquisition's span at least ten.
constexpr double kStepSpecAnRBWsPerSweep = 400.0;
constexpr double kStepSpecAnRBWsPerSpan = 10.0;
// Frequencies per RBW of the analysed span (3 per RBW of the sample rate, and one more).
constexpr double kStepSpecAnPointsPerRBW = 3.0;
constexpr int kStepSpecAnAverages = 100;

}  // namespace

CJStepSpecAnMgr::CJStepSpecAnMgr()
    : CJRcvrStepMachine("CJStepSpecAnMgr",
                        Steps{[] {}, [this](int stage) { return RunStage(stage); }, kStepSpecAnDone}) {
  // The sweep is unset until the first settings arrive.
  settings_.startFreqHz = 0.0;
  settings_.stopFreqHz = 0.0;
}

CJStepSpecAnMgr::~CJStepSpecAnMgr() = default;

void CJStepSpecAnMgr::SetSettings(const CJStepSpecAnMgrSettings& settings) {
  if (settings.sweepValid) {
    settings_.startFreqHz = settings.startFreqHz;
    settings_.stopFreqHz = settings.stopFreqHz;
  }
  if (settings.analysisValid) {
    settings_.firstAnalysisOn = settings.firstAnalysisOn;
    settings_.autoRBWOn = settings.autoRBWOn;
    settings_.analysisCount = settings.analysisCount;
    settings_.rbwHz = settings.rbwHz;
  }
}

const CJStepSpecAnMgrSettings& CJStepSpecAnMgr::GetSettings() {
  settings_.sweepValid = settings_.analysisValid = true;
  return settings_;
}

void CJStepSpecAnMgr::ClearResults() {
  sweep_.EnsureValues().Clear();
  sweep_.EnsureAxis().SetSize(0);
}

int CJStepSpecAnMgr::RunStage(int stage) {
  switch (stage) {
    case kStepSpecAnCheck:
      if (input_ == nullptr || input_->GetNumPoints() < 1 || input_->GetData() == nullptr) {
        return kStepSpecAnDone;
      }
      CheckSweep();
      return kStepSpecAnSpectrum;
    case kStepSpecAnSpectrum:
      AnalyseAcquisition();
      return kStepSpecAnAppend;
    default:
      AppendSpectrum();
      return kStepSpecAnDone;
  }
}

void CJStepSpecAnMgr::CheckSweep() const {
  if (!(settings_.startFreqHz > 0.0)) throw CJError("Invalid sweep start frequency.");
  if (!(settings_.startFreqHz < settings_.stopFreqHz)) throw CJError("Invalid sweep stop frequency.");
  if (!(spanHz_ > 0.0)) throw CJError("Invalid acquisition span.");
}

void CJStepSpecAnMgr::AnalyseAcquisition() {
  double& rbw = settings_.rbwHz;
  if (settings_.autoRBWOn) {
    rbw = std::min((settings_.stopFreqHz - settings_.startFreqHz) / kStepSpecAnRBWsPerSweep,
                   spanHz_ / kStepSpecAnRBWsPerSpan);
  }
  // The point count below divides by it.
  if (!(rbw > 0.0) || !std::isfinite(rbw)) throw CJError("Invalid RBW.");
  if (!spectrum_) spectrum_ = std::make_unique<CJAvgSpectrum>();
  const double numFreqs =
      kStepSpecAnPointsPerRBW * std::round(input_->GetSampleRate() / rbw) + 1.0;
  spectrum_->SetAutoFreqLimitsOn(false);
  spectrum_->SetAutoRBWOn(false);
  spectrum_->SetRBW(rbw);
  spectrum_->SetAutoNumFreqsOn(false);
  spectrum_->SetNumFreqs(static_cast<int>(std::min<double>(numFreqs, CJSpectrumSettings::kMaxNumFreqs)));
  spectrum_->SetFreqLimits(-spanHz_ / 2.0, spanHz_ / 2.0);
  spectrum_->SetAutoNumAvgsOn(false);
  spectrum_->SetNumAvgs(kStepSpecAnAverages);
  spectrum_->SetInput(input_.get());
  spectrum_->Compute();
}

void CJStepSpecAnMgr::AppendSpectrum() {
  const CJFArrayFD* spectrum = spectrum_->GetOutput();
  const int count = spectrum == nullptr ? 0 : spectrum->GetNumPoints();
  if (count < 1) return;
  const double first = spectrum->GetStartFreq();
  axis_.SetSize(count);
  axis_.Ramp(first, first + (count - 1) * spectrum->GetFreqStep());
  CJFArray& values = sweep_.EnsureValues();
  if (values.GetNumPoints() == 0) {
    values.Set(spectrum);
  } else {
    values.Append(spectrum);
  }
  sweep_.EnsureAxis().Append(&axis_);
  sweep_.SetResolutionBW(settings_.rbwHz);
}
