#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/CJError.h"
#include "core/CJErrorPresenter.h"
#include "core/CJPendingErrors.h"
#include "core/ReportError.h"

// Keeps the errors that ReportError receives and the texts of the message boxes (CJMessage), from any
// thread, for the test to take, for as long as it lives; then the presenter that writes to standard
// error is back.
class CapturedErrors {
 public:
  CapturedErrors() { SetErrorPresenter(presenter_); }
  ~CapturedErrors() { SetErrorPresenter(nullptr); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  // The errors reported since the last call, oldest first.
  std::vector<CJError> Take() { return presenter_->Take(); }
  // The texts of the message boxes shown since the last call, oldest first.
  std::vector<std::string> TakeMessages() { return presenter_->TakeMessages(); }
  // Waits until count errors are waiting to be taken; false after the time-out.
  bool WaitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return presenter_->WaitFor(count, limit);
  }

 private:
  class Presenter : public CJErrorPresenter {
   public:
    void OnErrorsPending() override {
      const std::lock_guard hold(lock_);
      while (std::optional<CJError> error = PendingErrors().TakeNext()) errors_.push_back(std::move(*error));
      changed_.notify_all();
    }
    void ShowMessage(const std::string& text, CJMessageKind, CWWindowPort*) override {
      const std::lock_guard hold(lock_);
      messages_.push_back(text);
    }
    std::vector<CJError> Take() {
      const std::lock_guard hold(lock_);
      return std::exchange(errors_, {});
    }
    std::vector<std::string> TakeMessages() {
      const std::lock_guard hold(lock_);
      return std::exchange(messages_, {});
    }
    bool WaitFor(std::size_t count, std::chrono::milliseconds limit) {
      std::unique_lock hold(lock_);
      return changed_.wait_for(hold, limit, [&] { return errors_.size() >= count; });
    }

   private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<CJError> errors_;
    std::vector<std::string> messages_;
  };

  std::shared_ptr<Presenter> presenter_ = std::make_shared<Presenter>();
};
