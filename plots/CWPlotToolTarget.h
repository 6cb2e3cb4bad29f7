#pragma once

#include "plots/CWDrawSurface.h"

// A window core whose image the mouse tools work on (the x-y plots, the spectrogram): its widget
// forwards the left button's presses, moves while pressed and releases, in image coordinates.
class CWPlotToolTarget {
 public:
  virtual ~CWPlotToolTarget() = default;
  virtual void OnMouseDown(CWPoint point) = 0;
  virtual void OnMouseMove(CWPoint point) = 0;
  virtual void OnMouseUp(CWPoint point) = 0;
};
