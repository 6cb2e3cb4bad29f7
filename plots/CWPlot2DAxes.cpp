// The axis half of the plot engine: plot area, automatic limits, scales, titles, grid and labels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/CJError.h"
#include "core/NumberText.h"
#include "plots/CWColors.h"
#include "plots/CWPlot2D.h"
#include "plots/CWSampleGrid.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Bounds the loops of the limit searches, which the rounding of huge values could otherwise stall.
constexpr int kMaxWindowMoves = 64;
constexpr int kMaxDecades = 700;
constexpr int kTickMarkPx = 3;
constexpr int kXLabelGapPx = 6;
constexpr int kXTitleGapPx = 20;
constexpr int kYLabelGapPx = 3;
// Decimals of the finest step to which the limits of a flat dB trace are rounded, on the x and the y
// axis.
constexpr int kMostXLabelDecimals = 4;
constexpr int kMostYLabelDecimals = 3;
constexpr int kYTitleOffsetPx = 44;
// Free pixels at least between the y labels and the y title.
constexpr int kYTitleGapPx = 2;
// The power-above-average axis of the CCDF labels its decibels to hundredths.
constexpr int kPowerAboveAverageDecimals = 2;

// The smallest and largest value; NaN is passed over, and a block of NaN gives +inf ... -inf. The
// selects are written on 16-byte vectors (a GCC and Clang extension) in the shape of the processor's
// minimum and maximum: the vectoriser itself leaves a minimum that must pass over NaN scalar.
template <typename T>
std::pair<T, T> Extremes(std::span<const T> values) {
  typedef T Vector __attribute__((vector_size(16)));
  constexpr std::size_t kWidth = sizeof(Vector) / sizeof(T);
  Vector mins;
  Vector maxs;
  for (std::size_t lane = 0; lane < kWidth; ++lane) {
    mins[lane] = std::numeric_limits<T>::infinity();
    maxs[lane] = -std::numeric_limits<T>::infinity();
  }
  Vector mins2 = mins;
  Vector maxs2 = maxs;
  std::size_t i = 0;
  for (; i + 2 * kWidth <= values.size(); i += 2 * kWidth) {
    Vector a;
    Vector b;
    std::memcpy(&a, values.data() + i, sizeof a);
    std::memcpy(&b, values.data() + i + kWidth, sizeof b);
    mins = a < mins ? a : mins;
    maxs = maxs < a ? a : maxs;
    mins2 = b < mins2 ? b : mins2;
    maxs2 = maxs2 < b ? b : maxs2;
  }
  T min = std::numeric_limits<T>::infinity();
  T max = -min;
  for (std::size_t lane = 0; lane < kWidth; ++lane) {
    for (const T v : {mins[lane], mins2[lane]}) min = v < min ? v : min;
    for (const T v : {maxs[lane], maxs2[lane]}) max = max < v ? v : max;
  }
  for (; i < values.size(); ++i) {
    min = values[i] < min ? values[i] : min;
    max = max < values[i] ? values[i] : max;
  }
  return {min, max};
}

// Widens lo ... hi to take in the finite values (only the positive ones when asked), value by value:
// the way for a grid of samples, which has no array to scan.
template <typename Values>
void TakeInEach(const Values& values, bool positiveOnly, double& lo, double& hi) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto v = values[i];
    if (!std::isfinite(v) || (positiveOnly && !(v > 0))) continue;
    lo = std::min(lo, static_cast<double>(v));
    hi = std::max(hi, static_cast<double>(v));
  }
}

template <typename T>
void TakeIn(std::span<const T> values, bool positiveOnly, double& lo, double& hi) {
  if (!positiveOnly) {
    // Only infinite values need the filtering scan.
    const auto [min, max] = Extremes(values);
    if (std::isfinite(min) && std::isfinite(max)) {
      lo = std::min(lo, static_cast<double>(min));
      hi = std::max(hi, static_cast<double>(max));
      return;
    }
  }
  TakeInEach(values, positiveOnly, lo, hi);
}

