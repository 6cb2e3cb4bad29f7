#pragma once

#include <string>

// Numbers as text that never depends on the process locale: a German locale must not turn the decimal
// point into a comma in a settings file or a unit label.

// printf "%.*f": fixed point with the given number of decimals (0 to 40); a value that rounds to zero
// has no sign ("0.0", never "-0.0").
std::string FormatFixed(double value, int decimals);
// printf "%.*e": one digit, the given number of decimals (0 to 40), an exponent of at least two digits.
std::string FormatScientific(double value, int decimals);
// printf "%.*g": the given number of significant digits (1 to 40), the shorter of fixed and scientific.
std::string FormatGeneral(double value, int significantDigits);
