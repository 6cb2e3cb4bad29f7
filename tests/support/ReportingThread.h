#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "core/CJError.h"

// A long-lived thread of the system that keeps what it reports instead of sending it to the error
// presenter or the error log.
template <class Thread>
class ReportingThread : public Thread {
 public:
  using Thread::Thread;
  ~ReportingThread() override { this->Shutdown(); }

  std::vector<CJError> Reports() const {
    const std::lock_guard hold(lock_);
    return reports_;
  }
  // Waits until n errors have been reported; false on time-out.
  bool WaitForReports(std::size_t n) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(20), [&] { return reports_.size() >= n; });
  }

 protected:
  void Report(const CJError& error) override {
    const std::lock_guard hold(lock_);
    reports_.push_back(error);
    changed_.notify_all();
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<CJError> reports_;
};
