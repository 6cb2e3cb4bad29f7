#pragma once

#include <string>

#include "core/CJFAndDArray.h"
#include "core/CJFArray.h"
#include "core/CJSnapshot.h"
#include "plots/CWPlot2DToolWndw.h"

// The "Input Swept Spectrum" window: the stepped spectrum analyser's trace, one point per measured
// frequency, in dBm on a frequency axis fixed from the sweep's start to its stop frequency, with the
// resolution bandwidth top left. Its marker steps from point to point and goes off past either end;
// a new trace leaves it where it was.
class CWPlotSweptSAWndw : public CWPlot2DToolWndw {
 public:
  CWPlotSweptSAWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // The sweep's limits, stored for the next drawing.
  void SetStartFreq(double startHz) { startFreqHz_ = startHz; }
  void SetStopFreq(double stopHz) { stopFreqHz_ = stopHz; }
  [[nodiscard]] double GetStartFreq() const { return startFreqHz_; }
  [[nodiscard]] double GetStopFreq() const { return stopFreqHz_; }

  // Keeps the trace (powers in W per frequency, the sweep's resolution bandwidth) and its powers in
  // dBm (10 log10(P) + 30); a null trace is ignored. Does not draw. A failure leaves no trace and
  // is thrown with "CWPlotSweptSAWndw::SetData".
  void SetData(CJSnapshot<CJFAndDArray> trace);
  // Draws the trace between the start and stop frequency; nothing unless the trace has as many
  // powers as frequencies, at least one, and 0 < start <= stop. Failures are reported.
  void DrawPlot();
  // "RBW|<value>|<unit>": GHz, MHz or kHz with one decimal from 1e9, 1e6 and 1e3 Hz, below that Hz
  // without decimals.
  [[nodiscard]] static std::string RBWNotation(double resolutionBWHz);

  void OnDrawMessage() override { DrawPlot(); }
  // Left and right move the marker one point; past either end it goes off without a redraw.
  bool OnKeyDown(CWPlotKey key) override;

 protected:
  [[nodiscard]] bool HasMarker() const override { return true; }
  // Moves the marker onto the point of the nearest frequency.
  void SnapMarkerToData() override;

 private:
  // Points of the trace that the marker can stand on; 0 without a trace.
  [[nodiscard]] int MarkerPoints() const;
  // Places the marker on point index, or switches it off outside the points; false when off.
  bool PlaceMarker(int index);

  double startFreqHz_ = 0.0;
  double stopFreqHz_ = 0.0;
  CJSnapshot<CJFAndDArray> trace_;
  CJFArray powersdBm_;
  CJFArray work1_;
  CJFArray work2_;
};
