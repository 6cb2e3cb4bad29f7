/*
 * Turns a number into display text and a unit through one shared routine; the public functions
 * differ just in the scaling function they pass to it.
 */
#include "app/forms/UnitFormatters.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/UnitStrings.h"

namespace {

// The displays hold at most 15 characters.
constexpr std::size_t kMaxValueChars = 15;
constexpr int kShortFormDigits = 6;

CJValueWithUnit Format(double value, CJScaledValue (*scale)(double)) {
  // Tested before scaling, since NaN has no magnitude to choose a unit by.
  if (std::isnan(value)) return CJValueWithUnit{"0", std::nullopt};
  const CJScaledValue scaled = scale(value);
  std::string text = FormatFixed(scaled.scaled, static_cast<int>(CalcNumDecimals(scaled.scaled)));
  // The length includes sign and decimal point. A scaled 1234567890123456 needs at least 16
  // characters, so it becomes "1.23457e+15".
  if (text.size() > kMaxValueChars) text = FormatGeneral(scaled.scaled, kShortFormDigits);
  return CJValueWithUnit{std::move(text), std::string(scaled.unit)};
}

}  // namespace

CJValueWithUnit FormatTimeWithUnits(double seconds) { return Format(seconds, ScaleToTimeUnit); }

CJValueWithUnit FormatFrequencyWithUnits(double hertz) { return Format(hertz, ScaleToFreqUnit); }

CJValueWithUnit FormatSampleRateWithUnits(double samplesPerSecond) {
  return Format(samplesPerSecond, ScaleToSampleRateUnit);
}
