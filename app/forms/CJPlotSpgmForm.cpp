/*
 * Presents the spectrogram's settings and validates them by hand instead of through a binding
 * table, because which fields are read depends on the "Auto" boxes and each field has its own
 * refusal text. Load picks a fitting unit and number of decimals for each value through ShowValue.
 * Apply reads numbers through ReadValue, which throws on bad text, and stores the answer into
 * values_ as its last step. The window shape is held as a code and shown as a list position, with
 * kSpgmFormShapes translating both ways.
 */
#include "app/forms/CJPlotSpgmForm.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "app/forms/CJUnitsModel.h"
#include "core/CJTextNumbers.h"
#include "core/NumberText.h"
#include "core/UnitStrings.h"

namespace {

// Shape codes of the "DSP window" list, top to bottom.
constexpr std::array<int, 4> kSpgmFormShapes{1, 6, 7, 8};
// A list position, not a shape code: position 2 holds code 7, the -70 dB Gaussian.
constexpr int kSpgmFormDefaultShapeIndex = 2;
// Serves as both the stored colour map code and the position of "Grayscale" in the list, so the
// items cannot be reordered without separating the two.
constexpr int kSpgmFormGrayscale = 1;

constexpr const char* kSpgmTimeRefusal = "Invalid time range.\nPlease enter a valid value, or press Cancel.";
constexpr const char* kSpgmStartRefusal = "Invalid start frequency.\nPlease enter a valid value, or press Cancel.";
constexpr const char* kSpgmStopRefusal = "Invalid stop frequency.\nPlease enter a valid value, or press Cancel.";
constexpr const char* kSpgmOrderRefusal =
    "Stop frequency is less than start frequency.\nPlease re-enter the values, or press Cancel.";
constexpr const char* kSpgmRBWRefusal = "Invalid resolution bandwidth.\nPlease enter a valid value, or press Cancel.";
constexpr const char* kSpgmMinRefusal = "Invalid minimum power value.\nPlease enter a valid value, or press Cancel.";
constexpr const char* kSpgmMaxRefusal = "Invalid maximum power value.\nPlease enter a valid value, or press Cancel.";

// A finite number from the start of the text, as "%lf" reads it.
bool ReadSpgmNumber(const std::string& field, double& value) {
  std::string_view text(field);
  double read = 0.0;
  // Infinity and NaN are turned away here because the range checks in Apply would not catch them
  // all: with a NaN start, stop < start is false and the pair would pass. The caller's value is
  // written only on success.
  if (!CJTextNumbers::ReadDouble(text, read) || !std::isfinite(read)) return false;
  value = read;
  return true;
}

}  // namespace

CJPlotSpgmForm::CJPlotSpgmForm(const CJPlotSpgmValues& values) : CJFormModel("CWPlotSpgmDlg"), values_(values) {
  CJFormState& state = State();
  state.AddEdit(kTimeRange, "Desired range");
  state.AddUnits(kTimeUnits, CJUnitsModel::kUsec);
  state.AddCheck(kAutoTime, "Auto");
  state.AddEdit(kStartFreq, "Start");
  state.AddUnits(kStartUnits, CJUnitsModel::kMHz);
  state.AddEdit(kStopFreq, "Stop");
  state.AddUnits(kStopUnits, CJUnitsModel::kMHz);
  state.AddCheck(kAutoFreq, "Auto");
  state.AddEdit(kRBW, "RBW");
  state.AddUnits(kRBWUnits, CJUnitsModel::kKHz);
  state.AddCheck(kAutoRBW, "Auto");
  // These items must stay in the order of kSpgmFormShapes, which Load and Apply index by list
  // position.
  state.AddChoice(kWindow, "DSP window",
                  {"Rectangular", "Gaussian -50 dB sidelobes", "Gaussian -70 dB sidelobes", "Gaussian -100 dB sidelobes"},
                  kSpgmFormDefaultShapeIndex);
  state.AddEdit(kPowerMax, "Max");
  state.AddEdit(kPowerMin, "Min");
  state.AddChoice(kColors, "Colors", {"Rainbow", "Grayscale"});
}

void CJPlotSpgmForm::ShowValue(int editId, int unitsId, double value) {
  // A scratch copy of the button's unit finds the scale first, since the number of decimals
  // depends on the scaled value. For 2500000 Hz the unit becomes MHz, the scaled value is 2.5 and
  // one decimal is enough.
  CJUnitsModel units(State().Units(unitsId).GetCode());
  units.SetUnitsForValue(value);
  State().ShowWithUnits(editId, unitsId, value, static_cast<int>(CalcNumDecimals(value / units.GetMultiplier())));
}

