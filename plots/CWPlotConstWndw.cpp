/*
 * Shows symbols as unconnected points on fixed, equal axes. SetData copies the two parts, so the
 * caller's array is not needed afterwards, and DrawPlot hands these copies to the base window
 * before each redraw. ClearPlot drops them, after which a draw request does nothing until new
 * symbols arrive.
 */
#include "plots/CWPlotConstWndw.h"

#include "core/CJError.h"

namespace {

constexpr double kAxisLimit = 1.5;
constexpr int kSymbolHalfSizePx = 2;

}  // namespace

CWPlotConstWndw::CWPlotConstWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlot2DToolWndw(entry, viewPort) {
  legendOn = false;
  // The line and symbol switches are set before SyncMenuChecks so that the menu marks agree with
  // them.
  lineOn.fill(false);
  symbolOn.fill(true);
  SyncMenuChecks();
  symbolHalfSizePx = kSymbolHalfSizePx;
  xMin = yMin = -kAxisLimit;
  xMax = yMax = kAxisLimit;
  autoScaleX = autoScaleY = false;
}

void CWPlotConstWndw::SetData(const CJCArray& symbols) {
  if (symbols.GetNumPoints() == 0) return;
  try {
    iCopy_.reset();
    qCopy_.reset();
    iCopy_ = symbols.MakeCopyOfReal();
    qCopy_ = symbols.MakeCopyOfImag();
    SetNumDatasets(1);
  }
  CJ_RETHROW_WITH("CWPlotConstWndw::SetData")
}

bool CWPlotConstWndw::LoadCopies() {
  if (!iCopy_ || !qCopy_ || iCopy_->GetNumPoints() == 0 || qCopy_->GetNumPoints() == 0) return false;
  try {
    SetDatasetData(iCopy_->GetData(), qCopy_->GetData(), iCopy_->GetNumPoints(), 1);
  }
  CJ_RETHROW_WITH("CWPlotConstWndw::DrawPlot")
  return true;
}

void CWPlotConstWndw::DrawPlot() {
  if (!LoadCopies()) return;
  try {
    Redraw();
  }
  CJ_RETHROW_WITH("CWPlotConstWndw::DrawPlot")
}

void CWPlotConstWndw::ClearPlot() {
  iCopy_.reset();
  qCopy_.reset();
  try {
    ClearDatasets();
  }
  CJ_RETHROW_WITH("CWPlotConstWndw::ClearPlot")
}

void CWPlotConstWndw::PrepareDrawing() {
  SetDatasetColor(COLOR_YELLOW, 1);
  xAxisType = AXIS_TYPE::I;
  yAxisType = AXIS_TYPE::Q;
  logX = logY = false;
}
