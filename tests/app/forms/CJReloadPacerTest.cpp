/*
 * Checks with made-up clock times how reloads are spaced: OnNotice answers with the wait until the
 * next reload, or with nothing while one is pending, and OnReloaded ends the pending state and
 * starts the next interval.
 */
#include "app/forms/CJReloadPacer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

}  // namespace

// 1,000 notices in one second: a reload at the first, then at most one per 200 ms, and the last
// notice is followed by a reload.
TEST(CJReloadPacer, ABurstOfNoticesCostsAFewReloads) {
  CJReloadPacer pacer(200ms);
  const CJReloadPacer::Clock::time_point start{};
  std::optional<CJReloadPacer::Clock::time_point> due;
  int reloads = 0;
  CJReloadPacer::Clock::time_point lastReload{};
  CJReloadPacer::Clock::time_point lastNotice{};
  for (int k = 0; k < 1000; ++k) {
    const auto now = start + std::chrono::microseconds(k * 999);
    // Plays the part of the timer: a reload that has come due is reported before the next notice
    // arrives.
    if (due && *due <= now) {
      pacer.OnReloaded(*due);
      lastReload = *due;
      ++reloads;
      due.reset();
    }
    if (const std::optional<std::chrono::milliseconds> wait = pacer.OnNotice(now)) {
      EXPECT_FALSE(due.has_value());
      due = now + *wait;
    }
    lastNotice = now;
  }
  ASSERT_TRUE(due.has_value());
  pacer.OnReloaded(*due);
  ++reloads;
  lastReload = *due;
  // The notices span about 998 ms, so reloads fall near 0, 200, 400, 600, 800 and 1000 ms.
  EXPECT_LE(reloads, 6);
  EXPECT_GE(lastReload, lastNotice);
}

TEST(CJReloadPacer, AQuietNoticeReloadsAtOnce) {
  CJReloadPacer pacer(200ms);
  const CJReloadPacer::Clock::time_point start{};
  EXPECT_EQ(pacer.OnNotice(start), 0ms);
  EXPECT_EQ(pacer.OnNotice(start + 1ms), std::nullopt);
  pacer.OnReloaded(start + 1ms);
  // 50 ms have passed since the reload at 1 ms, which leaves 150 of the 200.
  EXPECT_EQ(pacer.OnNotice(start + 51ms), 150ms);
  pacer.OnReloaded(start + 201ms);
  EXPECT_EQ(pacer.OnNotice(start + 900ms), 0ms);
}
