#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "core/CJError.h"

// Errors waiting to be shown, oldest first, shown one at a time. An error equal to a waiting one (same
// code, message and call trail) collapses into it, so a worker that fails the same way at every step
// does not stack up dialogs. Safe to use from any thread.
class CJPendingErrors {
 public:
  // Queues a copy unless an equal error waits. True when the presenter must be told: no one was taking
  // errors, and the caller's error starts a new run.
  bool Add(const CJError& error);
  // The oldest waiting error, removed; none when the queue is empty, which ends the presenter's run.
  std::optional<CJError> TakeNext();
  // Another presenter takes over: the run of the one before may never finish (its posts are not
  // delivered once the GUI has ended). True when errors wait, and the new presenter must be told.
  bool HandOver();
  [[nodiscard]] std::size_t GetCount() const;

 private:
  mutable std::mutex lock_;
  std::deque<CJError> waiting_;
  bool presenting_ = false;  // a presenter is taking errors until it finds the queue empty
};
