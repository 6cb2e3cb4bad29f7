#include "app/forms/CJStepSARcvrForm.h"

#include <optional>
#include <tuple>
#include <utility>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/UnitStrings.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Sweep limits show to the kilohertz in "GHz", to the millihertz, hertz or kilohertz otherwise.
int StepSASweepDecimals(int unitCode) { return unitCode == CJUnitsModel::kGHz ? 6 : 3; }

}  // namespace

CJStepSARcvrForm::CJStepSARcvrForm(CJThreadLink engine)
    : CJFormModel("CWKroStepSARcvrDlg"), engine_(std::move(engine)) {
  CJFormState& state = State();
  state.AddEdit(kStartFreq, "Start frequency");
  state.AddUnits(kStartUnits, CJUnitsModel::kMHz);
  state.AddEdit(kStopFreq, "Stop frequency");
  state.AddUnits(kStopUnits, CJUnitsModel::kMHz);
  state.AddEdit(kRBW, "RBW");
  state.AddUnits(kRBWUnits, CJUnitsModel::kKHz);
  state.AddCheck(kAutoRBW, "Auto");
}

void CJStepSARcvrForm::Load() {
  CWUIThread* const engine = engine_();
  if (engine == nullptr) return;
  CJStepSpecAnMgrSettings sweep;
  engine->GetParam(kEngineStepSA, sweep);
  CJFormState& state = State();
  if (sweep.sweepValid) {
    for (const auto& [editId, unitsId, hertz] :
         {std::tuple{kStartFreq, kStartUnits, sweep.startFreqHz}, std::tuple{kStopFreq, kStopUnits, sweep.stopFreqHz}}) {
      state.Units(unitsId).SetUnitsForValue(hertz);
      state.ShowInUnits(editId, unitsId, hertz, StepSASweepDecimals(state.Units(unitsId).GetCode()));
    }
  }
  if (sweep.analysisValid) {
    CJUnitsModel& units = state.Units(kRBWUnits);
    units.SetUnitsForValue(sweep.rbwHz);
    const double shown = sweep.rbwHz / units.GetMultiplier();
    state.ShowInUnits(kRBW, kRBWUnits, sweep.rbwHz, static_cast<int>(CalcNumDecimals(shown)));
    state.SetChecked(kAutoRBW, sweep.autoRBWOn);
  }
}

void CJStepSARcvrForm::Apply() {
  const CJFormState& state = State();
  CJStepSpecAnMgrSettings sweep;
  sweep.startFreqHz = state.ReadWithUnits(kStartFreq, kStartUnits);
  sweep.stopFreqHz = state.ReadWithUnits(kStopFreq, kStopUnits);
  sweep.autoRBWOn = state.IsChecked(kAutoRBW);
  if (sweep.autoRBWOn) {
    sweep.rbwHz = kAutoRBWHz;
  } else {
    const std::optional<double> rbw = state.TryReadDouble(kRBW);
    if (!rbw) throw CJError(kInvalidRBWMessage);
    sweep.rbwHz = *rbw * state.Units(kRBWUnits).GetMultiplier();
  }
  sweep.sweepValid = true;
  sweep.analysisValid = true;
  if (CWUIThread* const engine = engine_()) engine->SetParam(kEngineStepSA, std::move(sweep));
}

void CJStepSARcvrForm::ControlChanged(int id) {
  if (id == kRBWListPick) State().SetChecked(kAutoRBW, false);
}
