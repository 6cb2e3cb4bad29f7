#include "app/CWKroApp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/CWKroMainWndw.h"
#include "app/MainFrameCommands.h"
#include "app/RunApplication.h"
#include "app/dialogs/CWErrorDialog.h"
#include "app/dialogs/CWRcvrDialog.h"
#include "app/dialogs/CWResidentDialog.h"
#include "core/AppWindowPorts.h"
#include "core/CJError.h"
#include "core/CJPendingErrors.h"
#include "core/CWAppDirectories.h"
#include "core/InstrParamIds.h"
#include "core/ReportError.h"
#include "engine/CWKroEngineThread.h"
#include "engine/CWKroUserMathThread.h"
#include "instruments/CWInstrACEXcvrMgrThread.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "instruments/CWInstrIIOXcvrMgrThread.h"
#include "support/ScopedEnv.h"
#include "WholeProgramJoinBound.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWaitLimit = std::chrono::seconds(30);

// The per-user folder of the runs goes to a fresh folder.
class CWKroAppTest : public ::testing::Test {
 protected:
  CWKroAppTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("pelta-app-test-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder_);
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  ~CWKroAppTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Runs the application and closes its main window once every thread has started. Returns the
  // status and the time from the close to the end of the run.
  std::pair<int, Clock::duration> RunAndClose(CWKroApp& app, const std::function<void()>& beforeClose = nullptr) {
    Clock::time_point closedAt{};
    const Clock::time_point give_up = Clock::now() + kWaitLimit;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<CWKroMainWndw*>(widget);
        if (window == nullptr || !window->isVisible()) continue;
        if (gEngineThread == nullptr && Clock::now() < give_up) return;
        poll.stop();
        iioManagerRan_ = gIIOXcvrMgrThread != nullptr;
        aceManagerRan_ = gACEXcvrMgrThread != nullptr;
        if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) {
          window->grab().save(QString(shots) + "/main-window.png");
        }
        if (beforeClose) beforeClose();
        closedAt = Clock::now();
        window->close();
      }
    });
    poll.start(5);
    const int status = app.Run();
    return {status, Clock::now() - closedAt};
  }

  // Runs the GUI loop until done or the time-out; returns done.
  static bool EventsUntil(const std::function<bool()>& done) {
    const Clock::time_point giveUp = Clock::now() + kWaitLimit;
    while (!done() && Clock::now() < giveUp) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }
  static CWKroMainWndw* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* main = dynamic_cast<CWKroMainWndw*>(widget)) return main;
    }
    return nullptr;
  }

  std::filesystem::path folder_;
  bool iioManagerRan_ = false;
  bool aceManagerRan_ = false;
};

// The whole program in-process: up with its 22 threads, then Exit joins them all at once.
TEST_F(CWKroAppTest, RunsAndExitsJoiningEveryThread) {
  {
    CWKroApp app(nullptr, kWholeProgramJoinBound);
    bool plugInHostsRun = false;
    const auto [status, closing] = RunAndClose(app, [&] {
      plugInHostsRun = gUserMathThread != nullptr && gCfrMathThread != nullptr && gUserMathThread != gCfrMathThread;
    });
    EXPECT_TRUE(plugInHostsRun);
    // Status 0: every thread ended within the bound; a closing that hangs past it still fails.
    EXPECT_EQ(status, 0);
    EXPECT_LT(closing, kWholeProgramClosingLimit);
    EXPECT_TRUE(std::filesystem::is_directory(CWAppDirectories::GetUserDirectory()));
  }
  EXPECT_TRUE(iioManagerRan_) << "the IIO manager row runs the real manager";
  EXPECT_TRUE(aceManagerRan_) << "the ACE manager row runs the real manager";
  EXPECT_EQ(gEngineThread, nullptr);
  EXPECT_EQ(gIIOXcvrMgrThread, nullptr);
  EXPECT_EQ(gACEXcvrMgrThread, nullptr);
  EXPECT_EQ(gUserMathThread, nullptr);
  EXPECT_EQ(gCfrMathThread, nullptr);
  EXPECT_EQ(gMainWnd, nullptr);
}

