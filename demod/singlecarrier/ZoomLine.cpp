#include "demod/singlecarrier/ZoomLine.h"

#include "core/CJArrayMath.h"
#include "dsp/CJCZT.h"

namespace {

// Position of the vertex of the parabola through (-1, before), (0, peak), (1, after), in steps
// from the peak; 0 where the three do not bend down.
double ParabolaVertex(float before, float peak, float after) {
  const double bend = static_cast<double>(before) - 2.0 * peak + after;
  if (!(bend < 0.0)) return 0.0;
  return 0.5 * (static_cast<double>(before) - after) / bend;
}

}  // namespace

ZoomLine FindZoomLine(CJCZT& zoom, const CJComplex* values, int numPoints, double timeStepSec,
                      double startHz, double stepHz, int numOutputs) {
  zoom.SetTimeParameters(0.0, timeStepSec, numPoints);
  zoom.SetFreqParameters(startHz, stepHz, numOutputs);
  zoom.Initialize(CJCZT::Type::TimeToFreq);
  zoom.Compute(values);
  const CJComplex* const outputs = zoom.GetOutputData();
  int k = 0;
  CJArrayMath::FindMaxMag(outputs, numOutputs, &k);
  ZoomLine line{startHz + k * stepHz, outputs[k]};
  if (k == 0 || k == numOutputs - 1) return line;
  const double vertex =
      ParabolaVertex(outputs[k - 1].Mag(), outputs[k].Mag(), outputs[k + 1].Mag());
  if (vertex == 0.0) return line;
  line.frequencyHz += vertex * stepHz;
  zoom.SetFreqParameters(line.frequencyHz, stepHz, 1);
  zoom.Initialize(CJCZT::Type::TimeToFreq);
  zoom.Compute(values);
  line.value = zoom.GetOutputData()[0];
  return line;
}
