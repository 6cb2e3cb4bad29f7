#pragma once

#include <string>

// The limits of an x-y plot's axes as the axes-limits dialogs show and return them, in axis units
// (data values divided by the axis's unit divisor). The second y value is the minimum when the y axis
// is given by maximum and minimum, the height of one of its ten divisions when it is given by maximum
// and step. Dialogs of the vertical axis alone leave the x values as they are.
struct CJAxesLimits {
  double xMin = 0.0;
  double xMax = 0.0;
  bool xAuto = false;
  std::string xTitle;
  double yMax = 0.0;
  double ySecond = 0.0;
  bool yAuto = false;
  std::string yTitle;
  // The y axis is logarithmic: a manual scale needs 0 < minimum < maximum, which the dialog asks for.
  bool yLogarithmic = false;
};
