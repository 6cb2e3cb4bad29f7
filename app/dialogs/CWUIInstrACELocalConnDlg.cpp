/*
 * Lays out the widgets of the ACE local connection and binds them to control ids of the form,
 * which holds the values. A press of Browse goes through the form to its folder chooser, and the
 * widgets are then refreshed from the form's state.
 */
#include "app/dialogs/CWUIInstrACELocalConnDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWUIInstrACELocalConnDlg::CWUIInstrACELocalConnDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                                                   CJFileChooser& chooser)
    : CWResidentDialog(std::make_unique<CJACEConnForm>(chooser), mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle("ACE Instrument Local Connection");
  const CJFormState& state = Form().State();
  auto* grid = new QGridLayout;
  model = new QComboBox(this);
  grid->addWidget(new QLabel(QString::fromStdString(state.GetLabel(CJACEConnForm::kModel)), this), 0, 0);
  grid->addWidget(model, 0, 1);
  BindChoice(CJACEConnForm::kModel, model);
  directory = AddEditRow(grid, 1, CJACEConnForm::kDirectory);
  browseButton = new QPushButton("Browse", this);
  // An auto-default button in a dialog can be pressed by Enter, which would open the folder
  // chooser.
  browseButton->setAutoDefault(false);
  connect(browseButton, &QPushButton::clicked, this, [this] {
    Form().OnControlChanged(CJACEConnForm::kBrowse);
    // The form's handler writes a chosen folder into its state, not into the line edit.
    RefreshControls();
  });
  grid->addWidget(browseButton, 1, 2);
  aceVersion = AddTextRow(grid, 2, "Built to run with ACE version", CJACEConnForm::kACEVersion);

  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}
