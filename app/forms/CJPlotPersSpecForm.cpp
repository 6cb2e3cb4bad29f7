/*
 * Moves the persistence plot's settings between values_ and the dialog's controls through one
 * static table of rows. Load and Apply walk the same table in opposite directions, so a new
 * setting needs a row there and a control in the constructor. ControlChanged keeps the two
 * automatic boxes in step with the frequency and RBW fields they govern.
 */
#include "app/forms/CJPlotPersSpecForm.h"

#include "app/forms/CJUnitsModel.h"
#include "app/forms/CJFormBinding.h"

namespace {

constexpr int kPersFormFreqDecimals = 3;
constexpr int kPersFormPowerDecimals = 2;
// Must match the number of items in the "Persistence" list. Type 3 passes as "Fast decay", while 4
// or -1 falls back to 0; a fifth item would be stored as "Infinite" until this count is raised.
constexpr int kPersFormTypes = 4;  // "Infinite" ... "Fast decay"

// The persistence item is its type; any other type or item is "Infinite" (0).
int PersFormKnownType(int type) { return type > 0 && type < kPersFormTypes ? type : 0; }

// The RBW keeps the unit of its button.
const CJFormBinding<CJPlotPersSpecValues>& PersSpecValuesBinding() {
  using Row = CJFormBinding<CJPlotPersSpecValues>::Row;
  using R = CJPlotPersSpecValues;
  using F = CJPlotPersSpecForm;
  // The same mapping serves both ways for the persistence type, because item position and type
  // code are equal. With its button on kHz, an RBW of 3000000 Hz shows as 3000.000 instead of
  // moving to MHz.
  static const CJFormBinding<R> kBinding = {
      Row::Check(F::kAutoFreq, &R::autoFreqLimits),
      Row::WithUnits(F::kStartFreq, F::kStartUnits, &R::startFreqHz, kPersFormFreqDecimals),
      Row::WithUnits(F::kStopFreq, F::kStopUnits, &R::stopFreqHz, kPersFormFreqDecimals),
      Row::Check(F::kAutoRBW, &R::autoRBW),
      Row::InUnits(F::kRBW, F::kRBWUnits, &R::rbwHz, kPersFormFreqDecimals),
      Row::Number(F::kPowerMax, &R::powerScaleMaxdBm, kPersFormPowerDecimals),
      Row::Number(F::kPowerMin, &R::powerScaleMindBm, kPersFormPowerDecimals),
      Row::Indexed(F::kPersistence, &R::persistenceType, PersFormKnownType, PersFormKnownType),
      Row::Whole(F::kNumSpectra, &R::numSpectra),
      Row::Check(F::kOverlay, &R::overlayTrace),
  };
  return kBinding;
}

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
  // The order is part of the stored data: an item's position is the type code that Apply saves.
  state.AddChoice(kPersistence, "Persistence", {"Infinite", "Slow decay", "Medium decay", "Fast decay"});
  state.AddEdit(kNumSpectra, "Number of spectra per input");
  state.AddCheck(kOverlay, "Overlay spectrum trace");
}

void CJPlotPersSpecForm::Load() { PersSpecValuesBinding().Load(State(), values_); }

void CJPlotPersSpecForm::Apply() {
  CJPlotPersSpecValues answer = values_;
  PersSpecValuesBinding().Apply(State(), answer);
  values_ = answer;
}

void CJPlotPersSpecForm::ControlChanged(int id) {
  // The power limits, persistence, number of spectra and overlay have no automatic box, so editing
  // them falls through to the default.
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
