/*
 * Binds the four values of a CCDF power range to their controls and keeps the accepted range for
 * Result. Load shows range_, Apply reads the controls back into it, and ControlChanged drops the
 * automatic choice once a limit or the increment is edited.
 */
#include "app/forms/CJPlotCCDFForm.h"

#include "app/forms/CJFormBinding.h"

namespace {

constexpr int kCCDFFormDecimals = 2;

const CJFormBinding<CJCCDFPowerRange>& PlotCCDFRangeBinding() {
  using Row = CJFormBinding<CJCCDFPowerRange>::Row;
  using R = CJCCDFPowerRange;
  using F = CJPlotCCDFForm;
  static const CJFormBinding<R> kBinding = {
      Row::Check(F::kAutomatic, &R::automatic),
      Row::Number(F::kStart, &R::startdB, kCCDFFormDecimals),
      Row::Number(F::kStop, &R::stopdB, kCCDFFormDecimals),
      Row::Number(F::kIncrement, &R::incrementdB, kCCDFFormDecimals),
  };
  return kBinding;
}

}  // namespace

CJPlotCCDFForm::CJPlotCCDFForm(const CJCCDFPowerRange& range) : CJFormModel("CWPlotCCDFDlg"), range_(range) {
  CJFormState& state = State();
  state.AddCheck(kAutomatic, "Automatically choose the power range");
  state.AddEdit(kStart, "Start power");
  state.AddEdit(kStop, "Stop power");
  state.AddEdit(kIncrement, "Increment");
}

void CJPlotCCDFForm::Load() { PlotCCDFRangeBinding().Load(State(), range_); }

void CJPlotCCDFForm::Apply() {
  // The binding writes field by field and may refuse a later one, so it works on a copy; range_
  // changes only after every row has been read.
  CJCCDFPowerRange range = range_;
  PlotCCDFRangeBinding().Apply(State(), range);
  range_ = range;
}

void CJPlotCCDFForm::ControlChanged(int id) {
  if (id == kStart || id == kStop || id == kIncrement) State().SetChecked(kAutomatic, false);
}
