#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an axis shows; chooses its title, unit ladder, automatic limits and read-out format. The
// codes are those the windows and their settings use.
enum class AXIS_TYPE : std::int32_t {
  Time = 0,
  GroupDelay = 1,
  Frequency = 2,
  RelativeFrequency = 3,
  Length = 4,
  Range = 5,
  Angle = 6,
  I = 7,
  Q = 8,
  Real = 9,
  Imaginary = 10,
  Amplitude = 11,
  Magnitude = 12,
  MagnitudedB = 13,
  MagnitudedBm = 14,
  Phase = 15,
  PhaseAlt = 16,  // a second phase code with the same title
  Subcarrier = 17,
  EVMPercent = 18,
  PercentTime = 19,
  PowerAboveAverage = 20,
};

// A title or read-out label and the unit divisor that data values are divided by to be shown in it.
struct CJAxisLabel {
  std::string text;
  double divisor = 1.0;
};

// A horizontal axis whose ticks are to be labelled: its length, the finest step its length allows and
// the room beyond its ends that labels may take (up to the edge of the drawing).
struct CJTickAxis {
  int lengthPx = 0;
  int firstStep = 1;  // tenths of the axis
  int roomBeforePx = 0;
  int roomAfterPx = 0;
};

// The labelled ticks of a horizontal axis: every step tenths of it (1, 2, 5 or 10), one label each,
// drawn offsetPx from its tick (end labels move inwards to stay within the room at the axis' ends).
struct CJTickLabels {
  int step = 10;
  std::vector<std::string> labels;
  std::vector<int> offsetsPx;
};

// Axis titles, read-out labels and label decimals; no state. Errors carry "CJAxisScale::<Function>".
class CJAxisScale {
 public:
  CJAxisScale() = delete;

  // The axis title for limits a and b: the largest unit that both magnitudes stay below ("Time
  // (nsec)" with divisor 1e-9 for limits below 1e-6). "Invalid axis type." outside 0 to 20.
  [[nodiscard]] static CJAxisLabel MakeAxisLabel(AXIS_TYPE type, double a, double b);
  // The read-out label for one value (short unit names for length and range). "Invalid axis type."
  // for relative frequency and outside 0 to 20.
  [[nodiscard]] static CJAxisLabel MakeLabel(AXIS_TYPE type, double value);
  // The text up to its first "(": "Magnitude (dBm)" gives "Magnitude ". "Error copying string." for
  // a text of 64 characters or more.
  [[nodiscard]] static std::string StripUnitsFromText(std::string_view text);
  // Decimals (0 to 6) that show count evenly spaced values from first to last; 1 for count <= 0.
  [[nodiscard]] static int GetNumDecimals(double first, double last, int count);
  // The values of the ticks every step tenths of the way from first to last (step 1, 2, 5 or 10), in
  // the unit of divisor.
  [[nodiscard]] static std::vector<double> TickValues(double first, double last, double divisor, int step);
  // The tick labels of these values ("%.*f"), with decimals decimals or as many more (at most 12) as
  // make each label differ from its neighbours' where their values differ: a narrow span far from 0
  // (100 kHz at 2.4 GHz, shown in GHz) needs more decimals than the span alone asks for.
  [[nodiscard]] static std::vector<std::string> MakeTickLabels(std::span<const double> values, int decimals);
  // The tick labels of a horizontal axis from first to last (in the unit of divisor) at the finest
  // step, from the axis' first step on, whose labels, centred on their ticks and kept within the room
  // at the ends, leave kTickLabelGapPx between neighbours: a narrow span far from 0 needs long labels
  // to tell its ticks apart, and so gets fewer ticks; step 10 when no finer one fits. decimalsOf gives
  // the decimals for a number of ticks (MakeTickLabels adds any that tell neighbours apart); widthOf
  // measures a label in pixels.
  [[nodiscard]] static CJTickLabels FitTickLabels(double first, double last, double divisor, const CJTickAxis& axis,
                                                  const std::function<int(int count)>& decimalsOf,
                                                  const std::function<int(const std::string&)>& widthOf);

  // Pixels left free at least between two neighbouring labels of a horizontal axis.
  static constexpr int kTickLabelGapPx = 8;
};
