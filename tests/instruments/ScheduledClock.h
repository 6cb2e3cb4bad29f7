#pragma once

#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include "platform/CWPauseClock.h"

// A clock for tests that moves only when it pauses: Pause(t) moves it on by t at once and then runs,
// on the pausing thread and in the order of their times, the actions scheduled up to the new time. A
// wait that looks with its production pauses thus runs in no time, and what a test schedules (a file
// that ACE writes) happens at its own instant between two looks. Safe to use from any thread.
class ScheduledClock final : public CWPauseClock {
 public:
  [[nodiscard]] TimePoint Now() const override {
    const std::lock_guard hold(lock_);
    return now_;
  }

  void Pause(std::chrono::milliseconds time) override {
    std::unique_lock hold(lock_);
    now_ += time;
    // Actions run without the lock: they may schedule further actions.
    for (auto next = actions_.begin(); next != actions_.end() && next->first <= now_; next = actions_.begin()) {
      const std::function<void()> action = std::move(next->second.action);
      actions_.erase(next);
      hold.unlock();
      action();
      hold.lock();
    }
  }

  // Runs action at the first pause that reaches when; owner names whose action it is, for Forget.
  void At(TimePoint when, const void* owner, std::function<void()> action) {
    const std::lock_guard hold(lock_);
    actions_.emplace(when, Scheduled{owner, std::move(action)});
  }

  // Drops the actions of owner that have not run yet.
  void Forget(const void* owner) {
    const std::lock_guard hold(lock_);
    for (auto a = actions_.begin(); a != actions_.end();) a = a->second.owner == owner ? actions_.erase(a) : std::next(a);
  }

  // How far the clock has moved since it was made.
  [[nodiscard]] std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now() - kStart);
  }

 private:
  struct Scheduled {
    const void* owner;
    std::function<void()> action;
  };
  // Any origin will do; this one keeps the clock clear of the steady clock's zero.
  static constexpr TimePoint kStart{std::chrono::hours(1)};

  mutable std::mutex lock_;
  TimePoint now_ = kStart;
  std::multimap<TimePoint, Scheduled> actions_;  // in time order, and in the order scheduled at one time
};
