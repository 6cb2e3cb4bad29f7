#include "dsp/MeasUnitText.h"

#include "core/NumberText.h"
#include "core/UnitStrings.h"

std::string FormatInMeasUnits(double value, std::span<const MeasUnit> units) {
  std::size_t i = units.size() - 1;
  std::string figure = FormatFixed(value / units[i].scale, units[i].decimals);
  while (i > 0 && ReadsAThousandOrMore(figure)) {
    --i;
    figure = FormatFixed(value / units[i].scale, units[i].decimals);
  }
  return figure + units[i].unit;
}
