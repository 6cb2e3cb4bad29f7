#include "app/forms/CJStepSARcvrForm.h"

#include <optional>
#include <utility>

#include "app/forms/CJFormBinding.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Sweep limits show to the kilohertz in "GHz", to the millihertz, hertz or kilohertz otherwise.
int StepSASweepDecimals(int unitCode) { return unitCode == CJUnitsModel::kGHz ? 6 : 3; }

// An automatic RBW sends its fixed value whatever the edit shows.
void ReadStepSARBW(const CJFormState& state, CJStepSpecAnMgrSettings& sweep) {
  if (sweep.autoRBWOn) {
    sweep.rbwHz = CJStepSARcvrForm::kAutoRBWHz;
    return;
  }
  const std::optional<double> rbw = state.TryReadDouble(CJStepSARcvrForm::kRBW);
  if (!rbw) throw CJError(CJStepSARcvrForm::kInvalidRBWMessage);
  sweep.rbwHz = *rbw * state.Units(CJStepSARcvrForm::kRBWUnits).GetMultiplier();
}

using StepSABinding = CJFormBinding<CJStepSpecAnMgrSettings>;

// The record's sweep group.
const StepSABinding& StepSASweepBinding() {
  using Row = StepSABinding::Row;
  using R = CJStepSpecAnMgrSettings;
  using F = CJStepSARcvrForm;
  static const StepSABinding kBinding = {
      Row::WithUnits(F::kStartFreq, F::kStartUnits, &R::startFreqHz, StepSASweepDecimals),
      Row::WithUnits(F::kStopFreq, F::kStopUnits, &R::stopFreqHz, StepSASweepDecimals),
  };
  return kBinding;
}

// The record's analysis group: the RBW shows as many decimals as its value needs in its unit.
const StepSABinding& StepSAAnalysisBinding() {
  using Row = StepSABinding::Row;
  using R = CJStepSpecAnMgrSettings;
  using F = CJStepSARcvrForm;
  static const StepSABinding kBinding = {
      Row::Check(F::kAutoRBW, &R::autoRBWOn),
      Row::WithUnits(F::kRBW, F::kRBWUnits, &R::rbwHz, CJFormDecimals::AsNeeded()).ReadBy(ReadStepSARBW),
  };
  return kBinding;
}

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
  if (sweep.sweepValid) StepSASweepBinding().Load(state, sweep);
  if (sweep.analysisValid) StepSAAnalysisBinding().Load(state, sweep);
}

void CJStepSARcvrForm::Apply() {
  CWUIThread* const engine = engine_();
  if (engine == nullptr) return;
  // The first-analysis switch and the count, which the dialog does not show, keep the engine's values.
  CJStepSpecAnMgrSettings sweep;
  engine->GetParam(kEngineStepSA, sweep);
  StepSASweepBinding().Apply(State(), sweep);
  StepSAAnalysisBinding().Apply(State(), sweep);
  sweep.sweepValid = true;
  sweep.analysisValid = true;
  engine->SetParam(kEngineStepSA, std::move(sweep));
}

void CJStepSARcvrForm::ControlChanged(int id) {
  if (id == kRBWListPick) State().SetChecked(kAutoRBW, false);
}
