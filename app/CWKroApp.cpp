#include "app/CWKroApp.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <unistd.h>
#include <vector>

#include "app/CWGuiErrorPresenter.h"
#include "app/CWGuiWindowPort.h"
#include "app/CWKroDialogHost.h"
#include "app/CWKroFrameCore.h"
#include "app/CWKroMainWndw.h"
#include "app/CWToolbarIcons.h"
#include "app/dialogs/CWErrorDialog.h"
#include "app/windows/CWWindowWidgetSet.h"
#include "core/AppWindowPorts.h"
#include "core/CJAppSettings.h"
#include "core/CJAppType.h"
#include "core/CJError.h"
#include "core/CJStdErrPresenter.h"
#include "core/CWAppDirectories.h"
#include "core/CWAppSettings.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "plots/WindowCores.h"

namespace {

// The stop signals reach the GUI thread through a pipe: a signal handler may only write to it.
int gStopSignalPipe[2] = {-1, -1};

void OnStopSignal(int /*signal*/) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(gStopSignalPipe[1], &byte, 1);
}

}  // namespace

CWKroApp::CWKroApp(CWKroThreadOverride override, std::chrono::milliseconds leastJoinBound)
    : threads_(std::make_unique<CWKroThreadTable>(MakeWindowCore, std::move(override), leastJoinBound)),
      mainPort_(std::make_unique<CWGuiWindowPort>()) {}

CWKroApp::~CWKroApp() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  stopSignals_.reset();
  const bool abandoned = status_ != 0 && shutDown_;
  threads_.reset();
  if (abandoned) {
    // A thread still runs and may post to the main window: its port and the dialogs' host stay for the
    // process's life, beyond the static destructors that run at exit while that thread may still post.
    static auto* keptPorts = new std::vector<std::unique_ptr<CWGuiWindowPort>>;
    keptPorts->push_back(std::move(mainPort_));
    static auto* keptDialogHosts = new std::vector<std::unique_ptr<CWKroDialogHost>>;
    keptDialogHosts->push_back(std::move(dialogHost_));
    return;
  }
  gMainWnd = nullptr;
}

int CWKroApp::Run() {
  if (!InitInstance()) return 1;
  QApplication::exec();
  if (!shutDown_) ShutDown();
  return status_;
}

bool CWKroApp::InitInstance() {
  // A remote client that drops its connection must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // A stop signal from now on waits in the pipe until the event loop runs.
  if (gStopSignalPipe[0] >= 0 || pipe(gStopSignalPipe) == 0) {
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
  }
  // Every window and dialog of the program shows the application icon, the start-up error too.
  QApplication::setWindowIcon(CWToolbarIcons::MakeAppIcon());
  try {
    CJAppType::Initialize();
    CWAppDirectories::Initialize();
    CheckUserDirectory();
    CWAppSettings::Initialize();
  } catch (const CJError& error) {
    CJError reported(error);
    reported.AddToCallStack("CWKroApp::InitInstance");
    // Nothing else runs yet: the error dialog is the whole program.
    CWErrorDialog dialog(reported, nullptr);
    dialog.exec();
    return false;
  }
  CWUIThread::SetRequestTimeLimitOfCallingThread(kGuiRequestTimeLimit);
  auto presenter = std::make_shared<CWGuiErrorPresenter>();
  SetErrorPresenter(presenter);
  QApplication::setQuitOnLastWindowClosed(false);

  frameCore_ = std::make_unique<CWKroFrameCore>(threads_->GetAll(), std::filesystem::current_path() / "Baseband");
  // The shut-down deletes the main window, so it runs after the close that asked for it.
  mainWindow_ = std::make_unique<CWKroMainWndw>(*frameCore_, [this] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { ShutDown(); }, Qt::QueuedConnection);
  });
  presenter->SetParent(mainWindow_.get());
  mainPort_->Attach(
      *mainWindow_,
      [window = mainWindow_.get()](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        window->OnMessage(message, wParam, lParam);
      },
      [window = mainWindow_.get()](const std::string& text, int pane) { window->OnStatusText(text, pane); });
  gMainWnd = mainPort_.get();
  mainWindow_->show();
  CWDialogContext dialogs;
  dialogs.mainWindow = mainWindow_.get();
  dialogs.raiseMainWindow = [window = mainWindow_.get()] {
    window->raise();
    window->activateWindow();
  };
  dialogs.mainPort = mainPort_.get();
  dialogs.thread = [threads = threads_.get()](AppThreadId id) { return threads->Get(id); };
  dialogHost_ = std::make_unique<CWKroDialogHost>(std::move(dialogs), *frameCore_);
  threads_->Start(*mainPort_, dialogHost_->Port());
  windowWidgets_ = std::make_unique<CWWindowWidgetSet>(threads_->GetWindowThreads(), mainWindow_->GetArea());
  WatchStopSignals();
  return true;
}

void CWKroApp::CheckUserDirectory() {
  // A per-user folder that could not be made (an unwritable configuration folder) would fail every
  // settings save later, one error at a time: the program stops here instead, with one error.
  const std::filesystem::path folder = CWAppDirectories::GetUserDirectory();
  if (!std::filesystem::is_directory(folder) || access(folder.c_str(), W_OK | X_OK) != 0) {
    throw CJError(CJAppSettings::kOpenFailedMessage, "CWKroApp::CheckUserDirectory");
  }
}

void CWKroApp::WatchStopSignals() {
  if (gStopSignalPipe[0] < 0) return;
  stopSignals_ = std::make_unique<QSocketNotifier>(gStopSignalPipe[0], QSocketNotifier::Read);
  QObject::connect(stopSignals_.get(), &QSocketNotifier::activated, mainWindow_.get(), [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = read(gStopSignalPipe[0], &byte, 1);
    if (mainWindow_ != nullptr) mainWindow_->close();
  });
}

void CWKroApp::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  threads_->PostQuit();
  // The window and its sub-windows go first; posts that still arrive are dropped.
  mainPort_->Detach();
  dialogHost_->Detach();
  windowWidgets_.reset();
  mainWindow_.reset();
  for (const std::string& name : threads_->JoinAll()) {
    std::cerr << "The thread \"" << name << "\" did not end in time.\n";
    status_ = 1;
  }
  // No window is left to show errors of the remaining clean-up.
  SetErrorPresenter(std::make_shared<CJStdErrPresenter>());
  QCoreApplication::exit(status_);
}
