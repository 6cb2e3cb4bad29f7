#include "app/dialogs/CWFileChooser.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

#include "app/dialogs/CWSaveFileDlg.h"

namespace {

std::optional<std::string> Answer(const QString& chosen) {
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace

QString CWFileChooser::ToQtNameFilters(const std::string& filter) {
  QStringList qtFilters;
  for (const CJFileFilter& entry : ParseFileFilter(filter)) {
    QString name = QString::fromStdString(entry.name).trimmed();
    if (name.endsWith(')') && name.contains('(')) name = name.left(name.lastIndexOf('(')).trimmed();
    QStringList patterns;
    for (const std::string& pattern : entry.patterns) {
      patterns.push_back(pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
    }
    qtFilters.push_back(name + " (" + patterns.join(' ') + ")");
  }
  return qtFilters.join(";;");
}

std::optional<std::string> CWFileChooser::ChooseFileToOpen(const CJFileChooserRequest& request) {
  return Answer(QFileDialog::getOpenFileName(parent_, QString::fromStdString(request.title),
                                             QString::fromStdString(request.initialName),
                                             ToQtNameFilters(request.filter)));
}

std::optional<std::string> CWFileChooser::ChooseFileToSave(const CJFileChooserRequest& request) {
  // A name the caller completes is asked about as it will be written, which only our dialog does.
  if (request.writtenName) {
    std::optional<CJChosenFile> chosen = ChooseFileToSaveWithFilter(request);
    if (!chosen) return std::nullopt;
    return std::move(chosen->path);
  }
  // QFileDialog asks before replacing a file and only accepts existing folders.
  return Answer(QFileDialog::getSaveFileName(parent_, QString::fromStdString(request.title),
                                             QString::fromStdString(request.initialName),
                                             ToQtNameFilters(request.filter)));
}

std::optional<CJChosenFile> CWFileChooser::ChooseFileToSaveWithFilter(const CJFileChooserRequest& request) {
  CWSaveFileDlg dialog(parent_, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

std::optional<std::string> CWFileChooser::ChooseFolder(const CJFileChooserRequest& request) {
  return Answer(QFileDialog::getExistingDirectory(parent_, QString::fromStdString(request.title),
                                                  QString::fromStdString(request.initialName)));
}