// Each receiver dialog opens from its menu command through the UI manager; its Apply hides it and the
// receiver type it posts shows as the checked mode button.
TEST_F(CWKroAppTest, ReceiverDialogsSelectTheirModeButton) {
  struct Case {
    int command;
    int mode;
  };
  const Case cases[] = {{ID_PROCESSING_BLUETOOTH, ID_MODE_BLUETOOTH}, {ID_PROCESSING_DVB, ID_MODE_DVB},
                        {ID_PROCESSING_GSM, ID_MODE_GSM},             {ID_PROCESSING_DOCSIS, ID_MODE_DOCSIS},
                        {ID_PROCESSING_PSK_QAM, ID_MODE_PSK}};
  std::vector<int> checkedModes;
  std::vector<bool> hidden;
  CWKroApp app;
  RunAndClose(app, [&] {
    CWKroMainWndw* window = MainWindow();
    ASSERT_NE(window, nullptr);
    const auto checkedMode = [window] {
      for (const QAction* action : window->GetToolBar().actions()) {
        const int id = action->data().toInt();
        if (action->isChecked() && id != ID_INPUT_FILE && id != ID_PAUSE) return id;
      }
      return 0;
    };
    for (const Case& c : cases) {
      window->OnCommand(c.command);
      CWRcvrDialog* shown = nullptr;
      EventsUntil([&] {
        // The resident dialogs carry no Q_OBJECT, so only a dynamic cast tells a receiver dialog apart.
        for (QDialog* dialog : window->findChildren<QDialog*>()) {
          auto* receiver = dynamic_cast<CWRcvrDialog*>(dialog);
          if (receiver != nullptr && receiver->isVisible()) shown = receiver;
        }
        return shown != nullptr;
      });
      ASSERT_NE(shown, nullptr) << c.command;
      shown->applyButton->click();
      hidden.push_back(!shown->isVisible());
      EventsUntil([&] { return checkedMode() == c.mode; });
      checkedModes.push_back(checkedMode());
    }
  });
  EXPECT_EQ(checkedModes, (std::vector<int>{ID_MODE_BLUETOOTH, ID_MODE_DVB, ID_MODE_GSM, ID_MODE_DOCSIS, ID_MODE_PSK}));
  EXPECT_EQ(hidden, std::vector<bool>(5, true));
}

// Each instrument dialog opens from its menu command and reads the record of the program's own manager
// thread without an error; the ACE connection dialog's Apply reaches the ACE manager.
TEST_F(CWKroAppTest, InstrumentDialogsTalkToTheProgramsManagers) {
  const std::pair<int, const char*> dialogs[] = {
      {ID_INSTRUMENT_IIO_CONNECTION, "Instrument Connection"},
      {ID_INSTRUMENT_AD936X, "AD936x Receiver Control"},
      {ID_INSTRUMENT_AD937X, "AD937x Receiver Control"},
      {ID_INSTRUMENT_ADRV9009, "ADRV9009 Receiver Control"},
      {ID_INSTRUMENT_AD9081, "AD9081 Control"},
      {ID_INSTRUMENT_AD9082, "AD9082 Control"},
      {ID_INSTRUMENT_FMCDAQ2, "FMCDAQ2 Control"},
      {ID_INSTRUMENT_AD9467, "AD9467 Control"},
      {ID_INSTRUMENT_ACE_CONNECTION, "ACE Instrument Local Connection"},
      {ID_INSTRUMENT_ACE_AD908X, "AD9081/AD9082/AD9986 ACE Control"},
      {ID_INSTRUMENT_ACE_ADRV9040, "AD9040 ACE Control"},
  };
  std::vector<std::string> opened;
  int errorDialogs = 0;
  int aceModel = 0;
  CWKroApp app;
  RunAndClose(app, [&] {
    CWKroMainWndw* window = MainWindow();
    ASSERT_NE(window, nullptr);
    const auto visibleDialog = [window] {
      // The dialog classes have no meta-object of their own: findChildren tells only dialogs apart.
      for (QDialog* dialog : window->findChildren<QDialog*>()) {
        auto* resident = dynamic_cast<CWResidentDialog*>(dialog);
        if (resident != nullptr && resident->isVisible()) return resident;
      }
      return static_cast<CWResidentDialog*>(nullptr);
    };
    for (const auto& [command, caption] : dialogs) {
      window->OnCommand(command);
      EventsUntil([&] { return visibleDialog() != nullptr; });
      CWResidentDialog* shown = visibleDialog();
      ASSERT_NE(shown, nullptr) << caption;
      opened.push_back(shown->windowTitle().toStdString());
      if (command == ID_INSTRUMENT_ACE_CONNECTION) {
        auto* model = shown->findChild<QComboBox*>();
        model->setCurrentIndex(2);
        emit model->activated(2);
        for (QPushButton* button : shown->findChildren<QPushButton*>()) {
          if (button->isDefault()) button->click();
        }
        CWInstrACEXcvrMgrThread* const ace = gACEXcvrMgrThread;
        ASSERT_NE(ace, nullptr);
        CWInstrACEXcvrSettings settings;
        ace->GetParam(settings, IIO_PARAM_SETTINGS);
        aceModel = settings.model.code;
      }
      shown->hide();
    }
    // Errors reach the GUI thread queued.
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (dynamic_cast<CWErrorDialog*>(widget) != nullptr && widget->isVisible()) ++errorDialogs;
    }
  });
  std::vector<std::string> captions;
  for (const auto& dialog : dialogs) captions.emplace_back(dialog.second);
  EXPECT_EQ(opened, captions);
  EXPECT_EQ(errorDialogs, 0);
  EXPECT_EQ(aceModel, INSTR_ADRV9040);
}

