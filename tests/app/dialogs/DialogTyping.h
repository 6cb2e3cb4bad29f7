#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

// Replaces what the edit holds with text, typed key by key as a user would.
inline void TypeInto(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}
