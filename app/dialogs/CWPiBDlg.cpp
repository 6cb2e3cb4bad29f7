#include "app/dialogs/CWPiBDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Numbers are read from at most this many characters.
constexpr int kPiBFieldChars = 64;

}  // namespace

CWPiBDlg::CWPiBDlg(std::unique_ptr<CJPiBForm> form, QWidget* parent)
    : CWResidentDialog(std::move(form), parent, {}) {
  const CJFormState& state = Form().State();
  setWindowTitle("Power in A Band");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const auto addCheck = [&](QGridLayout* grid, int row, int id) {
    auto* box = new QCheckBox(QString::fromStdString(state.GetLabel(id)), this);
    BindCheck(id, box);
    grid->addWidget(box, row, 0, 1, 3);
  };
  const auto addGroup = [&](const char* title) {
    auto* group = new QGroupBox(title, this);
    layout->addWidget(group);
    return new QGridLayout(group);
  };

  auto* top = new QGridLayout;
  addCheck(top, 0, CJPiBForm::kMeasurementOn);
  layout->addLayout(top);
  const char* titles[] = {"Band 1", "Band 2"};
  for (std::size_t k = 0; k < CJPiBForm::kBandIds.size(); ++k) {
    const CJPiBForm::BandIds& ids = CJPiBForm::kBandIds[k];
    QGridLayout* grid = addGroup(titles[k]);
    addCheck(grid, 0, ids.on);
    AddEditRow(grid, 1, ids.offset, ids.offsetUnits)->setMaxLength(kPiBFieldChars);
    AddEditRow(grid, 2, ids.bandwidth, ids.bandwidthUnits)->setMaxLength(kPiBFieldChars);
  }
  QGridLayout* averaging = addGroup("Measurement Averaging");
  addCheck(averaging, 0, CJPiBForm::kAveragingOn);
  AddEditRow(averaging, 1, CJPiBForm::kNumAvgs)->setMaxLength(kPiBFieldChars);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeApplyButton("Accept"));
  buttons->addWidget(MakeCloseButton("Cancel"));
  layout->addLayout(buttons);
}
