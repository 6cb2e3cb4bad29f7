#pragma once

#include <QDialog>

#include <string>

class QLabel;

// The About box of the Help menu, run modally: the application's name and version, and "OK".
class CWKroAboutDlg : public QDialog {
 public:
  static constexpr char kCaption[] = "About Pelta Receiver Pro";
  // The two lines of the box are kept within this many characters.
  static constexpr std::size_t kMaxTextLength = 127;

  explicit CWKroAboutDlg(QWidget* parent);

  // "<name>\nVersion <version>" of CJAppType.
  static std::string AboutText();

  QLabel* text = nullptr;
};
