#include "app/dialogs/CWKroAboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CJAppType.h"

CWKroAboutDlg::CWKroAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kCaption);
  auto* icon = new QLabel(this);
  if (parent != nullptr) icon->setPixmap(parent->windowIcon().pixmap(32, 32));
  text = new QLabel(QString::fromStdString(AboutText()), this);
  text->setAlignment(Qt::AlignCenter);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(ok, 0, Qt::AlignCenter);
}

std::string CWKroAboutDlg::AboutText() {
  std::string about = CJAppType::GetAppName() + "\nVersion " + CJAppType::GetVersion();
  if (about.size() > kMaxTextLength) about.resize(kMaxTextLength);
  return about;
}
