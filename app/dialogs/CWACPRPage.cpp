/*
 * Lays out one band set's fields and its averaging as a page for a tab. Two local helpers create
 * the control for a form id at a given grid row, and the form's state supplies the check box
 * labels.
 */
#include "app/dialogs/CWACPRPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Numbers are read from at most this many characters.
constexpr int kACPRPageFieldChars = 64;

}  // namespace

CWACPRPage::CWACPRPage(std::unique_ptr<CJACPRPageForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  using F = CJACPRPageForm;
  const CJFormState& state = Form().State();
  auto* layout = new QVBoxLayout(this);
  const auto addCheck = [&](QGridLayout* grid, int row, int id) {
    auto* box = new QCheckBox(QString::fromStdString(state.GetLabel(id)), this);
    BindCheck(id, box);
    // Spans one row and three columns, so a long label does not widen the first column of the edit
    // rows.
    grid->addWidget(box, row, 0, 1, 3);
  };
  const auto addEdit = [&](QGridLayout* grid, int row, int edit, int units) {
    AddEditRow(grid, row, edit, units)->setMaxLength(kACPRPageFieldChars);
  };

  auto* bandsGroup = new QGroupBox("Bands", this);
  layout->addWidget(bandsGroup);
  auto* bands = new QGridLayout(bandsGroup);
  addCheck(bands, 0, F::kActive);
  addEdit(bands, 1, F::kCenterOffset, F::kCenterOffsetUnits);
  addEdit(bands, 2, F::kCenterBW, F::kCenterBWUnits);
  addCheck(bands, 3, F::kRelativeToCenter);
  addEdit(bands, 4, F::kAdjOffset, F::kAdjOffsetUnits);
  addEdit(bands, 5, F::kAdjBW, F::kAdjBWUnits);
  addCheck(bands, 6, F::kAdj2On);
  addEdit(bands, 7, F::kAdj2Offset, F::kAdj2OffsetUnits);
  addEdit(bands, 8, F::kAdj2BW, F::kAdj2BWUnits);
  addCheck(bands, 9, F::kExtraOn);
  addEdit(bands, 10, F::kExtraOffset, F::kExtraOffsetUnits);
  addEdit(bands, 11, F::kExtraBW, F::kExtraBWUnits);

  auto* averagingGroup = new QGroupBox("Measurement Averaging", this);
  layout->addWidget(averagingGroup);
  auto* averaging = new QGridLayout(averagingGroup);
  addCheck(averaging, 0, F::kAveragingOn);
  // The number of averages is a plain count, so 0 stands where the other rows pass a units id.
  addEdit(averaging, 1, F::kNumAvgs, 0);
}

void CWACPRPage::reject() {
  // Inside the tab widget, window() is the sheet, and rejecting it closes all tabs together;
  // QDialog's own reject would hide just this page. The test against this matters when the page is
  // itself the top-level window: it would otherwise call itself without end.
  if (auto* sheet = qobject_cast<QDialog*>(window()); sheet != nullptr && sheet != this) sheet->reject();
}
