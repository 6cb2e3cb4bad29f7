/*
 * Implements the pause clock with steady_clock and a sleep of the calling thread, as one object
 * without state, created at the first call.
 */
#include "platform/CWPauseClock.h"

#include <thread>

namespace {

class SteadyPauseClock final : public CWPauseClock {
 public:
  [[nodiscard]] TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void Pause(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
};

}  // namespace

CWPauseClock& CWPauseClock::Steady() {
  static SteadyPauseClock clock;
  return clock;
}
