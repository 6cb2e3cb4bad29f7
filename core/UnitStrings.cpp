#include "core/UnitStrings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/NumberText.h"

namespace {

constexpr int kMaxUnitDecimals = 4;

// A unit and the factor the value is divided by before it is written.
struct Unit {
  const char* name;
  double scale;
};

// One unit per magnitude row: below 1e-9, 1e-6, 1e-3, 1, 1e3, 1e6, 1e9, and from 1e9 on.
using UnitTable = std::array<Unit, 8>;

constexpr UnitTable kTimeUnits = {{{"psec", 1e-12}, {"nsec", 1e-9}, {"\u00B5sec", 1e-6},
                                   {"msec", 1e-3}, {"sec", 1.0}, {"sec", 1.0}, {"sec", 1.0},
                                   {"sec", 1.0}}};
constexpr UnitTable kFreqUnits = {{{"Hz", 1.0}, {"Hz", 1.0}, {"Hz", 1.0}, {"Hz", 1.0}, {"Hz", 1.0},
                                   {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}}};
constexpr UnitTable kSampleRateUnits = {{{"sps", 1.0}, {"sps", 1.0}, {"sps", 1.0}, {"sps", 1.0},
                                         {"sps", 1.0}, {"ksps", 1e3}, {"Msps", 1e6},
                                         {"Gsps", 1e9}}};
constexpr UnitTable kSymbolRateUnits = {{{"sym/sec", 1.0}, {"sym/sec", 1.0}, {"sym/sec", 1.0},
                                         {"sym/sec", 1.0}, {"sym/sec", 1.0}, {"ksym/sec", 1e3},
                                         {"Msym/sec", 1e6}, {"Gsym/sec", 1e9}}};
constexpr UnitTable kSIPrefixes = {{{"p", 1e-12}, {"n", 1e-9}, {"\u00B5", 1e-6}, {"m", 1e-3},
                                    {"", 1.0}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}}};

const Unit& UnitFor(const UnitTable& table, double value) {
  constexpr std::array<double, 7> kRowStarts = {1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9};
  const double magnitude = std::fabs(value);
  std::size_t row = 0;
  while (row < kRowStarts.size() && magnitude >= kRowStarts[row]) ++row;
  return table[row];
}

// The unit that the magnitude calls for, or the next larger one while the figure would read 1000 in it.
const Unit& UnitForFigure(const UnitTable& table, double value) {
  const Unit* unit = &UnitFor(table, value);
  for (const Unit& larger : table) {
    if (larger.scale <= unit->scale) continue;
    const double scaled = std::fabs(value / unit->scale);
    if (!ReadsAThousandOrMore(FormatFixed(scaled, static_cast<int>(CalcNumDecimals(scaled))))) break;
    unit = &larger;
  }
  return *unit;
}

std::string WithUnit(double scaled, unsigned int decimals, const Unit& unit) {
  return FormatFixed(scaled, static_cast<int>(decimals)) + " " + unit.name;
}

CJScaledValue Scale(const UnitTable& table, double value) {
  const Unit& unit = UnitForFigure(table, value);
  return CJScaledValue{value / unit.scale, unit.name};
}

std::string Make(const UnitTable& table, double value) {
  const CJScaledValue scaled = Scale(table, value);
  return FormatFixed(scaled.scaled, static_cast<int>(CalcNumDecimals(scaled.scaled))) + " " +
         scaled.unit;
}

// Whole when no digit is left after the decimal point; a zero integer part still needs digits. The
// test is on the fraction itself: a test relative to the whole part would call 1234567.8 whole and so
// drop the fourth decimal of 1234.5678.
bool IsWhole(double e) {
  const double whole = std::trunc(e + 1e-5);
  return whole != 0.0 && std::fabs(e - whole) < 1e-5;
}

}  // namespace

bool ReadsAThousandOrMore(std::string_view figure) {
  constexpr std::ptrdiff_t kDigitsOfAThousand = 4;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  return std::find_if_not(figure.begin(), figure.end(), isDigit) - figure.begin() >= kDigitsOfAThousand;
}

unsigned int CalcNumDecimals(double value) {
  const double x = std::fabs(value);
  if (!std::isfinite(x) || x <= 1e-5) return 0;
  const double logX = std::log10(x);
  int b = static_cast<int>(std::trunc(x >= 1.0 ? logX + 1e-5 : logX - 1e-5));
  int i = -b;
  double e = x / std::pow(10.0, b);
  while (i < kMaxUnitDecimals && !IsWhole(e)) {
    --b;
    ++i;
    e = x / std::pow(10.0, b);
  }
  return i < 0 ? 0u : static_cast<unsigned int>(i);
}

CJScaledValue ScaleToTimeUnit(double seconds) { return Scale(kTimeUnits, seconds); }

CJScaledValue ScaleToFreqUnit(double hertz) { return Scale(kFreqUnits, hertz); }

CJScaledValue ScaleToSampleRateUnit(double samplesPerSecond) {
  return Scale(kSampleRateUnits, samplesPerSecond);
}

std::string MakeTimeUnitsString(double seconds) {
  if (seconds == 0.0) return "0.0 sec";
  return Make(kTimeUnits, seconds);
}

std::string MakeFreqUnitsString(double hertz) { return Make(kFreqUnits, hertz); }

std::string MakeFreqUnitsStringForResolution(double hertz, double resolutionHz) {
  const Unit& unit = UnitFor(kFreqUnits, hertz);
  const double scaled = hertz / unit.scale;
  const double resolution = std::fabs(resolutionHz);
  // A zero or unusable resolution asks for no particular step: show what the value itself needs.
  if (!(resolution > 0.0) || !std::isfinite(resolution)) {
    return WithUnit(scaled, CalcNumDecimals(scaled), unit);
  }
  const double wanted = std::trunc(std::log10(unit.scale / resolution) + 0.01);
  // Finer steps than a double can show would only print noise digits.
  const double decimals = std::clamp(wanted, 0.0, 17.0);
  return WithUnit(scaled, static_cast<unsigned int>(decimals), unit);
}

std::string MakeSymbolRateUnitsString(double symbolsPerSecond) {
  return Make(kSymbolRateUnits, symbolsPerSecond);
}

std::string MakeSIPrefixString(double value) { return Make(kSIPrefixes, value); }
