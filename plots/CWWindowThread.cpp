/*
 * Runs one window core on its own thread. The core is built and started as the thread's worker,
 * queue messages are routed by the table entry's window kind to the core's handlers, and widget
 * events travel as closures that receive the core. The view port belongs to the thread object, so
 * it exists before the core that publishes through it.
 */
#include "plots/CWWindowThread.h"

#include <utility>

#include "core/CJError.h"

template class CWWorkerThread<CWWindowCore>;

CWWindowThread::CWWindowThread(const WindowTableEntry& entry, CWWindowCoreMaker makeCore)
    : CWWorkerThread(std::string(GetWindowStateIds(entry.controller).threadName)),
      entry_(entry),
      makeCore_(std::move(makeCore)) {}

// Shuts down while the entry, maker and view port still exist; the base destructor runs only after
// these members are gone.
CWWindowThread::~CWWindowThread() { Shutdown(); }

bool CWWindowThread::PostToCore(std::function<void(CWWindowCore&)> event) {
  return PostGuiEvent([this, event = std::move(event)] {
    // An event that runs while there is no core is dropped, even if posting it succeeded.
    if (HasWorker()) event(GetWorker());
  });
}

std::unique_ptr<CWWindowCore> CWWindowThread::MakeWorker() {
  std::unique_ptr<CWWindowCore> core = makeCore_(entry_, viewPort_);
  core->Start();
  return core;
}

void CWWindowThread::OnThreadMessage(const CWThreadMessage& message) {
  if (entry_.isResultsWindow) {
    ServeResultsMessage(message);
  } else {
    ServePlotMessage(message);
  }
}

void CWWindowThread::ServePlotMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_PLOT_SHOW:
      // Only a param of exactly 1 shows the window; 0 or 2 hides it.
      GetWorker().OnShowMessage(message.param == 1);
      break;
    case MSG_PLOT_DRAW:
      GetWorker().OnDrawMessage();
      break;
    case MSG_PLOT_CLEAR:
      GetWorker().OnClearMessage();
      break;
    default:
      CWWorkerThread::OnThreadMessage(message);
  }
}

void CWWindowThread::ServeResultsMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_RESULTS_SHOW:
      GetWorker().OnShowMessage(message.param == 1);
      break;
    case MSG_RESULTS_CLEAR:
      GetWorker().OnClearMessage();
      break;
    case MSG_RESULTS_REPAINT:
      GetWorker().OnRepaintMessage();
      break;
    default:
      CWWorkerThread::OnThreadMessage(message);
  }
}