// A thread that will not end holds up shut-down no longer than its bound; it is named and the
// status is 1.
TEST_F(CWKroAppTest, AThreadMissingItsBoundIsNamed) {
  struct Held {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    bool ended = false;  // the stuck thread left its wait
  };
  auto held = std::make_shared<Held>();
  class StuckThread final : public CWUIThread {
   public:
    explicit StuckThread(std::shared_ptr<Held> held) : CWUIThread("CWStuckThread"), held_(std::move(held)) {}

   protected:
    void InitInstance() override {
      std::unique_lock hold(held_->lock);
      // Longer than the whole run may take, start-up included; the test opens it at its end.
      held_->changed.wait_for(hold, 3 * kWaitLimit, [this] { return held_->open; });
      held_->ended = true;
    }

   private:
    std::shared_ptr<Held> held_;
  };
  CWKroApp app([held](AppThreadId id) -> std::unique_ptr<CWUIThread> {
    if (id != AppThreadId::UIManager) return nullptr;
    return std::make_unique<StuckThread>(held);
  });
  testing::internal::CaptureStderr();
  const int status = RunAndClose(app).first;
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("\"UI manager\""), std::string::npos) << errors;
  {
    // The thread is held far longer than its bound: shut-down ended while it was still held.
    const std::lock_guard hold(held->lock);
    EXPECT_FALSE(held->ended) << "shut-down waited for the stuck thread";
    held->open = true;
  }
  held->changed.notify_all();
}

// A thread whose clean-up fails while the program closes: its error reaches standard error, though
// the window that would have shown it is gone and its presenter's post is never delivered.
TEST_F(CWKroAppTest, AnErrorReportedWhileClosingReachesStandardError) {
  class FailingCleanUp final : public CWUIThread {
   public:
    FailingCleanUp() : CWUIThread("CWFailingCleanUp") {}

   protected:
    void ExitInstance() override { throw CJError("Clean-up failed while closing.", "CWFailingCleanUp::ExitInstance"); }
  };
  CWKroApp app([](AppThreadId id) -> std::unique_ptr<CWUIThread> {
    if (id != AppThreadId::UIManager) return nullptr;
    return std::make_unique<FailingCleanUp>();
  });
  testing::internal::CaptureStderr();
  const int status = RunAndClose(app).first;
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_NE(errors.find("Error: Clean-up failed while closing.\nCall Stack: CWFailingCleanUp::ExitInstance\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(PendingErrors().GetCount(), 0U);
}

// A per-user folder that cannot be made stops start-up with one error dialog and status 1, before any
// thread or window.
TEST_F(CWKroAppTest, AnUnusableUserFolderStopsStartUpWithOneErrorDialog) {
  const std::filesystem::path notAFolder = folder_ / "config";
  std::ofstream(notAFolder) << "a file where the configuration folder should be\n";
  setenv("XDG_CONFIG_HOME", notAFolder.c_str(), 1);
  std::vector<std::vector<std::string>> dialogs;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<CWErrorDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialogs.push_back(dialog->GetModel().GetLines());
    dialog->accept();
  });
  poll.start(5);
  // An earlier test of this program may have left abandoned threads behind.
  CWKroEngineThread* const engineBefore = gEngineThread;
  CWWindowPort* const mainWindowBefore = gMainWnd;
  CWKroApp app;
  EXPECT_EQ(app.Run(), 1);
  ASSERT_EQ(dialogs.size(), 1U);
  const std::vector<std::string>& lines = dialogs.front();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Error opening settings file."), lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_EQ(gEngineThread, engineBefore);
  EXPECT_EQ(gMainWnd, mainWindowBefore);
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<CWKroMainWndw*>(widget), nullptr);
}

// The built program ends in order on SIGTERM.
TEST_F(CWKroAppTest, TheProgramExitsOnSigterm) {
  const std::string program = PELTA_RECEIVER_PROGRAM;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const ScopedEnv joinBound(kLeastJoinBoundVariable, WholeProgramJoinBoundText().c_str());
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // Signals are caught from before the per-user folder is made.
  const Clock::time_point give_up = Clock::now() + kWaitLimit;
  while (std::filesystem::is_empty(folder_) && Clock::now() < give_up) {
    std::this_thread::yield();
  }
  const Clock::time_point signalled = Clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Past the join bound, so a loaded machine never trips the limit; a closing that hangs still does.
  EXPECT_LT(Clock::now() - signalled, kWholeProgramClosingLimit);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

namespace {

// A help document in Markdown becomes the PDF that the Help menu opens.
TEST(HelpDocumentTest, MarkdownIsRenderedToPdf) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
      ("pelta-help-test-" + std::to_string(Clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path source = folder / "Help.md";
  const std::filesystem::path pdf = folder / "Help.pdf";
  std::ofstream(source) << "# Remote control\n\nSend **RCVR** commands over TCP.\n";
  const std::string renderer = PELTA_HELP_RENDERER;
  char* const argv[] = {const_cast<char*>(renderer.c_str()), const_cast<char*>(source.c_str()),
                        const_cast<char*>(pdf.c_str()), nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, renderer.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string head(4, '\0');
  std::ifstream(pdf, std::ios::binary).read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  std::filesystem::remove_all(folder);
}

}  // namespace
