#pragma once

#include <chrono>

// The time of a wait that looks again and again, and its pauses between looks. The ACE capture waits
// take one, so that tests run them with their production pauses on a clock of their own that moves
// when it pauses.
class CWPauseClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~CWPauseClock() = default;
  // Now on this clock; never goes back.
  [[nodiscard]] virtual TimePoint Now() const = 0;
  // Returns once time has passed on this clock.
  virtual void Pause(std::chrono::milliseconds time) = 0;

  // The process's steady clock: its time, and pauses that sleep the calling thread. Safe from any
  // thread.
  static CWPauseClock& Steady();
};
