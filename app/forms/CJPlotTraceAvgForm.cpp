/*
 * Lets the user edit a trace-averaging factor and its on flag, held in averaging_ from
 * construction until Result is read. One binding table drives both Load and Apply.
 */
#include "app/forms/CJPlotTraceAvgForm.h"

#include "app/forms/CJFormBinding.h"

namespace {

// The count is checked first: it is the only field that can be refused.
const CJFormBinding<CJTraceAveraging>& TraceAvgBinding() {
  using Row = CJFormBinding<CJTraceAveraging>::Row;
  static const CJFormBinding<CJTraceAveraging> kBinding = {
      Row::Whole(CJPlotTraceAvgForm::kNumAverages, &CJTraceAveraging::factor),
      Row::Check(CJPlotTraceAvgForm::kOn, &CJTraceAveraging::on),
  };
  return kBinding;
}

}  // namespace

CJPlotTraceAvgForm::CJPlotTraceAvgForm(const CJTraceAveraging& averaging)
    : CJFormModel("CWPlotTraceAvgDlg"), averaging_(averaging) {
  CJFormState& state = State();
  state.AddCheck(kOn, "Trace averaging on");
  state.AddEdit(kNumAverages, "Number of averages");
}

void CJPlotTraceAvgForm::Load() { TraceAvgBinding().Load(State(), averaging_); }

void CJPlotTraceAvgForm::Apply() {
  // Reading into a copy keeps the old factor and flag together when the number is refused.
  CJTraceAveraging read = averaging_;
  TraceAvgBinding().Apply(State(), read);
  averaging_ = read;
}

void CJPlotTraceAvgForm::ControlChanged(int id) {
  // Works one way only: emptying the number or typing 0 still checks the box.
  if (id == kNumAverages) State().SetChecked(kOn, true);
}
