#include "core/ReportError.h"

#include <cstdio>
#include <mutex>

#include "core/AppWindowPorts.h"
#include "core/CJError.h"
#include "core/CJErrorLog.h"
#include "core/CJPendingErrors.h"
#include "core/CJStdErrPresenter.h"
#include "platform/CWWindowPort.h"

namespace {

std::mutex gPresenterLock;

std::shared_ptr<CJErrorPresenter>& Presenter() {
  static std::shared_ptr<CJErrorPresenter> presenter = std::make_shared<CJStdErrPresenter>();
  return presenter;
}

void LogForRemoteClient(const CJError& error) {
  if (CJErrorLog::GetFileName().empty()) return;  // no client has named the log yet: dropped
  if (!CJErrorLog::Append(error)) {
    const std::string note = "Error log could not be written: " + CJErrorLog::GetFileName().string() +
                             "\nError: " + error.GetMessage() + "\n";
    std::fwrite(note.data(), 1, note.size(), stderr);
  }
  if (CWWindowPort* dialog = gErrorLogDlg.load()) dialog->PostMessage(WM_ERROR_LOG_UPDATED, 0, 0);
}

}  // namespace

void SetErrorPresenter(std::shared_ptr<CJErrorPresenter> presenter) {
  if (!presenter) presenter = std::make_shared<CJStdErrPresenter>();
  {
    const std::lock_guard lock(gPresenterLock);
    Presenter() = presenter;
  }
  // Errors the presenter before was told of but has not shown are the new one's to show.
  if (PendingErrors().HandOver()) presenter->OnErrorsPending();
}

std::shared_ptr<CJErrorPresenter> GetErrorPresenter() {
  const std::lock_guard lock(gPresenterLock);
  return Presenter();
}

CJPendingErrors& PendingErrors() {
  static CJPendingErrors pending;
  return pending;
}

void ReportError(const CJError& error) {
  try {
    if (gRemoteClientConnected.load()) {
      LogForRemoteClient(error);
      return;
    }
    if (PendingErrors().Add(error)) GetErrorPresenter()->OnErrorsPending();
  } catch (...) {
    // The last step of error handling has nowhere else to go.
    std::fprintf(stderr, "An error could not be reported: %s\n", error.GetMessage().c_str());
  }
}

void ReportErrorWith(CJError error, const std::string& trail) {
  error.AddToCallStack(trail);
  ReportError(error);
}