void CJPlotSpgmForm::Load() {
  CJFormState& state = State();
  // Each box after its fields' texts, whose setting would clear it.
  ShowValue(kTimeRange, kTimeUnits, values_.timeRangeSec);
  state.SetChecked(kAutoTime, values_.autoTimeRange);
  ShowValue(kStartFreq, kStartUnits, values_.startFreqHz);
  ShowValue(kStopFreq, kStopUnits, values_.stopFreqHz);
  state.SetChecked(kAutoFreq, values_.autoFreqLimits);
  ShowValue(kRBW, kRBWUnits, values_.rbwHz);
  state.SetChecked(kAutoRBW, values_.autoRBW);
  // A shape code that is not in the table shows as the default item, and Accept then stores that
  // item's code: an opening code of 3 would come back as 7.
  int shapeIndex = kSpgmFormDefaultShapeIndex;
  for (std::size_t i = 0; i < kSpgmFormShapes.size(); ++i) {
    if (kSpgmFormShapes[i] == values_.windowShape) shapeIndex = static_cast<int>(i);
  }
  state.SetIndex(kWindow, shapeIndex);
  const auto showPower = [&](int id, float dBm) {
    state.SetText(id, FormatFixed(dBm, static_cast<int>(CalcNumDecimals(dBm))));
  };
  showPower(kPowerMin, values_.powerScaleMindBm);
  showPower(kPowerMax, values_.powerScaleMaxdBm);
  state.SetIndex(kColors, values_.colorMapType == kSpgmFormGrayscale ? 1 : 0);
}

double CJPlotSpgmForm::ReadValue(int editId, int unitsId, const char* refusal) const {
  double value = 0.0;
  if (!ReadSpgmNumber(State().GetText(editId), value)) throw CJFormRefusal{refusal};
  // Units id 0 marks a plain number such as a power in dBm; no control of this dialog has that id.
  // With the button on MHz, "2.5" returns 2500000.
  return unitsId == 0 ? value : value * State().Units(unitsId).GetMultiplier();
}

void CJPlotSpgmForm::Apply() {
  const CJFormState& state = State();
  // Every refusal below leaves by exception, so the values gathered so far are dropped with this
  // copy and Result keeps its earlier state.
  CJPlotSpgmValues answer = values_;
  answer.autoTimeRange = state.IsChecked(kAutoTime);
  if (!answer.autoTimeRange) answer.timeRangeSec = ReadValue(kTimeRange, kTimeUnits, kSpgmTimeRefusal);
  answer.autoFreqLimits = state.IsChecked(kAutoFreq);
  if (!answer.autoFreqLimits) {
    const double start = ReadValue(kStartFreq, kStartUnits, kSpgmStartRefusal);
    const double stop = ReadValue(kStopFreq, kStopUnits, kSpgmStopRefusal);
    // Compared after scaling, so 900 MHz to 1 GHz is in order although 900 is the larger number
    // typed. Equal frequencies are accepted.
    if (stop < start) throw CJFormRefusal{kSpgmOrderRefusal};
    answer.startFreqHz = start;
    answer.stopFreqHz = stop;
  }
  answer.autoRBW = state.IsChecked(kAutoRBW);
  if (!answer.autoRBW) answer.rbwHz = ReadValue(kRBW, kRBWUnits, kSpgmRBWRefusal);
  const int shapeIndex = state.GetIndex(kWindow);
  // Without a valid selection the opening shape code is kept.
  if (shapeIndex >= 0 && shapeIndex < static_cast<int>(kSpgmFormShapes.size())) {
    answer.windowShape = kSpgmFormShapes[static_cast<std::size_t>(shapeIndex)];
  }
  const double minimum = ReadValue(kPowerMin, 0, kSpgmMinRefusal);
  const double maximum = ReadValue(kPowerMax, 0, kSpgmMaxRefusal);
  // Unlike the frequencies, equal limits are refused: -100 and -100 would leave a power scale of
  // no height. The test is made in double, before the limits are narrowed to float.
  if (!(minimum < maximum)) throw CJFormRefusal::MinNotBelowMax(state.GetLabel(kPowerMin), state.GetLabel(kPowerMax));
  answer.powerScaleMindBm = static_cast<float>(minimum);
  answer.powerScaleMaxdBm = static_cast<float>(maximum);
  answer.colorMapType = state.GetIndex(kColors) == kSpgmFormGrayscale ? kSpgmFormGrayscale : 0;
  values_ = answer;
}

void CJPlotSpgmForm::ControlChanged(int id) {
  // Picking a unit counts as an edit, since it changes the value that the typed number stands for.
  switch (id) {
    case kTimeRange:
    case kTimeUnits: State().SetChecked(kAutoTime, false); break;
    case kStartFreq:
    case kStopFreq:
    case kStartUnits:
    case kStopUnits: State().SetChecked(kAutoFreq, false); break;
    case kRBW:
    case kRBWUnits: State().SetChecked(kAutoRBW, false); break;
    default: break;
  }
}
