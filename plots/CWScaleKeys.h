#pragma once

#include <optional>

#include "plots/CWPlot2D.h"

// The saved scale of one axis of an x-y window: "<prefix>Xscale ..." or "<prefix>Yscale ...". Taken
// from the plot for a save; after a recall each value is there only when its key was, and the limits
// count only as a pair.
struct CWScaleKeys {
  std::optional<double> min;
  std::optional<double> max;
  std::optional<bool> automatic;

  [[nodiscard]] static CWScaleKeys OfX(const CWPlot2D& plot) { return {plot.xMin, plot.xMax, plot.autoScaleX}; }
  [[nodiscard]] static CWScaleKeys OfY(const CWPlot2D& plot) { return {plot.yMin, plot.yMax, plot.autoScaleY}; }

  template <typename Visit>
  void VisitX(Visit& visit) {
    visit("Xscale min value", min);
    visit("Xscale max value", max);
    visit("Xscale auto", automatic);
  }
  template <typename Visit>
  void VisitY(Visit& visit) {
    visit("Yscale min value", min);
    visit("Yscale max value", max);
    visit("Yscale auto", automatic);
  }

  void ApplyX(CWPlot2D& plot) const {
    if (min && max) {
      plot.xMin = *min;
      plot.xMax = *max;
    }
    if (automatic) plot.autoScaleX = *automatic;
  }
  // A logarithmic axis takes only limits with 0 < minimum < maximum.
  void ApplyY(CWPlot2D& plot) const {
    if (min && max && (!plot.logY || (*min > 0.0 && *min < *max))) {
      plot.yMin = *min;
      plot.yMax = *max;
    }
    if (automatic) plot.autoScaleY = *automatic;
  }
};
