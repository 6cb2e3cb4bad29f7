#include "plots/CJAxisScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "core/CJError.h"
#include "core/NumberText.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// One unit of a ladder: taken when the magnitudes are below 'below'.
struct Rung {
  double below;
  const char* title;
  const char* readout;
  double divisor;
};

constexpr Rung kTime[] = {{1e-9, "Time (psec)", "Time (psec)", 1e-12},
                          {1e-6, "Time (nsec)", "Time (nsec)", 1e-9},
                          {1e-3, "Time (microsec)", "Time (microsec)", 1e-6},
                          {1.0, "Time (msec)", "Time (msec)", 1e-3},
                          {kNever, "Time (sec)", "Time (sec)", 1.0}};
constexpr Rung kGroupDelay[] = {{1e-9, "Group Delay (psec)", "Group Delay (psec)", 1e-12},
                                {1e-6, "Group Delay (nsec)", "Group Delay (nsec)", 1e-9},
                                {1e-3, "Group Delay (microsec)", "Group Delay (microsec)", 1e-6},
                                {1.0, "Group Delay (msec)", "Group Delay (msec)", 1e-3},
                                {kNever, "Group Delay (sec)", "Group Delay (sec)", 1.0}};
constexpr Rung kFrequency[] = {{1e3, "Frequency (Hz)", "Frequency (Hz)", 1.0},
                               {1e6, "Frequency (kHz)", "Frequency (kHz)", 1e3},
                               {1e9, "Frequency (MHz)", "Frequency (MHz)", 1e6},
                               {kNever, "Frequency (GHz)", "Frequency (GHz)", 1e9}};
constexpr Rung kRelativeFrequency[] = {{1e3, "Relative Freq (Hz)", nullptr, 1.0},
                                       {1e6, "Relative Freq (kHz)", nullptr, 1e3},
                                       {1e9, "Relative Freq (MHz)", nullptr, 1e6},
                                       {kNever, "Relative Freq (GHz)", nullptr, 1e9}};
constexpr Rung kLength[] = {{1e-3, "Length (micrometers)", "Length (microns)", 1e-6},
                            {1e-2, "Length (millimeters)", "Length (mm)", 1e-3},
                            {1.0, "Length (centimeters)", "Length (cm)", 1e-2},
                            {1e3, "Length (meters)", "Length (m)", 1.0},
                            {kNever, "Length (kilometers)", "Length (km)", 1e3}};
constexpr Rung kRange[] = {{1e3, "Range (meters)", "Range (m)", 1.0},
                           {kNever, "Range (kilometers)", "Range (km)", 1e3}};

// Types without a unit ladder: one rung that always applies.
constexpr Rung kAngle[] = {{kNever, "Angle (deg)", "Angle (deg)", 1.0}};
constexpr Rung kI[] = {{kNever, "I", "I", 1.0}};
constexpr Rung kQ[] = {{kNever, "Q", "Q", 1.0}};
constexpr Rung kReal[] = {{kNever, "Real", "Real", 1.0}};
constexpr Rung kImaginary[] = {{kNever, "Imaginary", "Imaginary", 1.0}};
constexpr Rung kAmplitude[] = {{kNever, "Amplitude", "Amplitude", 1.0}};
constexpr Rung kMagnitude[] = {{kNever, "Magnitude", "Magnitude", 1.0}};
constexpr Rung kMagnitudedB[] = {{kNever, "Magnitude (dB)", "Magnitude (dB)", 1.0}};
constexpr Rung kMagnitudedBm[] = {{kNever, "Magnitude (dBm)", "Magnitude (dBm)", 1.0}};
constexpr Rung kPhase[] = {{kNever, "Phase (deg)", "Phase (deg)", 1.0}};
constexpr Rung kSubcarrier[] = {{kNever, "Subcarrier", "Subcarrier", 1.0}};
constexpr Rung kEVM[] = {{kNever, "EVM (%)", "EVM (%)", 1.0}};
constexpr Rung kPercentTime[] = {{kNever, "Percent Time (%)", "Percent Time (%)", 1.0}};
constexpr Rung kPowerAboveAverage[] = {
    {kNever, "Power Above Average (dB)", "Power Above Average (dB)", 1.0}};

// The ladders by axis type code.
constexpr std::array<std::span<const Rung>, 21> kLadders = {
    kTime,      kGroupDelay,  kFrequency, kRelativeFrequency, kLength,       kRange,
    kAngle,     kI,           kQ,         kReal,              kImaginary,    kAmplitude,
    kMagnitude, kMagnitudedB, kMagnitudedBm, kPhase,          kPhase,        kSubcarrier,
    kEVM,       kPercentTime, kPowerAboveAverage};

std::span<const Rung> LadderOf(AXIS_TYPE type) {
  const auto code = static_cast<std::int32_t>(type);
  if (code < 0 || code >= static_cast<std::int32_t>(kLadders.size())) throw CJError("Invalid axis type.");
  return kLadders[static_cast<std::size_t>(code)];
}

// The first rung both magnitudes stay below; a NaN magnitude takes the last rung.
const Rung& Climb(std::span<const Rung> ladder, double a, double b) {
  for (const Rung& rung : ladder) {
    if (std::fabs(a) < rung.below && std::fabs(b) < rung.below) return rung;
  }
  return ladder.back();
}