void TakeIn(const CWSampleGrid& values, bool positiveOnly, double& lo, double& hi) {
  TakeInEach(values, positiveOnly, lo, hi);
}

// The window of ten steps s: its top the multiple of s nearest to max, raised while max is above it,
// then moved up while that centres the data better.
std::pair<double, double> TenStepWindow(double min, double max, double s) {
  double n = std::round(max / s);
  for (int guard = 0; max > n * s && guard < kMaxWindowMoves; ++guard) n += 1.0;
  if (min > (n - 10.0) * s) {
    for (int guard = 0; guard < kMaxWindowMoves; ++guard) {
      const double below = std::trunc(std::fabs((n - 10.0) * s - min) / s);
      const double above = std::trunc(std::fabs(n * s - max) / s);
      if (below - above < 2.0) break;
      n += 1.0;
    }
  }
  return {(n - 10.0) * s, n * s};
}

// The automatic limits of a linear axis by its type.
void RoundAutoLimits(AXIS_TYPE type, bool xAxis, double& min, double& max) {
  switch (type) {
    case AXIS_TYPE::I:
    case AXIS_TYPE::Q:
    case AXIS_TYPE::Real:
    case AXIS_TYPE::Imaginary:
    case AXIS_TYPE::Amplitude:
      CWPlot2D::RoundAxisLimits(min, max, -1.0);
      break;
    case AXIS_TYPE::MagnitudedB:
    case AXIS_TYPE::MagnitudedBm: {
      // A trace flatter than a few decimals (a constant envelope) spans ten steps of the last of
      // them, so that its axis has room for labels.
      const double finestStep = std::pow(10.0, -(xAxis ? kMostXLabelDecimals : kMostYLabelDecimals));
      const double spread = std::fabs(max - min);
      CWPlot2D::RoundAxisLimits(min, max, spread > 45.0 ? 10.0 : (spread < 10.0 * finestStep ? finestStep : -1.0));
      break;
    }
    case AXIS_TYPE::Phase:
    case AXIS_TYPE::PhaseAlt:
      CWPlot2D::RoundPhaseAxisLimits(min, max);
      break;
    case AXIS_TYPE::Subcarrier:
      if (xAxis) min = 0.0;
      break;
    case AXIS_TYPE::EVMPercent:
      if (!xAxis) {
        const double spread = std::fabs(max - min);
        CWPlot2D::RoundAxisLimits(min, max, spread <= 5.0 ? 0.5 : (spread <= 10.0 ? 1.0 : -1.0));
        if (min < 0.0) {
          max -= min;
          min = 0.0;
        }
      }
      break;
    default:
      break;
  }
}

double Span(double min, double max, bool log) { return log ? std::log10(max) - std::log10(min) : max - min; }

// Makes an axis drawable (see the rule in the class comment) and returns its pixels per unit.
double DrawableScale(double& min, double& max, bool log, int pixels) {
  const auto valid = [&] { return std::isfinite(min) && std::isfinite(max) && (!log || (min > 0 && max > 0)); };
  const auto setDefault = [&] {
    min = log ? 1.0 : 0.0;
    max = log ? 10.0 : 1.0;
  };
  if (!valid()) setDefault();
  double scale = pixels / Span(min, max, log);
  if (!std::isfinite(scale)) {
    const double v = min;
    const double d = v == 0.0 ? 1.0 : std::fabs(v) / 10.0;
    min = log ? v / 10.0 : v - d;
    max = log ? v * 10.0 : v + d;
    if (!valid() || !std::isfinite(pixels / Span(min, max, log))) setDefault();
    scale = pixels / Span(min, max, log);
  }
  return scale;
}

int TakeDefault(int margin, int fallback) { return margin == -1 ? fallback : margin; }

// Label step (in tenths of the axis) by the length of the axis in pixels.
int LabelStep(int lengthPx, int for10, int for5, int for2) {
  if (lengthPx <= for10) return 10;
  if (lengthPx <= for5) return 5;
  if (lengthPx <= for2) return 2;
  return 1;
}

}  // namespace

