#include "dsp/RateChangeStretch.h"

#include <cmath>

double SamplesWithinOutput(double inputRateHz, double outputRateHz, int maxOutputPoints, bool resampled) {
  return std::floor(maxOutputPoints * inputRateHz / outputRateHz) - (resampled ? 1.0 : 0.0);
}
