#include "app/forms/CJPlotSAForm.h"

#include <string>

namespace {

constexpr int kPlotSAFreqDecimals = 3;

}  // namespace

CJPlotSAForm::CJPlotSAForm(const CJSpectrumSettings& settings) : CJFormModel("CWPlotSADlg"), settings_(settings) {
  CJFormState& state = State();
  state.AddCheck(kAutoFreqLimits, "Automatically choose the frequency range");
  state.AddEdit(kStart, "Start");
  state.AddUnits(kStartUnits, CJUnitsModel::kMHz);
  state.AddEdit(kStop, "Stop");
  state.AddUnits(kStopUnits, CJUnitsModel::kMHz);
  state.AddEdit(kNumFreqs, "Number of frequencies");
  state.AddCheck(kAutoRBW, "Automatically choose the RBW");
  state.AddEdit(kRBW, "RBW");
  state.AddUnits(kRBWUnits, CJUnitsModel::kKHz);
  state.AddCheck(kAutoNumAvgs, "Automatically choose the numer of averages");
  state.AddEdit(kNumAvgs, "Number of averages");
}

void CJPlotSAForm::Load() {
  CJFormState& state = State();
  state.SetChecked(kAutoFreqLimits, settings_.autoFreqLimitsOn);
  state.ShowWithUnits(kStart, kStartUnits, settings_.startFreq, kPlotSAFreqDecimals);
  state.ShowWithUnits(kStop, kStopUnits, settings_.stopFreq, kPlotSAFreqDecimals);
  state.SetText(kNumFreqs, std::to_string(settings_.numFreqs));
  state.SetChecked(kAutoRBW, settings_.autoRBWOn);
  state.ShowWithUnits(kRBW, kRBWUnits, settings_.rbw, kPlotSAFreqDecimals);
  state.SetChecked(kAutoNumAvgs, settings_.autoNumAvgsOn);
  state.SetText(kNumAvgs, std::to_string(settings_.numAvgs));
}

void CJPlotSAForm::Apply() {
  const CJFormState& state = State();
  // Everything is read before anything is kept, so a refused field leaves the result as it was.
  CJSpectrumSettings read = settings_;
  read.autoFreqLimitsOn = state.IsChecked(kAutoFreqLimits);
  read.startFreq = state.ReadWithUnits(kStart, kStartUnits);
  read.stopFreq = state.ReadWithUnits(kStop, kStopUnits);
  read.numFreqs = state.ReadInt(kNumFreqs);
  read.autoRBWOn = state.IsChecked(kAutoRBW);
  read.rbw = state.ReadWithUnits(kRBW, kRBWUnits);
  read.autoNumAvgsOn = state.IsChecked(kAutoNumAvgs);
  read.numAvgs = state.ReadInt(kNumAvgs);
  settings_ = read;
}

void CJPlotSAForm::ControlChanged(int id) {
  CJFormState& state = State();
  switch (id) {
    case kStart:
    case kStartUnits:
    case kStop:
    case kStopUnits: state.SetChecked(kAutoFreqLimits, false); break;
    case kRBW:
    case kRBWUnits: state.SetChecked(kAutoRBW, false); break;
    case kNumAvgs: state.SetChecked(kAutoNumAvgs, false); break;
    default: break;
  }
}
