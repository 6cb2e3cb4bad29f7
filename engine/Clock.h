#pragma once

#include <cstdint>

// The millisecond tick count of the engine's timing ("Timed Fixed Number", "Continuous Paced"); tests
// give a clock they move by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from an arbitrary origin; never goes back.
  [[nodiscard]] virtual std::int64_t TickMs() const = 0;
};

// The process's steady clock.
class SteadyClock : public Clock {
 public:
  [[nodiscard]] std::int64_t TickMs() const override;
  // The one instance the engine uses when it is given none.
  static Clock& Instance();
};
