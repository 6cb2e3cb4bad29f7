/*
 * Moves one ACPR band set between a page's controls and bands_. A table ties each frequency edit
 * to its unit button, its label and its member of the set, and the constructor, Load, Apply and
 * ControlChanged all loop over it. The first Load sets initialised_; until then Apply does
 * nothing, because the controls do not hold the set yet.
 */
#include "app/forms/CJACPRPageForm.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

constexpr int kACPRPageFreqDecimals = 3;

// A frequency field of the page with its unit button and the set's value it shows.
struct ACPRPageField {
  int edit;
  int units;
  const char* label;
  // A pointer to member lets one loop reach a different frequency of the set for each row, as in
  // bands_.*field.value.
  double CJACPRMeasBands::*value;
};

// The size must match the rows: a missing row would compile as zeros with a null member pointer,
// which the loops would then use. A field of an optional band also needs its ids in BoxOfField.
constexpr std::array<ACPRPageField, 8> kACPRPageFields{{
    {CJACPRPageForm::kCenterOffset, CJACPRPageForm::kCenterOffsetUnits, "Center offset frequency",
     &CJACPRMeasBands::centerOffsetHz},
    {CJACPRPageForm::kCenterBW, CJACPRPageForm::kCenterBWUnits, "Center bandwidth", &CJACPRMeasBands::centerBWHz},
    {CJACPRPageForm::kAdjOffset, CJACPRPageForm::kAdjOffsetUnits, "Adjacent offset frequency",
     &CJACPRMeasBands::adjOffsetHz},
    {CJACPRPageForm::kAdjBW, CJACPRPageForm::kAdjBWUnits, "Adjacent bandwidth", &CJACPRMeasBands::adjBWHz},
    {CJACPRPageForm::kAdj2Offset, CJACPRPageForm::kAdj2OffsetUnits, "Adjacent 2 offset frequency",
     &CJACPRMeasBands::adj2OffsetHz},
    {CJACPRPageForm::kAdj2BW, CJACPRPageForm::kAdj2BWUnits, "Adjacent 2 bandwidth", &CJACPRMeasBands::adj2BWHz},
    {CJACPRPageForm::kExtraOffset, CJACPRPageForm::kExtraOffsetUnits, "Extra offset frequency",
     &CJACPRMeasBands::extraOffsetHz},
    {CJACPRPageForm::kExtraBW, CJACPRPageForm::kExtraBWUnits, "Extra bandwidth", &CJACPRMeasBands::extraBWHz},
}};

}  // namespace

CJACPRPageForm::CJACPRPageForm(const CJACPRMeasBands& bands) : CJFormModel("CWACPRPage") {
  bands_.Set(&bands);
  CJFormState& state = State();
  state.AddCheck(kActive, "Active");
  state.AddCheck(kRelativeToCenter, "Other offsets are relative to the center offset");
  state.AddCheck(kAdj2On, "Use adjacent 2 bands");
  state.AddCheck(kExtraOn, "Use extra band");
  for (const ACPRPageField& field : kACPRPageFields) {
    state.AddEdit(field.edit, field.label);
    state.AddUnits(field.units, CJUnitsModel::kMHz);
  }
  state.AddCheck(kAveragingOn, "Averaging on");
  state.AddEdit(kNumAvgs, "Number of averages");
}

void CJACPRPageForm::Load() {
  // Filled once: the page is shown again on every change of tab, and what was typed must stay.
  if (initialised_) return;
  initialised_ = true;
  CJFormState& state = State();
  state.SetChecked(kActive, bands_.active);
  state.SetChecked(kRelativeToCenter, bands_.relativeToCenter);
  state.SetChecked(kAdj2On, bands_.adj2On);
  state.SetChecked(kExtraOn, bands_.extraOn);
  for (const ACPRPageField& field : kACPRPageFields) {
    state.ShowWithUnits(field.edit, field.units, bands_.*field.value, kACPRPageFreqDecimals);
  }
  state.SetChecked(kAveragingOn, bands_.averagingOn);
  state.SetText(kNumAvgs, std::to_string(bands_.averagingFactor));
}

void CJACPRPageForm::Apply() {
  if (!initialised_) return;
  const CJFormState& state = State();
  // The controls are read into a copy, so a frequency refused halfway leaves bands_ whole instead
  // of half updated.
  CJACPRMeasBands read = bands_;
  read.active = state.IsChecked(kActive);
  read.relativeToCenter = state.IsChecked(kRelativeToCenter);
  read.adj2On = state.IsChecked(kAdj2On);
  read.extraOn = state.IsChecked(kExtraOn);
  for (const ACPRPageField& field : kACPRPageFields) {
    // Centre and adjacent fields have no box of their own (0) and are read on every Apply.
    const int box = BoxOfField(field.edit);
    // An unchecked optional band keeps its values for the next time it is used.
    if (box == 0 || state.IsChecked(box)) read.*field.value = state.ReadWithUnits(field.edit, field.units);
  }
  // Unlike a bad frequency, a bad count is not refused. With the box checked, "16" gives on with
  // factor 16, "0" gives on with factor 1, and "abc" gives off with factor 1.
  const std::optional<int> numAvgs = state.IsChecked(kAveragingOn) ? state.TryReadInt(kNumAvgs) : std::nullopt;
  read.averagingOn = numAvgs.has_value();
  read.averagingFactor = numAvgs ? std::max(*numAvgs, 1) : 1;
  bands_ = read;
}

// Apply asks with the ids of edits only, ControlChanged also with those of unit buttons, so both
// ids of a field are listed. 0 can mean none because no control has that id.
int CJACPRPageForm::BoxOfField(int id) {
  switch (id) {
    case kAdj2Offset:
    case kAdj2OffsetUnits:
    case kAdj2BW:
    case kAdj2BWUnits:
      return kAdj2On;
    case kExtraOffset:
    case kExtraOffsetUnits:
    case kExtraBW:
    case kExtraBWUnits:
      return kExtraOn;
    case kNumAvgs:
      return kAveragingOn;
    default:
      return 0;
  }
}

void CJACPRPageForm::ControlChanged(int id) {
  const bool field = std::any_of(kACPRPageFields.begin(), kACPRPageFields.end(), [id](const ACPRPageField& f) {
    return f.edit == id || f.units == id;
  });
  // Changes of the check boxes end here; if they went on, clearing Active would check it again at
  // once.
  if (!field && id != kNumAvgs) return;
  CJFormState& state = State();
  state.SetChecked(kActive, true);
  // Typing in kAdj2BW, for example, checks both kActive and kAdj2On.
  if (const int box = BoxOfField(id); box != 0) state.SetChecked(box, true);
}
