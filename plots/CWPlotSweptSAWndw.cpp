/*
 * Turns a trace of powers in watts into a dBm curve and moves a marker along its points. SetData
 * converts the powers once and keeps them beside the trace; DrawPlot later hands both arrays to
 * the base plot, so data and sweep limits must be set before a drawing shows them. The marker code
 * reads the same two arrays, and a null trace_ makes both drawing and marker stepping do nothing.
 */
#include "plots/CWPlotSweptSAWndw.h"

#include <array>
#include <cstdio>
#include <utility>

#include "core/CJArrayMath.h"
#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/ReportError.h"

namespace {

constexpr double kSweptStartAxisHz = 500000000.0;
constexpr double kSweptStopAxisHz = 1.5e9;
constexpr double kSweptBottomdBm = -100.0;
constexpr double kSweptTopdBm = 0.0;

}  // namespace

CWPlotSweptSAWndw::CWPlotSweptSAWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlot2DToolWndw(entry, viewPort) {
  autoScaleX = autoScaleY = false;
  xMin = kSweptStartAxisHz;
  xMax = kSweptStopAxisHz;
  yMin = kSweptBottomdBm;
  yMax = kSweptTopdBm;
  xAxisType = AXIS_TYPE::Frequency;
  yAxisType = AXIS_TYPE::MagnitudedBm;
}

void CWPlotSweptSAWndw::SetData(CJSnapshot<CJFAndDArray> trace) {
  if (!trace) return;
  // Dropped before the conversion starts: if that throws, powersdBm_ may be half written, and the
  // null trace_ keeps DrawPlot and MarkerPoints from using it.
  trace_.reset();
  try {
    const CJFArray* watts = trace->GetValues();
    const int n = watts != nullptr ? watts->GetNumPoints() : 0;
    if (n > 0) {
      CJArrayMath::WattsTodBm(watts->GetData(), powersdBm_.SetSizeForOverwrite(n), work1_.SetSizeForOverwrite(n),
                              work2_.SetSizeForOverwrite(n), n);
    } else {
      powersdBm_.Clear();
    }
    // Stored last, so a non-null trace_ means that powersdBm_ belongs to it.
    trace_ = std::move(trace);
  }
  CJ_RETHROW_WITH("CWPlotSweptSAWndw::SetData")
}

// The unit is chosen before rounding, so 999960 Hz still counts as kHz and reads "RBW|1000.0|kHz".
std::string CWPlotSweptSAWndw::RBWNotation(double resolutionBWHz) {
  std::array<char, 64> text{};
  if (resolutionBWHz >= 1e9) {
    std::snprintf(text.data(), text.size(), "RBW|%.1lf|GHz", resolutionBWHz / 1e9);
  } else if (resolutionBWHz >= 1e6) {
    std::snprintf(text.data(), text.size(), "RBW|%.1lf|MHz", resolutionBWHz / 1e6);
  } else if (resolutionBWHz >= 1e3) {
    std::snprintf(text.data(), text.size(), "RBW|%.1lf|kHz", resolutionBWHz / 1e3);
  } else {
    std::snprintf(text.data(), text.size(), "RBW|%.0lf|Hz", resolutionBWHz);
  }
  return text.data();
}

void CWPlotSweptSAWndw::DrawPlot() {
  try {
    const CJDArray* axis = trace_ ? trace_->GetAxis() : nullptr;
    const int n = powersdBm_.GetNumPoints();
    if (axis == nullptr || n == 0 || axis->GetNumPoints() != n) return;
    // Written as a negated condition so that a NaN start or stop frequency is rejected too.
    if (!(startFreqHz_ > 0.0 && startFreqHz_ <= stopFreqHz_)) return;
    SetNumDatasets(1);
    SetDatasetData(axis->GetData(), powersdBm_.GetData(), n, 1);
    xAxisType = AXIS_TYPE::Frequency;
    yAxisType = AXIS_TYPE::MagnitudedBm;
    logX = logY = false;
    autoScaleX = false;
    xMin = startFreqHz_;
    xMax = stopFreqHz_;
    topLeftNotationOn = true;
    SetTopLeftNotation(RBWNotation(trace_->GetResolutionBW()));
    Redraw();
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlotSweptSAWndw::DrawPlot");
  }
}

// ---- Marker -----------------------------------------------------------------------------------------

int CWPlotSweptSAWndw::MarkerPoints() const {
  const CJDArray* axis = trace_ ? trace_->GetAxis() : nullptr;
  if (axis == nullptr || axis->GetNumPoints() == 0) return 0;
  return powersdBm_.GetNumPoints();
}

bool CWPlotSweptSAWndw::PlaceMarker(int index) {
  // MarkerPoints is 0 without a trace, so every index fails there before trace_ is dereferenced;
  // keep this order.
  if (index < 0 || index >= MarkerPoints() || index >= trace_->GetAxis()->GetNumPoints()) {
    markerOn = false;
    return false;
  }
  markerX = trace_->GetAxis()->GetData()[index];
  markerY = powersdBm_.GetData()[index];
  markerComplex = false;
  return true;
}

void CWPlotSweptSAWndw::SnapMarkerToData() {
  if (!markerOn || MarkerPoints() == 0) return;
  // Placing it again also takes markerY from the current powers, not just the frequency.
  PlaceMarker(trace_->GetAxis()->GetNearestIndex(markerX));
}

bool CWPlotSweptSAWndw::OnKeyDown(CWPlotKey key) {
  if (!markerOn) return false;
  if (key == CWPlotKey::Other || MarkerPoints() == 0) return true;
  // Steps count from the nearest point, as markerX may lie between points after a new trace. At
  // index 0 the left arrow gives -1, which PlaceMarker answers by switching the marker off.
  const int nearest = trace_->GetAxis()->GetNearestIndex(markerX);
  // Off past either end, the marker leaves the picture as it is.
  if (PlaceMarker(key == CWPlotKey::LeftArrow ? nearest - 1 : nearest + 1)) {
    Redraw();
  } else {
    PublishToolState();
  }
  return true;
}
