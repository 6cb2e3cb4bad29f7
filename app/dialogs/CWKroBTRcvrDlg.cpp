#include "app/dialogs/CWKroBTRcvrDlg.h"

#include <QVBoxLayout>

CWKroBTRcvrDlg::CWKroBTRcvrDlg(QWidget* mainWindow, std::function<void()> raiseMainWindow, CJThreadLink engine)
    : CWRcvrDialog(std::make_unique<CJBTRcvrForm>(std::move(engine)), mainWindow,
                   std::move(raiseMainWindow), "Bluetooth Control") {
  FinishLayout(new QVBoxLayout(this));
}
