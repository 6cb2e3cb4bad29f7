#pragma once

#include <memory>

#include "core/CJCArray.h"
#include "core/CJFArray.h"
#include "plots/CWPlot2DToolWndw.h"

// The "Constellation" window: the symbols of the current block as points of Q against I, one
// dataset of crosses on fixed -1.5 ... 1.5 axes that only the user's zoom, limits or unlocking change.
class CWPlotConstWndw : public CWPlot2DToolWndw {
 public:
  CWPlotConstWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // Keeps float copies of the symbols' real and imaginary parts; no symbols keep the last ones.
  void SetData(const CJCArray& symbols);
  // Draws the copies; nothing without them.
  void DrawPlot();
  // Forgets the copies and draws the empty plot.
  void ClearPlot();

  void OnDrawMessage() override { DrawPlot(); }
  void OnClearMessage() override { ClearPlot(); }

 protected:
  // The constellation's own colour and axes hold under either scheme.
  void PrepareDrawing() override;
  // Hands the copies to the plot; false without them.
  virtual bool LoadCopies();

 private:
  std::unique_ptr<CJFArray> iCopy_;
  std::unique_ptr<CJFArray> qCopy_;
};
