#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "core/CJError.h"
#include "core/CWUIThread.h"

// A thread of class Base that collects what it reports instead of sending it to the error log.
template <class Base>
class ReportingThread : public Base {
 public:
  template <class... Args>
  explicit ReportingThread(Args&&... args) : Base(std::forward<Args>(args)...) {}
  ~ReportingThread() override { this->Shutdown(); }

  std::vector<CJError> Reports() const {
    const std::lock_guard hold(lock_);
    return reports_;
  }
  bool WaitForReports(std::size_t n) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(20), [&] { return reports_.size() >= n; });
  }
  // The thread as the wParam of its window messages.
  [[nodiscard]] std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(static_cast<const CWUIThread*>(this)); }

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
