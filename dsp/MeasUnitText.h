#pragma once

#include <span>
#include <string>

// One unit of a measured value's ladder, e.g. {1e6, " MHz", 6}.
struct MeasUnit {
  double scale;      // the value of one unit in the base unit
  const char* unit;  // the text after the figure
  int decimals;
};

// value as "%.*f" and its unit, in the largest of units (ordered largest first, the base unit last)
// that keeps the figure below 1000, as written: a value whose figure would read 1000 or more of a unit
// takes the next one up, so one value never shows as "1000.000000 MHz" beside "1.000000 GHz". A
// negative value stays in the base unit. The text never depends on the process locale.
std::string FormatInMeasUnits(double value, std::span<const MeasUnit> units);
