/*
 * Routes the UI manager thread's messages to a worker that lives from InitInstance to
 * ExitInstance. An arrangement passes through the queue twice: the request books a timed message
 * to the thread itself, and when that arrives the main window is told.
 */
#include "app/CWKroUIMgrThread.h"

#include <new>
#include <utility>

#include "app/CWKroUIMgr.h"
#include "platform/CWWindowPort.h"

namespace {

// The thread's own reminder that an arrangement is due; no other thread sends it.
constexpr int kUIMgrArrangeDueMessage = 1038;

}  // namespace

CWKroUIMgrThread::CWKroUIMgrThread(CWWindowPort& dialogHost)
    : CWUIThread("CWKroUIMgrThread"), dialogHost_(dialogHost) {}

CWKroUIMgrThread::~CWKroUIMgrThread() { Shutdown(); }

void CWKroUIMgrThread::InitInstance() {
  try {
    manager_ = std::make_unique<CWKroUIMgr>(dialogHost_);
  } catch (const std::bad_alloc&) {
    throw CJError("Error creating UI manager.", "CWKroUIMgrThread::InitInstance");
  }
}

void CWKroUIMgrThread::ExitInstance() { manager_.reset(); }

void CWKroUIMgrThread::OnThreadMessage(const CWThreadMessage& message) {
  // A number beyond int is no dialog's (0 is none either).
  const int dialog = std::in_range<int>(message.param) ? static_cast<int>(message.param) : 0;
  switch (message.id) {
    case MSG_SHOW_DIALOG:
      OnMsgShowDialog(dialog);
      break;
    case MSG_REFRESH_DIALOG:
      OnMsgRefreshDialog(dialog);
      break;
    case MSG_ARRANGE_WINDOWS:
      OnMsgArrangeWindows();
      break;
    case kUIMgrArrangeDueMessage:
      MainWindow().PostMessage(WM_ARRANGE_WINDOWS, 0, 0);
      break;
    default:
      CWUIThread::OnThreadMessage(message);
      break;
  }
}

void CWKroUIMgrThread::OnMsgShowDialog(int dialog) {
  try {
    manager_->ShowDialog(dialog);
  }
  // The macro supplies the handler that the try block above needs.
  CJ_RETHROW_WITH("CWKroUIMgrThread::OnMsgShowDialog")
}

void CWKroUIMgrThread::OnMsgRefreshDialog(int dialog) {
  try {
    manager_->RefreshDialog(dialog);
  }
  CJ_RETHROW_WITH("CWKroUIMgrThread::OnMsgRefreshDialog")
}

void CWKroUIMgrThread::OnMsgArrangeWindows() {
  // The queue is served while the arrangement waits.
  PutMessageAt(kUIMgrArrangeDueMessage, std::chrono::steady_clock::now() + kArrangeDelay);
}
