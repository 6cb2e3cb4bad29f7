#pragma once

#include "core/CJComplex.h"

class CJZoomDFT;

// A spectral line located by a zoom into a narrow band.
struct ZoomLine {
  double frequencyHz = 0.0;  // of the line
  CJComplex value;           // the zoom's output at that frequency
};

// Zooms numOutputs frequencies startHz + k stepHz over numPoints values taken every timeStepSec
// from time 0 and takes the strongest output (the first of equals). A grid step leaves the line up
// to half a step off, which over a long block turns into a phase or timing ramp that a dense
// constellation cannot afford; so a peak inside the grid moves to the vertex of the parabola
// through the magnitudes of its neighbours and itself, and the value is measured again there. The
// zoom keeps its working memory.
ZoomLine FindZoomLine(CJZoomDFT& zoom, const CJComplex* values, int numPoints, double timeStepSec,
                      double startHz, double stepHz, int numOutputs);
ZoomLine FindZoomLine(CJZoomDFT& zoom, const float* values, int numPoints, double timeStepSec,
                      double startHz, double stepHz, int numOutputs);
