#pragma once

#include <array>
#include <memory>

#include "core/WindowParamIds.h"
#include "plots/CWWindowThread.h"

class CWWindowPort;

// The fourteen plot and results window threads, one per row of the window table, started in the
// table's order and ended in the same order.
class CWWindowThreadSet {
 public:
  // Builds the thread objects; each builds its core with makeCore when it starts.
  explicit CWWindowThreadSet(const CWWindowCoreMaker& makeCore);
  // Ends the threads that still run.
  ~CWWindowThreadSet();
  CWWindowThreadSet(const CWWindowThreadSet&) = delete;
  CWWindowThreadSet& operator=(const CWWindowThreadSet&) = delete;

  // Starts every thread; each posts WM_THREAD_STARTED to mainWindow, which must outlive them.
  void Start(CWWindowPort& mainWindow);
  // Asks each thread to quit and waits for it, in the table's order.
  void Shutdown();

  [[nodiscard]] CWWindowThread& Get(WindowId id) { return *threads_[static_cast<std::size_t>(id)]; }

 private:
  std::array<std::unique_ptr<CWWindowThread>, kNumWindows> threads_;
};
