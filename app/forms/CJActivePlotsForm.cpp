#include "app/forms/CJActivePlotsForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"
#include "core/WindowOrders.h"

namespace {

constexpr std::array<CJActivePlotsForm::Row, kNumWindows> kActivePlotsRows = [] {
  std::array<CJActivePlotsForm::Row, kNumWindows> rows{};
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    const WindowId window = kWindowsByRank<&WindowRanks::activeWindows>[i];
    const ActiveWindowsBox& box = GetWindowTableEntry(window).activeWindowsBox;
    rows[i] = {box.controlId, box.label.data(), window};
  }
  return rows;
}();

}  // namespace

const std::array<CJActivePlotsForm::Row, kNumWindows>& CJActivePlotsForm::Rows() { return kActivePlotsRows; }

CJActivePlotsForm::CJActivePlotsForm(std::function<CJWindowLink(WindowId)> link, std::function<void()> arrange)
    : CJFormModel("CWKroActivePlotsDlg"), link_(std::move(link)), arrange_(std::move(arrange)) {
  for (const Row& row : kActivePlotsRows) State().AddCheck(row.checkId, row.label);
  State().AddCheck(kAutoArrange, "Automatically arrange windows", true);
}

void CJActivePlotsForm::Load() {
  for (const Row& row : kActivePlotsRows) {
    const CJWindowLink link = link_(row.window);
    if (link.thread == nullptr) continue;
    bool visible = false;
    link.thread->GetParam(visible, link.visibleParamId);
    State().SetChecked(row.checkId, visible);
  }
}

void CJActivePlotsForm::Apply() {
  for (const Row& row : kActivePlotsRows) {
    const CJWindowLink link = link_(row.window);
    if (link.thread == nullptr) continue;
    const bool visible = State().IsChecked(row.checkId);
    link.thread->SetParam(visible, link.visibleParamId);
    if (visible) {
      link.thread->PutMessage(GetWindowTableEntry(row.window).isResultsWindow ? MSG_RESULTS_SHOW : MSG_PLOT_SHOW, 1);
    }
  }
  if (State().IsChecked(kAutoArrange) && arrange_) arrange_();
}
