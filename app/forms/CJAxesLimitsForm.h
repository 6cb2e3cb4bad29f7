#pragma once

#include "app/forms/CJFormModel.h"
#include "core/CJAxesLimits.h"

// The form of the two axes-limits dialogs: "Axes Limits" (both axes, CWPlot2DLimitsDlg) and "Y Axis
// Limits" (the vertical axis alone, CWPlot2DVertLimitsDlg). The y axis goes by "Max" and "Min", or by
// "Max" and "/Div" (its step per division). Numbers show as "%.6lf" in the C locale; typing into an
// axis's field checks its "Manual Scale". On Accept an x range counts only when both fields are
// numbers and "Max" is above "Min"; a y field that is no finite number keeps its value. A manual
// scale of a logarithmic y axis (CJAxesLimits::yLogarithmic) needs 0 < "Min" < "Max": otherwise
// Accept is refused (a CJFormRefusal, shown as information) and the dialog stays open.
class CJAxesLimitsForm : public CJFormModel {
 public:
  enum : int {
    kAccept = 1007,
    kYScale = 1009,  // "Auto Scale", "Manual Scale" of the y axis
    kXScale = 1011,  // "Auto Scale", "Manual Scale" of the x axis
    kXMax = 1013,
    kXMin = 1014,
    kYMax = 1015,
    kYMin = 1016,
    kXTitle = 1017,
    kYPerDiv = 1018,
    kYTitle = 1019,
  };
  enum class YMode { MaxMin, MaxPerDiv };
  static constexpr const char* kLogMinRefusal =
      "The field \"Min\" takes a value above 0 on a logarithmic axis.\nPlease re-enter the values, or press Cancel.";

  CJAxesLimitsForm(const CJAxesLimits& limits, bool withX, YMode mode);

  [[nodiscard]] bool HasX() const { return withX_; }
  // The edit of the second y value that the mode shows.
  [[nodiscard]] int YSecondId() const { return mode_ == YMode::MaxMin ? kYMin : kYPerDiv; }
  // The values after Accept (the opening values before).
  [[nodiscard]] const CJAxesLimits& Result() const { return limits_; }

 protected:
  void Load() override;
  void Apply() override;
  void ControlChanged(int id) override;

 private:
  CJAxesLimits limits_;
  const bool withX_;
  const YMode mode_;
};
