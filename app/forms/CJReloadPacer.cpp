/*
 * Hands out the wait before a reload and holds further notices off until OnReloaded reports one.
 */
#include "app/forms/CJReloadPacer.h"

#include <algorithm>

std::optional<std::chrono::milliseconds> CJReloadPacer::OnNotice(Clock::time_point now) {
  if (waiting_) return std::nullopt;
  waiting_ = true;
  if (!lastReload_) return std::chrono::milliseconds::zero();
  // Rounded up so that the wait never ends early: 299.4 ms left becomes 300 ms.
  const auto due = std::chrono::ceil<std::chrono::milliseconds>(*lastReload_ + interval_ - now);
  return std::max(due, std::chrono::milliseconds::zero());
}

void CJReloadPacer::OnReloaded(Clock::time_point now) {
  lastReload_ = now;
  waiting_ = false;
}
