#include "engine/Clock.h"

#include <chrono>

std::int64_t SteadyClock::TickMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Clock& SteadyClock::Instance() {
  static SteadyClock clock;
  return clock;
}
