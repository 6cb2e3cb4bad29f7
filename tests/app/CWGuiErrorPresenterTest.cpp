/*
 * Drives the error presenter with a real worker thread that fails on purpose. The worker throws
 * for each message it gets, while the test's thread pumps Qt events until the expected dialog
 * shows, then reads and closes it.
 */
#include "app/CWGuiErrorPresenter.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/CWErrorDialog.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "support/RecordingWindowPort.h"
#include "RecordingThread.h"

namespace {

// A worker that fails every message it gets with the message's number.
class FailingThread final : public CWUIThread {
 public:
  FailingThread() : CWUIThread("CWFailingThread") {}
  // Called here because served_ and the handler below are gone by the time the base destructor
  // runs.
  ~FailingThread() override { Shutdown(); }

 protected:
  void OnThreadMessage(const CWThreadMessage& message) override {
    // Counted before the throw, so a count of 2 means the second message was reached, not that its
    // error has been shown.
    served_.fetch_add(1);
    throw CJError("Failure " + std::to_string(message.param), "CWFailingThread::OnThreadMessage");
  }

 public:
  std::atomic<int> served_{0};
};

// Hidden dialogs are skipped, since a closed one may still be among the top-level widgets.
std::vector<CWErrorDialog*> OpenDialogs() {
  std::vector<CWErrorDialog*> dialogs;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = dynamic_cast<CWErrorDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
      dialogs.push_back(dialog);
    }
  }
  return dialogs;
}

// Events must be pumped while waiting, or no dialog could appear. After 20 seconds it returns
// false, so a hang becomes a failed assertion.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Reporting never holds up the worker: it serves its next message while the first error's dialog
// is open. The errors show one dialog at a time, and "Show Details" lists the call trail.
TEST(CWGuiErrorPresenterTest, ErrorsShowOneAtATimeWithoutHoldingTheWorker) {
  SetErrorPresenter(std::make_shared<CWGuiErrorPresenter>());
  RecordingWindowPort port;
  FailingThread worker;
  worker.Start(port);
  worker.PutMessage(50, 1);
  ASSERT_TRUE(ProcessEventsUntil([] { return OpenDialogs().size() == 1; }));
  worker.PutMessage(50, 2);
  // The first dialog is still open here, so reaching 2 proves the worker did not wait for it.
  ASSERT_TRUE(ProcessEventsUntil([&] { return worker.served_ == 2; }));
  // Gives a wrongly shown second dialog the chance to appear before the count.
  QApplication::processEvents();
  std::vector<CWErrorDialog*> dialogs = OpenDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0]->windowTitle().toStdString(), "An Error Occurred");
  EXPECT_EQ(dialogs[0]->GetModel().GetLines(), (std::vector<std::string>{"Failure 1"}));
  for (QPushButton* button : dialogs[0]->findChildren<QPushButton*>()) {
    if (button->text() == "Show Details") button->click();
  }
  EXPECT_EQ(dialogs[0]->GetModel().GetLines(),
            (std::vector<std::string>{"Failure 1", " ", "Call stack:", "CWFailingThread::OnThreadMessage",
                                      "CWFailingThread::OnIdle", ""}));
  dialogs[0]->accept();
  // One dialog is open before and after the change, so only the text tells the second from the
  // first.
  ASSERT_TRUE(ProcessEventsUntil([] {
    const std::vector<CWErrorDialog*> open = OpenDialogs();
    return open.size() == 1 && open[0]->GetModel().GetLines() == std::vector<std::string>{"Failure 2"};
  }));
  OpenDialogs()[0]->accept();
  SetErrorPresenter(nullptr);
}

}  // namespace
