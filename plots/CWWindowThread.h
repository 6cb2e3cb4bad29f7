#pragma once

#include <functional>
#include <memory>

#include "core/CWWorkerThread.h"
#include "core/WindowParamIds.h"
#include "plots/CWWindowCore.h"
#include "plots/CWWindowStateIds.h"
#include "plots/CWWindowViewPort.h"

// Builds the core of a window on its thread.
using CWWindowCoreMaker =
    std::function<std::unique_ptr<CWWindowCore>(const WindowTableEntry& entry, CWWindowViewPort& viewPort)>;

// Instantiated with the thread (see CWWorkerThread).
extern template class CWWorkerThread<CWWindowCore>;

// The thread of one plot or results window: it builds the window's core when it starts, serves the
// queue one message at a time and ends the core when it quits. Nothing but this thread touches the
// core; other threads send it requests and messages, and the widget forwards its events with
// PostToCore. The thread carries its class name from the table ("CWUIPlotIQThread"), so error trails
// read "CWUIPlotIQThread::OnIdle".
//
// Plot threads serve MSG_PLOT_SHOW, MSG_PLOT_DRAW and MSG_PLOT_CLEAR; results threads
// MSG_RESULTS_SHOW, MSG_RESULTS_CLEAR and MSG_RESULTS_REPAINT; any other id is reported as
// "Unhandled message in thread queue." and serving goes on.
class CWWindowThread final : public CWWorkerThread<CWWindowCore> {
 public:
  CWWindowThread(const WindowTableEntry& entry, CWWindowCoreMaker makeCore);
  ~CWWindowThread() override;

  [[nodiscard]] const WindowTableEntry& GetEntry() const { return entry_; }
  // Where the core publishes to the widget; lives as long as the thread object.
  [[nodiscard]] CWWindowViewPort& GetViewPort() { return viewPort_; }
  // Runs event on the thread with the core, in arrival order among the queue's messages; never
  // waits. False when the thread has ended.
  bool PostToCore(std::function<void(CWWindowCore&)> event);

 protected:
  // Builds the core and starts it.
  std::unique_ptr<CWWindowCore> MakeWorker() override;
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  void ServePlotMessage(const CWThreadMessage& message);
  void ServeResultsMessage(const CWThreadMessage& message);

  const WindowTableEntry& entry_;
  CWWindowCoreMaker makeCore_;
  CWWindowViewPort viewPort_;
};
