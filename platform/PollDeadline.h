#pragma once

#include <algorithm>
#include <chrono>

// The time-out argument of poll() for a wait that ends at the deadline: whole milliseconds rounded up,
// so that a wait never ends just before its deadline, and 0 once it has passed.
inline int PollTimeoutMs(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1LL << 30));
}
