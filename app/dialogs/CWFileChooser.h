#pragma once

#include "app/forms/CJFileChooser.h"

class QString;
class QWidget;

// The file and folder dialogs of the desktop (QFileDialog), over a parent window; a save offered in
// several formats by filter, or whose name the caller completes, gets Qt's own dialog (CWSaveFileDlg).
class CWFileChooser : public CJFileChooser {
 public:
  explicit CWFileChooser(QWidget* parent) : parent_(parent) {}

  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest& request) override;
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest& request) override;
  std::optional<CJChosenFile> ChooseFileToSaveWithFilter(const CJFileChooserRequest& request) override;
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest& request) override;

  // The filter text as Qt name filters, ";;"-separated: "Name (*.a *.b)". A name's own pattern list
  // in brackets gives way to the patterns, and "*.*" becomes "*", which on this system also matches
  // names without an extension.
  static QString ToQtNameFilters(const std::string& filter);

 private:
  QWidget* parent_;
};
