#pragma once

#include <atomic>

#include "core/CJWorkCheckpoint.h"

// A request to end a long computation early: raised from any thread, looked at by the computation
// between two of its pieces, lowered by the thread that owns the computation once it has served
// the request.
class CJStopFlag {
 public:
  void Raise() { raised_.store(true, std::memory_order_relaxed); }
  void Lower() { raised_.store(false, std::memory_order_relaxed); }
  [[nodiscard]] bool IsRaised() const { return raised_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> raised_{false};
};

// Thrown by a computation that ended early on a raised stop flag: no error, its outputs are those of
// no block.
struct CJStopped {};

// Throws CJStopped when flag (none: null) is raised; for a computation between two of its pieces,
// which passes the thread's checkpoint there as well.
inline void ThrowIfStopped(const CJStopFlag* flag) {
  if (flag != nullptr && flag->IsRaised()) throw CJStopped{};
  CJWorkCheckpoint::Pass();
}
