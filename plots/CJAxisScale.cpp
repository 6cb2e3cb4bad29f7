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
// The mantissas of nice steps within a decade, finest first.
constexpr int kNiceMantissas[] = {1, 2, 5};
// A double holds integers exactly up to 2^53: a tick's multiple of its step stays well below.
constexpr double kMostStepsFromZero = 1e15;
// Slack for limits that are a multiple of the step but for rounding.
constexpr double kStepSlack = 1e-9;

// The next nice step above step.
double NextNiceStep(double step) {
  const double decade = std::pow(10.0, std::floor(std::log10(step) + kStepSlack));
  for (const int mantissa : kNiceMantissas) {
    if (mantissa * decade > step * (1.0 + kStepSlack)) return mantissa * decade;
  }
  return 10.0 * decade;
}

// The next nice step below step.
double NiceStepBelow(double step) {
  const double decade = std::pow(10.0, std::floor(std::log10(step) + kStepSlack));
  for (auto mantissa = std::rbegin(kNiceMantissas); mantissa != std::rend(kNiceMantissas); ++mantissa) {
    if (*mantissa * decade < step * (1.0 - kStepSlack)) return *mantissa * decade;
  }
  return kNiceMantissas[std::size(kNiceMantissas) - 1] * decade / 10.0;
}

// Decimals that show every multiple of a nice step.
int DecimalsOf(double step) { return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - kStepSlack))); }

// Offsets that move a label inwards as far as it would reach past the room at the axis' ends; the
// others stay centred on their ticks.
std::vector<int> EndOffsets(const std::vector<CJTick>& ticks, const std::vector<int>& lengths, const CJTickAxis& axis) {
  std::vector<int> offsets(ticks.size(), 0);
  const double last = axis.lengthPx - 1;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const double at = ticks[i].fraction * last;
    const int before = lengths[i] / 2;
    const int after = lengths[i] - before;
    const double pastStart = before - (at + axis.roomBeforePx);
    const double pastEnd = at + after - (last + axis.roomAfterPx);
    if (pastStart > 0) offsets[i] = static_cast<int>(std::ceil(pastStart));
    if (pastEnd > 0) offsets[i] = -static_cast<int>(std::ceil(pastEnd));
  }
  return offsets;
}

// Whether labels drawn at their offsets from their ticks leave the gap between every two neighbours.
bool LabelsFit(const std::vector<CJTick>& ticks, const std::vector<int>& lengths, const std::vector<int>& offsets,
               int lengthPx) {
  const auto at = [&](std::size_t i) { return ticks[i].fraction * (lengthPx - 1) + offsets[i]; };
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    const double previousEnd = at(i - 1) + (lengths[i - 1] - lengths[i - 1] / 2);
    const double start = at(i) - lengths[i] / 2;
    if (start - previousEnd < CJAxisScale::kTickLabelGapPx) return false;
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

double CJAxisScale::NiceStep(double atLeast) {
  const double finest = std::pow(10.0, -kMostTickLabelDecimals);
  if (!(atLeast > finest)) return finest;
  const double decade = std::pow(10.0, std::floor(std::log10(atLeast)));
  for (const int mantissa : kNiceMantissas) {
    if (mantissa * decade >= atLeast * (1.0 - kStepSlack)) return mantissa * decade;
  }
  return 10.0 * decade;
}

std::vector<CJTick> CJAxisScale::TicksAt(double first, double last, double divisor, double step, int minDecimals) {
  std::vector<CJTick> ticks;
  const double a = first / divisor;
  const double b = last / divisor;
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  const int decimals = std::max(DecimalsOf(step), minDecimals);
  const double firstMultiple = std::ceil(low / step - kStepSlack);
  const double lastMultiple = std::floor(high / step + kStepSlack);
  // Below 1 a multiple is the whole number of its last decimals over a power of ten, which gives the
  // double nearest the decimal the label prints.
  const double toDigits = std::pow(10.0, DecimalsOf(step));
  for (double n = firstMultiple; n <= lastMultiple; ++n) {
    // A multiple of zero is +0, never -0, which would print with a sign.
    const double value = n == 0.0 ? 0.0 : std::round(n * step * toDigits) / toDigits;
    ticks.push_back({value, b == a ? 0.0 : (value - a) / (b - a), FormatFixed(value, decimals)});
  }
  if (a > b) std::reverse(ticks.begin(), ticks.end());
  return ticks;
}

CJTickLabels CJAxisScale::FitTickLabels(double first, double last, double divisor, const CJTickAxis& axis,
                                        const std::function<int(const std::string&)>& lengthOf) {
  CJTickLabels fitted;
  const double a = first / divisor;
  const double b = last / divisor;
  if (!std::isfinite(a) || !std::isfinite(b)) return fitted;
  const auto place = [&](std::vector<CJTick> ticks) {
    std::vector<int> lengths;
    for (const CJTick& tick : ticks) lengths.push_back(lengthOf(tick.label));
    fitted.offsetsPx = EndOffsets(ticks, lengths, axis);
    fitted.ticks = std::move(ticks);
    return LabelsFit(fitted.ticks, lengths, fitted.offsetsPx, axis.lengthPx);
  };
  if (a == b) {
    place({{a, 0.0, FormatFixed(a, std::max(GetNumDecimals(a, a, 1), axis.minDecimals))}});
    return fitted;
  }
  const double span = std::fabs(b - a);
  // Finer steps than a double resolves at these limits would label rounding noise.
  const double finest = std::max(std::fabs(a), std::fabs(b)) / kMostStepsFromZero;
  double step = NiceStep(std::max(span * axis.firstStep / 10.0, finest));
  // A short axis whose step leaves fewer than two ticks inside the span takes finer steps, down to a
  // tenth of the span, until two are; the labels then decide how many fit.
  const double densest = NiceStep(std::max(span / 10.0, finest));
  while (step > densest && TicksAt(first, last, divisor, step).size() < 2) step = NiceStepBelow(step);
  for (;; step = NextNiceStep(step)) {
    std::vector<CJTick> ticks = TicksAt(first, last, divisor, step, axis.minDecimals);
    if (ticks.empty()) {
      // A coarser step passed over the span: the middle tick of the finer one alone (none for a span
      // narrower than the finest step at these limits).
      if (!fitted.ticks.empty()) place({fitted.ticks[fitted.ticks.size() / 2]});
      return fitted;
    }
    if (place(std::move(ticks))) return fitted;
  }
}
