#include "app/forms/CJPlotCCDFForm.h"

#include "core/NumberText.h"

namespace {

constexpr int kCCDFFormDecimals = 2;

}  // namespace

CJPlotCCDFForm::CJPlotCCDFForm(const CJCCDFPowerRange& range) : CJFormModel("CWPlotCCDFDlg"), range_(range) {
  CJFormState& state = State();
  state.AddCheck(kAutomatic, "Automatically choose the power range");
  state.AddEdit(kStart, "Start power");
  state.AddEdit(kStop, "Stop power");
  state.AddEdit(kIncrement, "Increment");
}

void CJPlotCCDFForm::Load() {
  CJFormState& state = State();
  state.SetChecked(kAutomatic, range_.automatic);
  state.SetText(kStart, FormatFixed(range_.startdB, kCCDFFormDecimals));
  state.SetText(kStop, FormatFixed(range_.stopdB, kCCDFFormDecimals));
  state.SetText(kIncrement, FormatFixed(range_.incrementdB, kCCDFFormDecimals));
}

void CJPlotCCDFForm::Apply() {
  const CJFormState& state = State();
  CJCCDFPowerRange range;
  range.automatic = state.IsChecked(kAutomatic);
  range.startdB = static_cast<float>(state.ReadDouble(kStart));
  range.stopdB = static_cast<float>(state.ReadDouble(kStop));
  range.incrementdB = static_cast<float>(state.ReadDouble(kIncrement));
  range_ = range;
}

void CJPlotCCDFForm::ControlChanged(int id) {
  if (id == kStart || id == kStop || id == kIncrement) State().SetChecked(kAutomatic, false);
}
