#include "app/dialogs/CWSaveFileDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

#include "app/dialogs/CWFileChooser.h"

CWSaveFileDlg::CWSaveFileDlg(QWidget* parent, const CJFileChooserRequest& request)
    : QFileDialog(parent),
      filters_(ParseFileFilter(request.filter)),
      qtFilters_(CWFileChooser::ToQtNameFilters(request.filter).split(";;")),
      renameByFilter_(request.renameByFilter),
      writtenName_(request.writtenName) {
  setOption(QFileDialog::DontUseNativeDialog);
  // Qt would ask about the typed name; accept asks about the written one instead.
  if (writtenName_) setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  if (!request.title.empty()) setWindowTitle(QString::fromStdString(request.title));
  setNameFilters(qtFilters_);
  selectNameFilter(qtFilters_.value(request.filterIndex));
  if (!request.initialName.empty()) selectFile(QString::fromStdString(request.initialName));
  // The name field and the file-type list are the dialog's own widgets. The list announces a new
  // filter before the dialog renames, and filterSelected comes after it.
  nameField_ = findChild<QLineEdit*>("fileNameEdit");
  auto* types = findChild<QComboBox*>("fileTypeCombo");
  if (nameField_ == nullptr || types == nullptr) return;
  typedName_ = nameField_->text();
  connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!filterChanging_) typedName_ = text;
  });
  connect(types, &QComboBox::currentIndexChanged, this, [this] { filterChanging_ = true; });
  connect(this, &QFileDialog::filterSelected, this, &CWSaveFileDlg::ShowNameForFilter);
}

void CWSaveFileDlg::ShowNameForFilter(const QString& qtFilter) {
  filterChanging_ = false;
  const auto index = static_cast<std::size_t>(qtFilters_.indexOf(qtFilter));
  QString name = typedName_;
  if (renameByFilter_ && index < filters_.size()) {
    name = QString::fromStdString(FileNameForFilter(typedName_.toStdString(), filters_[index]));
  }
  typedName_ = name;
  nameField_->setText(name);
}

std::optional<CJChosenFile> CWSaveFileDlg::Chosen() const {
  const QStringList files = selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return CJChosenFile{files.front().toStdString(), std::max(0, static_cast<int>(qtFilters_.indexOf(selectedNameFilter())))};
}

void CWSaveFileDlg::accept() {
  const std::optional<CJChosenFile> chosen = Chosen();
  if (writtenName_ && chosen && !QFileInfo(QString::fromStdString(chosen->path)).isDir()) {
    const QFileInfo written(QString::fromStdString(writtenName_(chosen->path, chosen->filterIndex)));
    // Qt's own question, about the file that will be replaced.
    if (written.exists() &&
        QMessageBox::warning(this, windowTitle(),
                             QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(written.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
  }
  QFileDialog::accept();
}
