#include "demod/singlecarrier/ZoomLine.h"

#include <vector>

#include "core/CJArrayMath.h"
#include "dsp/CJZoomDFT.h"

namespace {

// Position of the vertex of the parabola through (-1, before), (0, peak), (1, after), in steps
// from the peak; 0 where the three do not bend down.
double ParabolaVertex(float before, float peak, float after) {
  const double bend = static_cast<double>(before) - 2.0 * peak + after;
  if (!(bend < 0.0)) return 0.0;
  return 0.5 * (static_cast<double>(before) - after) / bend;
}

// The strongest output of the zoom's grid, moved to the parabola's vertex (see FindZoomLine).
ZoomLine PeakOfGrid(CJZoomDFT& zoom, double startHz, double stepHz, int numOutputs) {
  const std::vector<CJComplex>& outputs = zoom.EvaluateGrid(startHz, stepHz, numOutputs);
  int k = 0;
  CJArrayMath::FindMaxMag(outputs.data(), numOutputs, &k);
  ZoomLine line{startHz + k * stepHz, outputs[k]};
  if (k == 0 || k == numOutputs - 1) return line;
  const double vertex =
      ParabolaVertex(outputs[k - 1].Mag(), outputs[k].Mag(), outputs[k + 1].Mag());
  if (vertex == 0.0) return line;
  line.frequencyHz += vertex * stepHz;
  line.value = zoom.Evaluate(line.frequencyHz);
  return line;
}

template <typename T>
ZoomLine FindZoomLineOf(CJZoomDFT& zoom, const T* values, int numPoints, double timeStepSec,
                        double startHz, double stepHz, int numOutputs) {
  const double halfSpanHz = 0.5 * (numOutputs - 1) * stepHz;
  zoom.Prepare(values, numPoints, timeStepSec, startHz + halfSpanHz, halfSpanHz);
  return PeakOfGrid(zoom, startHz, stepHz, numOutputs);
}

}  // namespace

ZoomLine FindZoomLine(CJZoomDFT& zoom, const CJComplex* values, int numPoints, double timeStepSec,
                      double startHz, double stepHz, int numOutputs) {
  return FindZoomLineOf(zoom, values, numPoints, timeStepSec, startHz, stepHz, numOutputs);
}

ZoomLine FindZoomLine(CJZoomDFT& zoom, const float* values, int numPoints, double timeStepSec,
                      double startHz, double stepHz, int numOutputs) {
  return FindZoomLineOf(zoom, values, numPoints, timeStepSec, startHz, stepHz, numOutputs);
}