void CWPlot2D::ComputeAxes() {
  try {
    if (margins.top == -1 && topRightNotationOn) margins.top = defaultMargins.top + 7;
    margins = {TakeDefault(margins.left, defaultMargins.left), TakeDefault(margins.top, defaultMargins.top),
               TakeDefault(margins.right, defaultMargins.right),
               TakeDefault(margins.bottom, defaultMargins.bottom)};
    plotArea = {drawRect.left + margins.left, drawRect.top + margins.top, drawRect.right - margins.right,
                drawRect.bottom - margins.bottom};
    if (autoScaleX) AutoScale(true);
    if (autoScaleY) AutoScale(false);
    xScale = DrawableScale(xMin, xMax, logX, plotArea.right - plotArea.left);
    yScale = DrawableScale(yMin, yMax, logY, plotArea.bottom - plotArea.top);
    // A logarithmic axis takes the base unit.
    xAxisTitle.reset();
    const CJAxisLabel x = CJAxisScale::MakeAxisLabel(xAxisType, logX ? 1.0 : xMin, logX ? 1.0 : xMax);
    xAxisTitle = x.text;
    xUnitDivisor = x.divisor;
    yAxisTitle.reset();
    const CJAxisLabel y = CJAxisScale::MakeAxisLabel(yAxisType, logY ? 1.0 : yMin, logY ? 1.0 : yMax);
    yAxisTitle = y.text;
    yUnitDivisor = y.divisor;
  }
  CJ_RETHROW_WITH("CWPlot2D::ComputeAxes")
}

std::optional<std::pair<double, double>> CWPlot2D::DataRange(bool xValues, bool positiveOnly) const {
  double lo = kInfinity;
  double hi = -kInfinity;
  const int n = CheckedNumDatasets();
  for (int k = 0; k < n; ++k) {
    const CWPlotDataset& dataset = datasets_[static_cast<std::size_t>(k)];
    if (dataset.IsEmpty()) continue;
    if (xValues) {
      const auto [xLo, xHi] = dataset.CachedXRange(positiveOnly, [&] {
        double first = kInfinity;
        double last = -kInfinity;
        dataset.VisitValues([&](auto x, auto) { TakeIn(x, positiveOnly, first, last); });
        return std::pair{first, last};
      });
      lo = std::min(lo, xLo);
      hi = std::max(hi, xHi);
    } else {
      dataset.VisitValues([&](auto, auto y) { TakeIn(y, positiveOnly, lo, hi); });
    }
  }
  if (!(lo <= hi)) return std::nullopt;
  return std::pair{lo, hi};
}

void CWPlot2D::AutoScale(bool xAxis) {
  double& min = xAxis ? xMin : yMin;
  double& max = xAxis ? xMax : yMax;
  const bool log = xAxis ? logX : logY;
  const auto range = DataRange(xAxis, log);
  if (!range) return;
  if (log) {
    // Whole decades around the positive data.
    min = std::pow(10.0, std::floor(std::log10(range->first)));
    max = std::pow(10.0, std::ceil(std::log10(range->second)));
    if (!(max > min)) max = min * 10.0;
    return;
  }
  min = range->first;
  max = range->second;
  RoundAutoLimits(xAxis ? xAxisType : yAxisType, xAxis, min, max);
}

void CWPlot2D::RoundAxisLimits(double& min, double& max, double step) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  if (step > 0.0) {
    std::tie(min, max) = TenStepWindow(min, max, step);
    return;
  }
  static constexpr double kMantissas[] = {1, 2, 3, 4, 5, 6, 8};
  const double spread = std::fabs(max - min);
  // Powers of ten from 1e-6 formed exactly: small ones by division, the rest by multiplication.
  for (int exponent = -6; exponent < 309; ++exponent) {
    const double power = std::pow(10.0, std::abs(exponent));
    for (const double mantissa : kMantissas) {
      const double f = exponent < 0 ? mantissa / power : mantissa * power;
      if (!std::isfinite(10.0 * f)) return;
      if (10.0 * f < spread) continue;
      const auto [bottom, top] = TenStepWindow(min, max, f);
      if (bottom <= min && top >= max) {
        min = bottom;
        max = top;
        return;
      }
    }
  }
}

