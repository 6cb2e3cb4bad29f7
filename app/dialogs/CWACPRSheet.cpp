/*
 * Shows the ACPR pages as tabs of one modal dialog and lets the form decide whether OK may close
 * it.
 */
#include "app/dialogs/CWACPRSheet.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/CWACPRPage.h"

CWACPRSheet::CWACPRSheet(std::unique_ptr<CJACPRSheetForm> form, QWidget* parent)
    : QDialog(parent), form_(std::move(form)), tabs_(new QTabWidget(this)) {
  setWindowTitle("ACPR Measurements");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  for (int i = 0; i < CJACPRSheetForm::kNumPages; ++i) {
    auto* page = new CWACPRPage(form_->TakePage(i), tabs_);
    // QDialog makes itself a window even when it has a parent, so the flag is reset before the
    // page goes into the tabs.
    page->setWindowFlags(Qt::Widget);  // a tab, not a window of its own
    tabs_->addTab(page, QString("Band %1").arg(i + 1));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CWACPRSheet::OnOKButton);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CWACPRSheet::~CWACPRSheet() = default;

void CWACPRSheet::OnOKButton() {
  // If the form refuses, the sheet stays open with its entries.
  if (form_->Accept()) accept();
}
