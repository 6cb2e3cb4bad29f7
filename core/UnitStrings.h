#pragma once

#include <string>
#include <string_view>

// Engineering-unit texts for dialogs, plots and remote replies: the value scaled into the unit its
// magnitude calls for, with as many decimals as the scaled value needs (at most 4), one blank, the unit.
// The micro sign is U+00B5 in UTF-8. The decimal point is always a full stop.

// A value scaled into the unit that its magnitude calls for (a value that is not a number falls into
// the smallest unit), or into the next one up when its figure, written with the decimals that
// CalcNumDecimals gives there, would read 1000 of that unit (999,999,999.7 Hz is "1 GHz", not
// "1000 MHz"): the value divided by the unit's size, and the unit's text.
struct CJScaledValue {
  double scaled = 0.0;
  const char* unit = "";
};
// Seconds into "psec" (below 1e-9), "nsec", micro sign + "sec", "msec" (below 1) or "sec".
CJScaledValue ScaleToTimeUnit(double seconds);
// Hertz into "Hz" (below 1e3), "kHz", "MHz" or "GHz" (from 1e9 on).
CJScaledValue ScaleToFreqUnit(double hertz);
// Samples per second into "sps", "ksps", "Msps" or "Gsps", at the steps of ScaleToFreqUnit.
CJScaledValue ScaleToSampleRateUnit(double samplesPerSecond);

// Seconds as "psec", "nsec", micro sign + "sec", "msec" or "sec"; exactly 0 gives "0.0 sec".
std::string MakeTimeUnitsString(double seconds);
// Hertz as "Hz", "kHz", "MHz" or "GHz"; the sign stays, the unit follows the magnitude.
std::string MakeFreqUnitsString(double hertz);
// As MakeFreqUnitsString, with the decimals that show steps of resolutionHz in the chosen unit.
std::string MakeFreqUnitsStringForResolution(double hertz, double resolutionHz);
// Symbols per second as "sym/sec", "ksym/sec", "Msym/sec" or "Gsym/sec".
std::string MakeSymbolRateUnitsString(double symbolsPerSecond);
// Any value with its bare SI prefix "p", "n", micro sign, "m", "", "k", "M" or "G" (so values from 1 to
// below 1000 end in the blank).
std::string MakeSIPrefixString(double value);

// Whether a figure as written ("%.*f", without a sign) reads 1000 or more: four whole digits or more.
// A value whose figure would read 1000 of a unit is written in the next one up, so that one value never
// shows as "1000.000 MHz" beside "1.000 GHz" (the measured results and the dialogs alike).
[[nodiscard]] bool ReadsAThousandOrMore(std::string_view figure);

// Decimals (0 to 4) needed to show an already scaled value: 12.5 gives 1, 0.05 gives 2, 3 gives 0.
// Magnitudes up to 1e-5 and values that are not finite give 0.
unsigned int CalcNumDecimals(double value);
