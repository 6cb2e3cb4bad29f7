#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppThreadIds.h"
#include "plots/CWWindowThread.h"

class CWUIThread;
class CWWindowPort;
class CWWindowThreadSet;
class CWKroEngineThread;

// Makes the thread of a row in place of the program's own (tests put in threads that misbehave);
// null keeps the program's own.
using CWKroThreadOverride = std::function<std::unique_ptr<CWUIThread>(AppThreadId)>;

// Owns the 22 long-lived threads: starts them in the table's order, asks them to quit in the
// shut-down order and waits for each within its bound, then deletes them in the deletion order. A
// thread that does not end within its bound is left running with every thread object, since its
// peers may still be reached through it.
class CWKroThreadTable {
 public:
  // leastJoinBound lengthens every row's join bound to at least itself (tests of the whole program
  // under a sanitizer on a busy machine); zero keeps the rows' own.
  explicit CWKroThreadTable(CWWindowCoreMaker makeCore, CWKroThreadOverride override = nullptr,
                            std::chrono::milliseconds leastJoinBound = std::chrono::milliseconds::zero());
  ~CWKroThreadTable();
  CWKroThreadTable(const CWKroThreadTable&) = delete;
  CWKroThreadTable& operator=(const CWKroThreadTable&) = delete;

  // Makes and starts every thread in the table's order; each posts to mainWindow, the UI manager also
  // to dialogHost; both must outlive the threads. A thread that cannot start is reported and left out
  // (its row stays null).
  void Start(CWWindowPort& mainWindow, CWWindowPort& dialogHost);
  // Puts MSG_QUIT into the queue of every thread that runs, in the shut-down order, without waiting.
  void PostQuit();
  // Waits for each thread within its bound (at least the least join bound), counted from PostQuit.
  // Returns the display names of the threads still running; when there are any, no thread object is
  // ever deleted.
  std::vector<std::string> JoinAll();

  // The thread of a row; null before Start or when it could not start.
  [[nodiscard]] CWUIThread* Get(AppThreadId id) const { return threads_[Index(id)]; }
  [[nodiscard]] const std::array<CWUIThread*, kNumAppThreads>& GetAll() const { return threads_; }
  [[nodiscard]] CWWindowThreadSet& GetWindowThreads() const { return *windowThreads_; }

 private:
  std::unique_ptr<CWUIThread> MakeThread(AppThreadId id, CWWindowPort& mainWindow, CWWindowPort& dialogHost);
  void StartRow(AppThreadId id, CWWindowPort& mainWindow, CWWindowPort& dialogHost);
  void DeleteAll();

  CWWindowCoreMaker makeCore_;
  CWKroThreadOverride override_;
  const std::chrono::milliseconds leastJoinBound_;
  std::unique_ptr<CWWindowThreadSet> windowThreads_;
  std::array<std::unique_ptr<CWUIThread>, kNumAppThreads> owned_;  // every row but the windows
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  std::chrono::steady_clock::time_point quitAt_{};
  bool abandoned_ = false;
};
