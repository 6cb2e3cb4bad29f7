#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/ThreadMessages.h"
#include "platform/CWWindowPort.h"

// A main window for tests: records every posted message; tests wait for what they expect with a
// generous time-out instead of sleeping.
class RecordingWindowPort : public CWWindowPort {
 public:

  struct Posted {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    friend bool operator==(const Posted&, const Posted&) = default;
  };

  void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    const std::lock_guard hold(lock_);
    posted_.push_back(Posted{message, wParam, lParam});
    changed_.notify_all();
  }

  // The text form of WM_STATUS_TEXT: recorded as a WM_STATUS_TEXT post with the pane as lParam
  // (wParam 0), its text kept beside it.
  void PostStatusText(const std::string& text, int pane) override {
    const std::lock_guard hold(lock_);
    posted_.push_back(Posted{WM_STATUS_TEXT, 0, pane});
    statusTexts_.push_back(StatusText{pane, text});
    changed_.notify_all();
  }

  struct StatusText {
    int pane = 0;
    std::string text;
    friend bool operator==(const StatusText&, const StatusText&) = default;
  };
  // The status texts posted so far, in order.
  std::vector<StatusText> StatusTexts() const {
    const std::lock_guard hold(lock_);
    return statusTexts_;
  }

  // Copy of everything posted so far, in order.
  std::vector<Posted> Messages() const {
    const std::lock_guard hold(lock_);
    return posted_;
  }

  // Number of posts of this message with this wParam.
  std::size_t Count(unsigned message, std::uintptr_t wParam) const {
    const std::lock_guard hold(lock_);
    return CountLocked(message, wParam);
  }

  // Waits until at least count posts of this message with this wParam arrived; false on time-out.
  bool WaitFor(unsigned message, std::uintptr_t wParam, std::size_t count = 1,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, limit,
                             [&] { return CountLocked(message, wParam) >= count; });
  }

 private:
  std::size_t CountLocked(unsigned message, std::uintptr_t wParam) const {
    std::size_t n = 0;
    for (const Posted& p : posted_) n += (p.message == message && p.wParam == wParam) ? 1 : 0;
    return n;
  }

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Posted> posted_;
  std::vector<StatusText> statusTexts_;
};
