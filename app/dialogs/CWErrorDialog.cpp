#include "app/dialogs/CWErrorDialog.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

CWErrorDialog::CWErrorDialog(const CJError& error, QWidget* parent)
    : QDialog(parent), model_(error), list_(new QListWidget(this)) {
  setWindowTitle(CJErrorDlg::kCaption);
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                 ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setMinimumSize(480, 190);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* details = new QPushButton("Show Details", this);
  auto* save = new QPushButton("Write to File", this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(list_, 0, 0, 1, 3);
  layout->addWidget(ok, 1, 1, 2, 1, Qt::AlignCenter);
  layout->addWidget(details, 1, 2);
  layout->addWidget(save, 2, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(details, &QPushButton::clicked, this, [this] {
    model_.OnCallStackButton();
    ShowLines();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    model_.OnSaveButton();
    ShowLines();
  });
  ShowLines();
}

void CWErrorDialog::ShowLines() {
  list_->clear();
  for (const std::string& line : model_.GetLines()) list_->addItem(QString::fromStdString(line));
}
