#include "app/forms/CJPlotPersSpecForm.h"

#include "app/forms/CJUnitsModel.h"
#include "core/NumberText.h"

namespace {

constexpr int kPersFormFreqDecimals = 3;
constexpr int kPersFormPowerDecimals = 2;
constexpr int kPersFormTypes = 4;  // "Infinite" ... "Fast decay"

}  // namespace

CJPlotPersSpecForm::CJPlotPersSpecForm(const CJPlotPersSpecValues& values)
    : CJFormModel("CWPlotPersSpecDlg"), values_(values) {
  CJFormState& state = State();
  state.AddCheck(kAutoFreq, "Automatically choose the frequency range");
  state.AddEdit(kStartFreq, "Start");
  state.AddUnits(kStartUnits, CJUnitsModel::kMHz);
  state.AddEdit(kStopFreq, "Stop");
  state.AddUnits(kStopUnits, CJUnitsModel::kMHz);
  state.AddCheck(kAutoRBW, "Automatically choose the RBW");
  state.AddEdit(kRBW, "RBW");
  state.AddUnits(kRBWUnits, CJUnitsModel::kKHz);
  state.AddEdit(kPowerMax, "Max power");
  state.AddEdit(kPowerMin, "Min power");
  state.AddChoice(kPersistence, "Persistence", {"Infinite", "Slow decay", "Medium decay", "Fast decay"});
  state.AddEdit(kNumSpectra, "Number of spectra per input");
  state.AddCheck(kOverlay, "Overlay spectrum trace");
}

void CJPlotPersSpecForm::ShowFreq(int editId, int unitsId, double hertz) {
  State().ShowWithUnits(editId, unitsId, hertz, kPersFormFreqDecimals);
}

void CJPlotPersSpecForm::Load() {
  CJFormState& state = State();
  // Each box after its fields' texts, whose setting would clear it.
  ShowFreq(kStartFreq, kStartUnits, values_.startFreqHz);
  ShowFreq(kStopFreq, kStopUnits, values_.stopFreqHz);
  state.SetChecked(kAutoFreq, values_.autoFreqLimits);
  // The RBW keeps the unit of its button.
  state.SetText(kRBW, FormatFixed(values_.rbwHz / state.Units(kRBWUnits).GetMultiplier(), kPersFormFreqDecimals));
  state.SetChecked(kAutoRBW, values_.autoRBW);
  state.SetText(kPowerMax, FormatFixed(values_.powerScaleMaxdBm, kPersFormPowerDecimals));
  state.SetText(kPowerMin, FormatFixed(values_.powerScaleMindBm, kPersFormPowerDecimals));
  const bool knownType = values_.persistenceType > 0 && values_.persistenceType < kPersFormTypes;
  state.SetIndex(kPersistence, knownType ? values_.persistenceType : 0);
  state.SetText(kNumSpectra, std::to_string(values_.numSpectra));
  state.SetChecked(kOverlay, values_.overlayTrace);
}

void CJPlotPersSpecForm::Apply() {
  const CJFormState& state = State();
  CJPlotPersSpecValues answer;
  answer.autoFreqLimits = state.IsChecked(kAutoFreq);
  answer.startFreqHz = state.ReadWithUnits(kStartFreq, kStartUnits);
  answer.stopFreqHz = state.ReadWithUnits(kStopFreq, kStopUnits);
  answer.autoRBW = state.IsChecked(kAutoRBW);
  answer.rbwHz = state.ReadWithUnits(kRBW, kRBWUnits);
  answer.powerScaleMaxdBm = static_cast<float>(state.ReadDouble(kPowerMax));
  answer.powerScaleMindBm = static_cast<float>(state.ReadDouble(kPowerMin));
  const int type = state.GetIndex(kPersistence);
  answer.persistenceType = type > 0 && type < kPersFormTypes ? type : 0;
  answer.numSpectra = state.ReadInt(kNumSpectra);
  answer.overlayTrace = state.IsChecked(kOverlay);
  values_ = answer;
}

void CJPlotPersSpecForm::ControlChanged(int id) {
  switch (id) {
    case kStartFreq:
    case kStopFreq:
    case kStartUnits:
    case kStopUnits: State().SetChecked(kAutoFreq, false); break;
    case kRBW:
    case kRBWUnits: State().SetChecked(kAutoRBW, false); break;
    default: break;
  }
}
