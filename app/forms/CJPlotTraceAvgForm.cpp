#include "app/forms/CJPlotTraceAvgForm.h"

#include <string>

CJPlotTraceAvgForm::CJPlotTraceAvgForm(const CJTraceAveraging& averaging)
    : CJFormModel("CWPlotTraceAvgDlg"), averaging_(averaging) {
  CJFormState& state = State();
  state.AddCheck(kOn, "Trace averaging on");
  state.AddEdit(kNumAverages, "Number of averages");
}

void CJPlotTraceAvgForm::Load() {
  CJFormState& state = State();
  state.SetChecked(kOn, averaging_.on);
  state.SetText(kNumAverages, std::to_string(averaging_.factor));
}

void CJPlotTraceAvgForm::Apply() {
  const CJFormState& state = State();
  const int factor = state.ReadInt(kNumAverages);
  averaging_ = CJTraceAveraging{state.IsChecked(kOn), factor};
}

void CJPlotTraceAvgForm::ControlChanged(int id) {
  if (id == kNumAverages) State().SetChecked(kOn, true);
}
