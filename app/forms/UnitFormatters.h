#pragma once

#include <optional>
#include <string>

// A value written for a read-only display: the number and, apart, its unit.
struct CJValueWithUnit {
  std::string value;
  // The unit text; none when the display's unit is to stay as it is (a value that is not a number).
  std::optional<std::string> unit;
};

// The value scaled into the unit its magnitude calls for (sign kept), or the next one up when it would
// read 1000 of that unit (ScaleToFreqUnit and the others), written with the decimals that
// CalcNumDecimals gives for the scaled value, never in the process locale. A text that would need more
// than 15 characters is written "%.6g" in the same unit. A value that is not a number gives "0" and no
// unit.

// "psec" below 1e-9, "nsec", "µsec" (micro sign, U+00B5), "msec" below 1, else "sec".
CJValueWithUnit FormatTimeWithUnits(double seconds);
// "Hz" below 1e3, "kHz", "MHz", else "GHz".
CJValueWithUnit FormatFrequencyWithUnits(double hertz);
// "sps" below 1e3, "ksps", "Msps", else "Gsps".
CJValueWithUnit FormatSampleRateWithUnits(double samplesPerSecond);
