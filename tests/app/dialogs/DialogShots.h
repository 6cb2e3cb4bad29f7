#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <cstdlib>

// With PELTA_DIALOG_SHOTS naming a folder, a test writes what the widget looks like there as
// <name>.png, for a person to look at; otherwise it does nothing.
inline void SaveShotIfAsked(QWidget& widget, const char* name) {
  const char* folder = std::getenv("PELTA_DIALOG_SHOTS");
  if (folder == nullptr || *folder == '\0') return;
  // A title such as "802.11a/g Control" names one file, not a folder.
  const QString file = QString(name).replace('/', '-') + ".png";
  widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(file));
}
