#include "app/dialogs/CWKroErrorLogDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

CWKroErrorLogDlg::CWKroErrorLogDlg(QWidget* mainWindow)
    : CWResidentDialog(std::make_unique<CJErrorLogForm>(), mainWindow, {}) {
  setWindowTitle("Remote Error Log");
  if (mainWindow != nullptr) setWindowIcon(mainWindow->windowIcon());
  list = new QListWidget(this);
  list->setMinimumSize(600, 300);
  BindList(CJErrorLogForm::kList, list);
  clearButton = new QPushButton("Clear Log", this);
  clearButton->setAutoDefault(false);
  connect(clearButton, &QPushButton::clicked, this, [this] {
    pacer_.OnReloaded(CJReloadPacer::Clock::now());
    LogForm().OnClearButton();
    RefreshControls();
  });
  refreshButton = new QPushButton("Refresh", this);
  refreshButton->setAutoDefault(false);
  connect(refreshButton, &QPushButton::clicked, this, [this] { Reload(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clearButton);
  buttons->addWidget(refreshButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list);
  layout->addLayout(buttons);
}

CJErrorLogForm& CWKroErrorLogDlg::LogForm() { return static_cast<CJErrorLogForm&>(Form()); }

void CWKroErrorLogDlg::OnMsgErrorLogUpdated() {
  const std::optional<std::chrono::milliseconds> wait = pacer_.OnNotice(CJReloadPacer::Clock::now());
  if (!wait) return;
  if (wait->count() == 0) {
    Reload();
  } else {
    QTimer::singleShot(*wait, this, [this] { Reload(); });
  }
}

void CWKroErrorLogDlg::Reload() {
  pacer_.OnReloaded(CJReloadPacer::Clock::now());
  LogForm().LoadErrorLog();
  RefreshControls();
}
