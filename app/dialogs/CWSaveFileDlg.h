#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/CJFileChooser.h"

class QLineEdit;

// The dialog of a save that offers several file formats by filter (window images, IQ data), or whose
// caller completes the name (settings, images): Qt's own file dialog rather than the desktop's, so
// that it behaves alike on every desktop. It asks before replacing a file, and when the request names
// the file that will be written (CJFileChooserRequest::writtenName) it asks about that one: "mysetup"
// is asked about as "mysetup.config". It takes existing folders only. Choosing a filter leaves the
// typed name as it is unless the request asks for renaming: then a filter of one extension gives the
// name that extension. (Qt's own dialog would put the first extension of any chosen filter on the
// name.)
class CWSaveFileDlg : public QFileDialog {
 public:
  CWSaveFileDlg(QWidget* parent, const CJFileChooserRequest& request);

  // The file and the filter chosen once the dialog was accepted; none without a file.
  [[nodiscard]] std::optional<CJChosenFile> Chosen() const;

  // Accepting a name: with a written name, the question about replacing it first ("No" keeps the
  // dialog open).
  void accept() override;

 private:
  // The name the user had before choosing qtFilter, renamed as the request asks.
  void ShowNameForFilter(const QString& qtFilter);

  std::vector<CJFileFilter> filters_;
  QStringList qtFilters_;
  bool renameByFilter_;
  std::function<std::string(const std::string&, int)> writtenName_;
  QLineEdit* nameField_;
  // The name as the user left it; a filter being chosen changes the field without changing it.
  QString typedName_;
  bool filterChanging_ = false;
};
