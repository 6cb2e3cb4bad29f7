#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the GUI thread's events until the condition holds; false after a generous time-out.
inline bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 20000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}
