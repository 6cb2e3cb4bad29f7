#pragma once

#include <chrono>
#include <optional>

// Paces reloads that notices ask for, so that a burst of notices costs a few reloads instead of one
// each: a notice reloads at once when the last reload is at least the interval old, otherwise once
// the interval is over; notices that arrive while a reload waits join it. The last notice is always
// followed by a reload.
class CJReloadPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CJReloadPacer(std::chrono::milliseconds interval) : interval_(interval) {}

  // A notice arrived: how long from now to wait before the reload (zero: reload now); none when a
  // reload is already waiting.
  [[nodiscard]] std::optional<std::chrono::milliseconds> OnNotice(Clock::time_point now);
  // A reload ran (a waiting one, or one the user asked for).
  void OnReloaded(Clock::time_point now);

 private:
  std::chrono::milliseconds interval_;
  std::optional<Clock::time_point> lastReload_;
  bool waiting_ = false;
};
