/*
 * Splits an out-of-range time into a time within one day and a count of whole days, carrying
 * seconds into minutes first and then minutes into hours and days.
 */
#include "core/CJDateTime.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kMinuteRoundUpSeconds = 1e-9;
constexpr double kMinutesPerDay = 24.0 * 60.0;

}  // namespace

int CJDateTime::NormalizeTime() {
  if (!std::isfinite(seconds)) return 0;
  // Whole carries are computed in doubles so that no field value, however far out, overflows an int.
  double carriedMinutes = 0.0;
  if (seconds < 0.0) {
    // Rounds up so the result is not negative: -0.5 s goes one minute back and becomes 59.5 s.
    const double back = std::ceil(-seconds / 60.0);
    seconds += 60.0 * back;
    carriedMinutes -= back;
  }
  if (seconds + kMinuteRoundUpSeconds >= 60.0) {
    const double forward = std::floor((seconds + kMinuteRoundUpSeconds) / 60.0);
    // The tolerance can carry a minute that is not quite full, leaving a tiny negative rest that
    // max lifts to 0.
    seconds = std::max(0.0, seconds - 60.0 * forward);
    carriedMinutes += forward;
  }
  const double totalMinutes = carriedMinutes + minute + 60.0 * hour;
  // Floor makes a negative total borrow a day: -1 minute gives day -1 and minute 1439, which is
  // 23:59.
  const double days = std::floor(totalMinutes / kMinutesPerDay);
  const double minuteOfDay = std::clamp(totalMinutes - days * kMinutesPerDay, 0.0, kMinutesPerDay - 1);
  hour = static_cast<int>(minuteOfDay / 60.0);
  minute = static_cast<int>(minuteOfDay - 60.0 * hour);
  return static_cast<int>(std::clamp(days, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