void CWPlot2D::RoundPhaseAxisLimits(double& min, double& max) {
  if (max <= 180.0 && min >= -180.0 && max - min > 180.0) {
    min = -180.0;
    max = 180.0;
    return;
  }
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  // Outwards to multiples of 180 degrees, so that no data is cut and the range never collapses.
  min = std::floor(min / 180.0) * 180.0;
  max = std::ceil(max / 180.0) * 180.0;
  if (max <= min) max = min + 180.0;
  RoundAxisLimits(min, max, -1.0);
}

std::vector<double> CWPlot2D::Decades(double min, double max) {
  std::vector<double> decades;
  if (!(min > 0.0) || !(max > 0.0) || !std::isfinite(min) || !std::isfinite(max)) return decades;
  const double logMin = std::log10(min);
  double d = std::pow(10.0, std::trunc(logMin + (logMin >= 0.0 ? 0.001 : -0.001)));
  for (int guard = 0; d / min < 0.9 && guard < kMaxDecades; ++guard) d *= 10.0;
  for (int guard = 0; d / max < 1.1 && guard < kMaxDecades; ++guard) {
    decades.push_back(d);
    d *= 10.0;
  }
  return decades;
}

int CWPlot2D::LogGridX(double decade) const {
  const double fraction = (std::log10(decade) - std::log10(xMin)) / (std::log10(xMax) - std::log10(xMin));
  return CWAxisProjection::Saturated(std::round(plotArea.left + fraction * (plotArea.right - plotArea.left - 1)),
                                     plotArea.left);
}

int CWPlot2D::LogGridY(double decade) const {
  const double fraction = (std::log10(decade) - std::log10(yMin)) / (std::log10(yMax) - std::log10(yMin));
  return CWAxisProjection::Saturated(
      std::round((plotArea.bottom - 1) - fraction * (plotArea.bottom - plotArea.top - 1)), plotArea.bottom);
}

void CWPlot2D::PaintGrid(CWDrawSurface& surface) {
  try {
    const CJRect& a = plotArea;
    segments_.clear();
    if (logX) {
      for (const double d : Decades(xMin, xMax)) {
        const int x = LogGridX(d);
        segments_.push_back({{x, a.bottom}, {x, a.top}});
      }
    } else {
      for (int i = 1; i <= numVertGridLines; ++i) {
        const int x = static_cast<int>(a.left + i * static_cast<double>(a.right - a.left) / (numVertGridLines + 1) + 0.5);
        segments_.push_back({{x, a.bottom}, {x, a.top}});
      }
    }
    if (logY) {
      for (const double d : Decades(yMin, yMax)) {
        const int y = LogGridY(d);
        segments_.push_back({{a.left, y}, {a.right, y}});
      }
    } else {
      for (int i = 1; i <= numHorzGridLines; ++i) {
        const int y =
            static_cast<int>(a.bottom - i * static_cast<double>(a.bottom - a.top) / (numHorzGridLines + 1) + 0.5);
        segments_.push_back({{a.left, y}, {a.right, y}});
      }
    }
    surface.DrawSegments(segments_, {CWColors::GetRGBColor(gridColor), 0});
  }
  CJ_RETHROW_WITH("CWPlot2D::PaintGrid")
}