constexpr std::size_t kStripBufferChars = 64;
constexpr int kMaxLabelDecimals = 6;
// Twelve decimals tell a millihertz apart in GHz, and stay within a double's 15 significant digits for
// values below 1000 of the unit shown.
constexpr int kMostTickLabelDecimals = 12;

// Whether a label reads as its neighbour's although their values differ.
bool NeighboursReadAlike(std::span<const double> values, const std::vector<std::string>& labels) {
  for (std::size_t i = 1; i < labels.size(); ++i) {
    if (labels[i] == labels[i - 1] && values[i] != values[i - 1]) return true;
  }
  return false;
}

// The steps of labelled ticks in tenths of an axis, finest first.
constexpr int kTickSteps[] = {1, 2, 5, 10};

// Offsets that move the first and last label inwards as far as they would reach past the room at the
// axis' ends; the others stay centred on their ticks.
std::vector<int> EndOffsets(const std::vector<int>& widths, const CJTickAxis& axis) {
  std::vector<int> offsets(widths.size(), 0);
  if (widths.empty()) return offsets;
  offsets.front() = std::max(widths.front() / 2 - axis.roomBeforePx, 0);
  offsets.back() = -std::max(widths.back() - widths.back() / 2 - axis.roomAfterPx, 0);
  return offsets;
}

// Whether labels drawn at their offsets from ticks spacingPx apart leave the gap between every two
// neighbours.
bool LabelsFit(const std::vector<int>& widths, const std::vector<int>& offsets, double spacingPx) {
  for (std::size_t i = 1; i < widths.size(); ++i) {
    const double leftEnd = (i - 1) * spacingPx + offsets[i - 1] + (widths[i - 1] - widths[i - 1] / 2);
    const double rightStart = i * spacingPx + offsets[i] - widths[i] / 2;
    if (rightStart - leftEnd < CJAxisScale::kTickLabelGapPx) return false;
  }
  return true;
}

}  // namespace

CJAxisLabel CJAxisScale::MakeAxisLabel(AXIS_TYPE type, double a, double b) {
  try {
    const Rung& rung = Climb(LadderOf(type), a, b);
    return {rung.title, rung.divisor};
  }
  CJ_RETHROW_WITH("CJAxisScale::MakeAxisLabel")
}

CJAxisLabel CJAxisScale::MakeLabel(AXIS_TYPE type, double value) {
  try {
    const Rung& rung = Climb(LadderOf(type), value, value);
    if (rung.readout == nullptr) throw CJError("Invalid axis type.");
    return {rung.readout, rung.divisor};
  }
  CJ_RETHROW_WITH("CJAxisScale::MakeLabel")
}

std::string CJAxisScale::StripUnitsFromText(std::string_view text) {
  if (text.size() >= kStripBufferChars) throw CJError("Error copying string.", "CJAxisScale::StripUnitsFromText");
  return std::string(text.substr(0, text.find('(')));
}

int CJAxisScale::GetNumDecimals(double first, double last, int count) {
  if (count <= 0) return 1;
  const double step = count == 1 ? 0.0 : (last - first) / (count - 1);
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const double v = std::fabs(first + i * step);
    if (!(v > 1e-5) || !std::isfinite(v)) continue;
    const double logV = std::log10(v);
    int e = static_cast<int>(std::trunc(v >= 1.0 ? logV + 1e-5 : logV - 1e-5));
    int digits = -e;
    for (; digits < kMaxLabelDecimals; --e, ++digits) {
      const double m = v / std::pow(10.0, e);
      const double whole = std::trunc(m + 1e-5);
      if (whole != 0.0 && std::fabs(m / whole - 1.0) < 1e-8) break;
    }
    result = std::max(result, digits);
  }
  return std::clamp(result, 0, kMaxLabelDecimals);
}

std::vector<double> CJAxisScale::TickValues(double first, double last, double divisor, int step) {
  std::vector<double> values;
  for (int j = 0; j <= 10; j += step) values.push_back(((last - first) * j / 10.0 + first) / divisor);
  return values;
}

std::vector<std::string> CJAxisScale::MakeTickLabels(std::span<const double> values, int decimals) {
  std::vector<std::string> labels(values.size());
  for (;; ++decimals) {
    for (std::size_t i = 0; i < values.size(); ++i) labels[i] = FormatFixed(values[i], decimals);
    if (decimals >= kMostTickLabelDecimals || !NeighboursReadAlike(values, labels)) return labels;
  }
}

CJTickLabels CJAxisScale::FitTickLabels(double first, double last, double divisor, const CJTickAxis& axis,
                                        const std::function<int(int count)>& decimalsOf,
                                        const std::function<int(const std::string&)>& widthOf) {
  CJTickLabels ticks;
  for (const int step : kTickSteps) {
    if (step < axis.firstStep) continue;
    ticks.step = step;
    ticks.labels = MakeTickLabels(TickValues(first, last, divisor, step), decimalsOf(10 / step + 1));
    std::vector<int> widths;
    for (const std::string& label : ticks.labels) widths.push_back(widthOf(label));
    ticks.offsetsPx = EndOffsets(widths, axis);
    if (LabelsFit(widths, ticks.offsetsPx, (axis.lengthPx - 1) * step / 10.0)) break;
  }
  return ticks;
}
