#include "app/forms/CJInputProcForm.h"

#include <string>
#include <utility>
#include <vector>

#include "app/forms/CJFormBinding.h"
#include "core/CWUIThread.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

constexpr int kInputProcFirstWideIndex = 19;  // from here on the passbands step by 2 %
constexpr int kInputProcUnlistedIndex = 1;

std::vector<std::string> InputProcPassbandItems() {
  std::vector<std::string> items;
  for (int index = 0; index < CJInputProcForm::kNumPassbands; ++index) {
    items.push_back("+/- " + std::to_string(CJInputProcForm::FilterTypeOfIndex(index)) + "% of sample rate");
  }
  return items;
}

// The stages in the order Apply checks them.
const CJFormBinding<CJSampleRateMgrSettings>& InputProcRecordBinding() {
  using Row = CJFormBinding<CJSampleRateMgrSettings>::Row;
  using R = CJSampleRateMgrSettings;
  using F = CJInputProcForm;
  static const CJFormBinding<R> kBinding = {
      Row::Check(F::kInterpolate, &R::interpolationOn),
      Row::Whole(F::kInterpolationRate, &R::interpolationRate),
      Row::Check(F::kDecimate, &R::decimationOn),
      Row::Whole(F::kDecimationRate, &R::decimationRate),
      Row::Check(F::kShiftFrequency, &R::freqShiftOn),
      Row::WithUnits(F::kFrequency, F::kFrequencyUnits, &R::freqShiftHz, 3),
      Row::Check(F::kFilter, &R::filterOn),
      Row::Indexed(F::kPassband, &R::filterType, F::IndexOfFilterType, F::FilterTypeOfIndex),
      Row::Check(F::kRotatePhase, &R::phaseAdjustOn),
      Row::Number(F::kPhase, &R::phaseDeg, 2),
      Row::Check(F::kAddNoise, &R::noiseOn),
      Row::Number(F::kNoiseLevel, &R::noiseLeveldBmPerHz, 1),
  };
  return kBinding;
}

}  // namespace

CJInputProcForm::CJInputProcForm(CJThreadLink engine) : CJFormModel("CWKroInputProcDlg"), engine_(std::move(engine)) {
  CJFormState& state = State();
  state.AddCheck(kShiftFrequency, "Shift Frequency");
  state.AddEdit(kFrequency, "Frequency", "0.0");
  state.AddUnits(kFrequencyUnits, CJUnitsModel::kMHz);
  state.AddCheck(kInterpolate, "Interpolate");
  state.AddEdit(kInterpolationRate, "Interpolation rate", "1");
  state.AddCheck(kDecimate, "Decimate");
  state.AddEdit(kDecimationRate, "Decimation rate", "1");
  state.AddCheck(kFilter, "Filter");
  state.AddChoice(kPassband, "Passband", InputProcPassbandItems(), -1);
  state.AddCheck(kRotatePhase, "Rotate Phase");
  state.AddEdit(kPhase, "Phase (Deg)");
  state.AddCheck(kAddNoise, "Add noise floor");
  state.AddEdit(kNoiseLevel, "Noise level", "-90.0");
}

int CJInputProcForm::FilterTypeOfIndex(int index) {
  if (index < 0 || index >= kNumPassbands) return 0;
  if (index < kInputProcFirstWideIndex) return index + 2;
  return 22 + 2 * (index - kInputProcFirstWideIndex);
}

int CJInputProcForm::IndexOfFilterType(int filterType) {
  for (int index = 0; index < kNumPassbands; ++index) {
    if (FilterTypeOfIndex(index) == filterType) return index;
  }
  return kInputProcUnlistedIndex;
}

void CJInputProcForm::Load() {
  CWUIThread* const engine = engine_();
  if (engine == nullptr) return;
  CJSampleRateMgrSettings settings;
  engine->GetParam(kEngineInputProc, settings);
  CJFormState& state = State();
  InputProcRecordBinding().Load(state, settings);
}

void CJInputProcForm::Apply() {
  CWUIThread* const engine = engine_();
  if (engine == nullptr) return;
  CJSampleRateMgrSettings settings;
  engine->GetParam(kEngineInputProc, settings);
  InputProcRecordBinding().Apply(State(), settings);
  settings.CheckRates();
  engine->SetParam(kEngineInputProc, std::move(settings));
}

void CJInputProcForm::ControlChanged(int id) {
  CJFormState& state = State();
  switch (id) {
    case kInterpolationRate:
      state.SetChecked(kInterpolate, true);
      break;
    case kDecimationRate:
      state.SetChecked(kDecimate, true);
      break;
    case kFrequency:
      state.SetChecked(kShiftFrequency, true);
      state.HandleUnitLetter(kFrequency, kFrequencyUnits);
      break;
    case kPassband:
      state.SetChecked(kFilter, true);
      break;
    case kPhase:
      state.SetChecked(kRotatePhase, true);
      break;
    case kNoiseLevel:
      state.SetChecked(kAddNoise, true);
      break;
    default:
      break;
  }
}