void CWPlot2D::PaintAxesLabels(CWDrawSurface& surface) {
  try {
    const CJRect& a = plotArea;
    const CWColorRef color = CWColors::GetRGBColor(axesLabelColor);
    const CWTextAlign hanging{CWHAlign::Center, CWVAlign::Top};
    const int labelTop = a.bottom + kXLabelGapPx;

    if (logX) {
      segments_.clear();
      for (const double d : Decades(xMin, xMax)) {
        const int x = LogGridX(d);
        segments_.push_back({{x, a.bottom}, {x, a.bottom + kTickMarkPx}});
        const long exponent = std::lround(std::log10(d));
        surface.DrawText({x, labelTop}, "1e" + std::to_string(exponent), textFont, hanging, color);
      }
      surface.DrawSegments(segments_, {color, 0});
    } else {
      // Labels keep clear of the bottom-left notation, which stands beside the first of them.
      const int notationRight = BottomLeftNotationRight(surface);
      const int roomBefore =
          notationRight == 0 ? a.left - drawRect.left : a.left - notationRight - CJAxisScale::kTickLabelGapPx;
      const CJTickLabels ticks = CJAxisScale::FitTickLabels(
          xMin, xMax, xUnitDivisor,
          {a.right - a.left, LabelStep(a.right - a.left, 100, 300, 500), roomBefore, drawRect.right - a.right,
           xAxisType == AXIS_TYPE::PowerAboveAverage ? kPowerAboveAverageDecimals : 0},
          [&](const std::string& text) { return surface.MeasureText(text, textFont).width; });
      // Round values need not fall on the grid: each label has a mark of its own.
      segments_.clear();
      for (const CJTick& tick : ticks.ticks) {
        const int x = static_cast<int>(std::round(a.left + tick.fraction * (a.right - a.left - 1)));
        segments_.push_back({{x, a.bottom}, {x, a.bottom + kTickMarkPx}});
      }
      surface.DrawSegments(segments_, {color, 0});
      for (std::size_t k = 0; k < ticks.ticks.size(); ++k) {
        surface.DrawText({segments_[k].from.x + ticks.offsetsPx[k], labelTop}, ticks.ticks[k].label, textFont,
                         hanging, color);
      }
    }
    if (xAxisTitle) surface.DrawText({(a.left + a.right) / 2, a.bottom + kXTitleGapPx}, *xAxisTitle, textFont, hanging, color);

    const CWFontMetrics metrics = surface.GetFontMetrics(textFont);
    const int baselineShift = metrics.ascent / 2;
    const CWTextAlign rightBaseline{CWHAlign::Right, CWVAlign::Baseline};
    const int labelRight = a.left - kYLabelGapPx;
    int widestYLabel = 0;
    if (logY) {
      for (const double d : Decades(yMin, yMax)) {
        const long exponent = std::lround(std::log10(d));
        const std::string text = exponent < 0 ? "1e" + std::to_string(exponent) : FormatFixed(std::round(d), 0);
        surface.DrawText({labelRight, LogGridY(d) + baselineShift}, text, textFont, rightBaseline, color);
        widestYLabel = std::max(widestYLabel, surface.MeasureText(text, textFont).width);
      }
    } else {
      const int lineHeight = metrics.Height();
      const CJTickLabels ticks = CJAxisScale::FitTickLabels(
          yMin, yMax, yUnitDivisor,
          {a.bottom - a.top, LabelStep(a.bottom - a.top, 80, 130, 230), drawRect.bottom - a.bottom,
           a.top - drawRect.top, 0},
          [lineHeight](const std::string&) { return lineHeight; });
      for (std::size_t k = 0; k < ticks.ticks.size(); ++k) {
        const int y = static_cast<int>(std::round(a.bottom - ticks.ticks[k].fraction * (a.bottom - a.top - 1)));
        surface.DrawText({labelRight, y - ticks.offsetsPx[k] + baselineShift}, ticks.ticks[k].label, textFont,
                         rightBaseline, color);
        widestYLabel = std::max(widestYLabel, surface.MeasureText(ticks.ticks[k].label, textFont).width);
      }
    }
    if (yAxisTitle) {
      // Wide labels push the title towards the drawing's edge rather than under it.
      const int titleHeight = surface.GetFontMetrics(turnedFont).Height();
      const int beside = labelRight - widestYLabel - kYTitleGapPx;
      const int x = std::max(std::min(a.left - kYTitleOffsetPx, beside), drawRect.left + titleHeight);
      surface.DrawText({x, (a.top + a.bottom) / 2}, *yAxisTitle, turnedFont, {CWHAlign::Center, CWVAlign::Bottom},
                       color);
    }
  }
  CJ_RETHROW_WITH("CWPlot2D::PaintAxesLabels")
}
