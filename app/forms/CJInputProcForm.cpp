#include "app/forms/CJInputProcForm.h"

#include <string>
#include <utility>
#include <vector>

#include "core/CWUIThread.h"
#include "core/NumberText.h"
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
  state.SetText(kInterpolationRate, std::to_string(settings.interpolationRate));
  state.SetChecked(kInterpolate, settings.interpolationOn);
  state.SetText(kDecimationRate, std::to_string(settings.decimationRate));
  state.SetChecked(kDecimate, settings.decimationOn);
  state.ShowWithUnits(kFrequency, kFrequencyUnits, settings.freqShiftHz, 3);
  state.SetChecked(kShiftFrequency, settings.freqShiftOn);
  state.SetIndex(kPassband, IndexOfFilterType(settings.filterType));
  state.SetChecked(kFilter, settings.filterOn);
  state.SetText(kPhase, FormatFixed(settings.phaseDeg, 2));
  state.SetChecked(kRotatePhase, settings.phaseAdjustOn);
  state.SetText(kNoiseLevel, FormatFixed(settings.noiseLeveldBmPerHz, 1));
  state.SetChecked(kAddNoise, settings.noiseOn);
}

void CJInputProcForm::Apply() {
  const CJFormState& state = State();
  CJSampleRateMgrSettings settings = CJSampleRateMgrSettings::RecallDefaults();
  settings.interpolationOn = state.IsChecked(kInterpolate);
  settings.interpolationRate = state.ReadInt(kInterpolationRate);
  settings.decimationOn = state.IsChecked(kDecimate);
  settings.decimationRate = state.ReadInt(kDecimationRate);
  settings.freqShiftOn = state.IsChecked(kShiftFrequency);
  settings.freqShiftHz = state.ReadWithUnits(kFrequency, kFrequencyUnits);
  settings.filterOn = state.IsChecked(kFilter);
  settings.filterType = FilterTypeOfIndex(state.GetIndex(kPassband));
  settings.phaseAdjustOn = state.IsChecked(kRotatePhase);
  settings.phaseDeg = static_cast<float>(state.ReadDouble(kPhase));
  settings.noiseOn = state.IsChecked(kAddNoise);
  settings.noiseLeveldBmPerHz = static_cast<float>(state.ReadDouble(kNoiseLevel));
  settings.freqShiftFirst = true;
  settings.CheckRates();
  CWUIThread* const engine = engine_();
  if (engine != nullptr) engine->SetParam(kEngineInputProc, std::move(settings));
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
