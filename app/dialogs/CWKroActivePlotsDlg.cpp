#include "app/dialogs/CWKroActivePlotsDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ThreadMessages.h"
#include "platform/CWWindowPort.h"

CWKroActivePlotsDlg::CWKroActivePlotsDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow,
                                         std::function<CJWindowLink(WindowId)> link, CWWindowPort& mainPort)
    : CWResidentDialog(std::make_unique<CJActivePlotsForm>(
                           std::move(link),
                           [this, &mainPort] {
                             QTimer::singleShot(kArrangeDelay, this,
                                                [&mainPort] { mainPort.PostMessage(WM_ARRANGE_WINDOWS, 0, 0); });
                           }),
                       mainWindow, std::move(raiseMainWindow)) {
  setWindowTitle("Active Windows");
  auto* plots = new QGroupBox("Plots", this);
  auto* plotsLayout = new QVBoxLayout(plots);
  auto* results = new QGroupBox("Results", this);
  auto* resultsLayout = new QVBoxLayout(results);
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) {
    auto* box = new QCheckBox(row.label, this);
    box->setObjectName(QString::number(row.checkId));
    const bool isResults = GetWindowTableEntry(row.window).isResultsWindow;
    (isResults ? resultsLayout : plotsLayout)->addWidget(box);
    BindCheck(row.checkId, box);
  }
  auto* arrange = new QCheckBox("Automatically arrange windows", this);
  arrange->setObjectName(QString::number(CJActivePlotsForm::kAutoArrange));
  BindCheck(CJActivePlotsForm::kAutoArrange, arrange);

  applyButton = MakeApplyButton();
  closeButton = MakeCloseButton();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plots);
  layout->addWidget(results);
  layout->addWidget(arrange);
  layout->addLayout(ButtonsAtRight({applyButton, closeButton}));
}

QCheckBox* CWKroActivePlotsDlg::Box(int id) const { return findChild<QCheckBox*>(QString::number(id)); }
