/*
 * Shows and reads back the averaged spectrum's settings through one table that pairs each control
 * with a field of CJSpectrumSettings. The constructor registers the controls, Load fills them from
 * settings_, and Apply replaces settings_ once all rows have been accepted. In between,
 * ControlChanged turns off the automatic choice that an edited field overrides.
 */
#include "app/forms/CJPlotSAForm.h"

#include "app/forms/CJFormBinding.h"

namespace {

// Accept reads the text that is shown, so this also sets the precision kept: an RBW of 12345.6 Hz
// shown in kHz becomes 12.346 and comes back as 12346 Hz.
constexpr int kPlotSAFreqDecimals = 3;

const CJFormBinding<CJSpectrumSettings>& PlotSASettingsBinding() {
  using Row = CJFormBinding<CJSpectrumSettings>::Row;
  using R = CJSpectrumSettings;
  using F = CJPlotSAForm;
  // Only the number of frequencies carries limits, taken from CJSpectrumSettings so that dialog
  // and settings agree; the number of averages merely has to be whole.
  static const CJFormBinding<R> kBinding = {
      Row::Check(F::kAutoFreqLimits, &R::autoFreqLimitsOn),
      Row::WithUnits(F::kStart, F::kStartUnits, &R::startFreq, kPlotSAFreqDecimals),
      Row::WithUnits(F::kStop, F::kStopUnits, &R::stopFreq, kPlotSAFreqDecimals),
      Row::WholeInRange(F::kNumFreqs, &R::numFreqs, R::kMinNumFreqs, R::kMaxShownNumFreqs),
      Row::Check(F::kAutoRBW, &R::autoRBWOn),
      Row::WithUnits(F::kRBW, F::kRBWUnits, &R::rbw, kPlotSAFreqDecimals),
      Row::Check(F::kAutoNumAvgs, &R::autoNumAvgsOn),
      Row::Whole(F::kNumAvgs, &R::numAvgs),
  };
  return kBinding;
}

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

void CJPlotSAForm::Load() { PlotSASettingsBinding().Load(State(), settings_); }

void CJPlotSAForm::Apply() {
  // Everything is read before anything is kept, so a refused field leaves the result as it was.
  CJSpectrumSettings read = settings_;
  PlotSASettingsBinding().Apply(State(), read);
  settings_ = read;
}

void CJPlotSAForm::ControlChanged(int id) {
  CJFormState& state = State();
  // The number of frequencies has no automatic box, so its edits reach the default and change
  // nothing else.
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
