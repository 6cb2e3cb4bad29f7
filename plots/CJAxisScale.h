#pragma once

#include <cstdint>
#include <functional>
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

// One labelled tick: its value in the unit of the axis' divisor, where it stands as a fraction of the
// way from the axis' first limit to its last, and its label, which is the value to the digits printed.
struct CJTick {
  double value = 0.0;
  double fraction = 0.0;
  std::string label;
};

// An axis whose ticks are to be labelled: its length, the densest labelling its size allows (a label
// at most every firstStep tenths of it), the room beyond its ends that labels may take (up to the edge
// of the drawing, or of what stands there) and the fewest decimals of a label. Along a vertical axis
// "before" is below its bottom end.
struct CJTickAxis {
  int lengthPx = 0;
  int firstStep = 1;  // tenths of the axis
  int roomBeforePx = 0;
  int roomAfterPx = 0;
  int minDecimals = 0;
};

// The labelled ticks of an axis and where their labels go: each drawn offsetPx from its tick along the
// axis (a label at an end moves inwards to stay within the room there).
struct CJTickLabels {
  std::vector<CJTick> ticks;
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
  // The smallest step of 1, 2 or 5 times a power of ten that is at least atLeast, and never below
  // the finest step a label shows (kMostTickLabelDecimals decimals).
  [[nodiscard]] static double NiceStep(double atLeast);
  // The ticks at the multiples of step (a step of NiceStep) from first to last, in the unit of divisor:
  // each label prints its value exactly, with the decimals of the step (at least minDecimals). Labels
  // at round values read as what they mark: a tick at a tenth of an arbitrary span would need as many
  // digits as the span's ends to be labelled exactly.
  [[nodiscard]] static std::vector<CJTick> TicksAt(double first, double last, double divisor, double step,
                                                   int minDecimals = 0);
  // The labelled ticks of an axis from first to last (in the unit of divisor) at the finest nice step,
  // from a tenth of the axis times its first step on, whose labels, centred on their ticks and kept
  // within the room at the ends, leave kTickLabelGapPx between neighbours: a narrow span far from 0
  // needs long labels, and so gets fewer ticks. lengthOf measures a label along the axis in pixels. A
  // span of zero width gets one tick at its value; limits that are not finite get none.
  [[nodiscard]] static CJTickLabels FitTickLabels(double first, double last, double divisor, const CJTickAxis& axis,
                                                  const std::function<int(const std::string&)>& lengthOf);

  // Pixels left free at least between two neighbouring labels of a horizontal axis.
  static constexpr int kTickLabelGapPx = 8;
  // Twelve decimals tell a millihertz apart in GHz, and stay within a double's 15 significant digits
  // for values below 1000 of the unit shown.
  static constexpr int kMostTickLabelDecimals = 12;
};
