#pragma once

#include <cmath>
#include <span>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "dsp/DSPMath.h"

// Normalisation steps that the PSK/QAM slicer and the DVB slicer share.

// Gives the sliced symbols and their decisions the symbol rate of the input (its rate over the
// oversample) and time origin 0, and makes the scaled input a copy of the input times the gain.
void DescribeSlicerOutputs(const CJCArrayTD& input, int oversample, float gain,
                           CJCArrayTD& symbols, CJCArrayTD& ideal, CJCArrayTD& scaledInput);

// Multiplies every symbol by factor.
void ScaleSymbols(std::span<CJComplex> s, float factor);

// Brings the mean radius of the symbols beyond thresholdRadius (strictly) to 1, twice, since the
// first scaling moves symbols across the threshold; a pass without such symbols changes nothing.
// Returns the product of the factors applied.
float NormalizeOuterRing(std::span<CJComplex> s, float thresholdRadius);

// 16-QAM: scales to mean magnitude 1, then so that the mean spread of |I|, |Q| about their means is
// sqrt(2) x 0.33385, half the level spacing times sqrt(2) for a clean constellation, whatever the
// noise does to the mean magnitude. Returns the total factor; 0 for an all-zero block, which stays
// as it is. A block without spread (all points share one |I| and |Q|) keeps the first scaling.
float Normalize16QAM(std::span<CJComplex> s);

// The 30-degree ambiguity of 16-APSK, whose outer ring looks the same turned by 30 degrees while
// its inner ring does not (and of the DVB 32- and 64-APSK, whose 12-point ring does): for each turn
// of -30, 0, +30 degrees (in this order) the metric is |mean of (turned angle - decided angle)|
// over all symbols, the turned angle taken back into -180 .. 180 where the decisions expect it and
// each difference into -180 .. 180, since a point at 180 degrees is also the one decided for angles
// just above -180; the first smallest metric wins. decidedAngleDeg(angle, magnitude) gives the
// angle of the ideal point of a symbol. Turns s by the winner and returns it.
template <typename DecidedAngle>
double ResolveApskTurn(std::span<CJComplex> s, DecidedAngle&& decidedAngleDeg) {
  double bestTurnDeg = 0.0;
  double bestMetric = 0.0;
  for (const double turnDeg : {-30.0, 0.0, 30.0}) {
    double errorSum = 0.0;
    for (const CJComplex& v : s) {
      double angleDeg = SymbolAngleDeg(v) + turnDeg;
      if (angleDeg > 180.0) {
        angleDeg -= 360.0;
      } else if (angleDeg < -180.0) {
        angleDeg += 360.0;
      }
      errorSum += std::remainder(angleDeg - decidedAngleDeg(angleDeg, v.Mag()), 360.0);
    }
    const double metric = std::fabs(errorSum / static_cast<double>(s.size()));
    if (turnDeg == -30.0 || metric < bestMetric) {
      bestMetric = metric;
      bestTurnDeg = turnDeg;
    }
  }
  CJArrayMath::ArrayScalarMult(s.data(), UnitPhasor(bestTurnDeg / kDegPerRad),
                               static_cast<int>(s.size()));
  return bestTurnDeg;
}
