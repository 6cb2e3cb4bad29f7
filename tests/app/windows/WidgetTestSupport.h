#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/forms/CJFileChooser.h"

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

// Answers the save dialogs with a fixed name and filter (none: the user cancelled), and remembers what
// it was asked last.
class AnsweringChooser : public CJFileChooser {
 public:
  explicit AnsweringChooser(std::optional<CJChosenFile> answer) : answer_(std::move(answer)) {}
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest& request) override {
    asked = request;
    if (!answer_) return std::nullopt;
    return answer_->path;
  }
  std::optional<CJChosenFile> ChooseFileToSaveWithFilter(const CJFileChooserRequest& request) override {
    asked = request;
    return answer_;
  }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }
  CJFileChooserRequest asked;

 private:
  std::optional<CJChosenFile> answer_;
};
