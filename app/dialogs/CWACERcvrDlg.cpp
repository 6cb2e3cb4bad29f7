/*
 * Builds the dialog of either ACE board in one constructor, with labels and control ids taken from
 * the form and the channel box, edits and check boxes tied to those ids. The ADRV9040 gets a file
 * delay field and an Options group; for the other board those members stay null, so code using
 * them must check.
 */
#include "app/dialogs/CWACERcvrDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWACERcvrDlg::CWACERcvrDlg(CJACERcvrForm::Board board, QWidget* mainWindow, std::function<void()> raiseMainWindow)
    : CWResidentDialog(std::make_unique<CJACERcvrForm>(board), mainWindow, std::move(raiseMainWindow)) {
  const bool adrv9040 = board == CJACERcvrForm::Board::ADRV9040;
  setWindowTitle(adrv9040 ? "AD9040 ACE Control" : "AD9081/AD9082/AD9986 ACE Control");
  // The cast holds because this constructor has just given the base class a CJACERcvrForm.
  const auto& form = static_cast<const CJACERcvrForm&>(Form());
  const CJFormState& state = form.State();
  const auto label = [&state](int id) { return QString::fromStdString(state.GetLabel(id)); };
  auto* grid = new QGridLayout;
  channel = new QComboBox(this);
  grid->addWidget(new QLabel(label(form.ChannelId()), this), 0, 0);
  grid->addWidget(channel, 0, 1);
  BindChoice(form.ChannelId(), channel);
  // Counts grid rows so that no gap is left: the gain field lands in row 2 below the ADRV9040's
  // file delay, and in row 1 for the other board.
  int row = 1;
  if (adrv9040) fileDelay = AddEditRow(grid, row++, CJACERcvrForm::kADRV9040FileDelay);
  gainAdj = AddEditRow(grid, row++, form.GainAdjId());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  if (adrv9040) {
    auto* options = new QGroupBox("Options", this);
    auto* optionsLayout = new QVBoxLayout(options);
    rescale = new QCheckBox(label(CJACERcvrForm::kADRV9040Rescale), options);
    onlyReadBin = new QCheckBox(label(CJACERcvrForm::kADRV9040OnlyReadBin), options);
    optionsLayout->addWidget(rescale);
    optionsLayout->addWidget(onlyReadBin);
    BindCheck(CJACERcvrForm::kADRV9040Rescale, rescale);
    BindCheck(CJACERcvrForm::kADRV9040OnlyReadBin, onlyReadBin);
    layout->addWidget(options);
  }
  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}
