#include "dsp/MeasUnitText.h"

#include <algorithm>
#include <cctype>

#include "core/NumberText.h"

namespace {

constexpr int kDigitsOfAThousand = 4;

// Whether a figure written with "%.*f" reads 1000 or more: four whole digits or more, no sign.
bool ReadsAThousandOrMore(const std::string& figure) {
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const auto wholeEnd = std::find_if_not(figure.begin(), figure.end(), isDigit);
  return wholeEnd - figure.begin() >= kDigitsOfAThousand;
}

}  // namespace

std::string FormatInMeasUnits(double value, std::span<const MeasUnit> units) {
  std::size_t i = units.size() - 1;
  std::string figure = FormatFixed(value / units[i].scale, units[i].decimals);
  while (i > 0 && ReadsAThousandOrMore(figure)) {
    --i;
    figure = FormatFixed(value / units[i].scale, units[i].decimals);
  }
  return figure + units[i].unit;
}
