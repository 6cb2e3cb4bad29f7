/*
 * Normalises a run of frequency values in place so that its outermost levels lie at -1 and +1, and
 * writes the nearest level of each value to a second span. Each shift and scale applied on the way
 * is folded into the returned fit, so an input value equals offsetHz + deviationHz times its
 * normalised value, apart from rounding.
 */
#include "demod/singlecarrier/FskLevelFit.h"

#include <cmath>
#include <cstddef>

#include "core/CJError.h"

namespace {

// A value on a threshold goes to the level above it.
float Slice4(float x) {
  // Thresholds lie midway between the levels -1, -1/3, 1/3 and 1, so 0.5 is decided as 1/3. No
  // level is 0, which lets DemodMultiLevel divide by the decision.
  if (x < -0.666667F) return -1.0F;
  if (x < 0.0F) return -0.333333F;
  if (x < 0.666667F) return 0.333333F;
  return 1.0F;
}

// Levels are odd multiples of 1/7 and thresholds even ones: 0.3 lies between 2/7 and 4/7 and
// becomes 3/7.
float Slice8(float x) {
  if (x < -0.857143F) return -1.0F;
  if (x < -0.571429F) return -0.714286F;
  if (x < -0.285714F) return -0.428571F;
  if (x < 0.0F) return -0.142857F;
  if (x < 0.285714F) return 0.142857F;
  if (x < 0.571429F) return 0.428571F;
  if (x < 0.857143F) return 0.714286F;
  return 1.0F;
}

double Mean(std::span<const float> v) {
  double sum = 0.0;
  for (const float x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

void Add(std::span<float> v, double value) {
  for (float& x : v) x = static_cast<float>(x + value);
}

void Scale(std::span<float> v, double factor) {
  for (float& x : v) x = static_cast<float>(x * factor);
}

double MeanAbs(std::span<const float> v) {
  double sum = 0.0;
  for (const float x : v) sum += std::abs(x);
  return sum / static_cast<double>(v.size());
}

// d = slice(v); returns the RMS of v - d.
template <typename Slicer>
double Decide(std::span<const float> v, std::span<float> d, Slicer slice) {
  double sum = 0.0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    d[k] = slice(v[k]);
    const double e = static_cast<double>(v[k]) - d[k];
    sum += e * e;
  }
  return std::sqrt(sum / static_cast<double>(v.size()));
}

void CheckRun(std::span<float> values, std::span<float> decisions) {
  // A null span passes when it is empty; a decision span that is too short gets the same error as
  // a null pointer.
  if ((values.data() == nullptr && !values.empty()) || decisions.size() < values.size()) {
    throw CJError("Null pointer to input data.");
  }
}

// Four or eight levels: equalise the mean magnitude to that of equally likely levels, then remove
// the residual offset and gain measured against the decisions.
template <typename Slicer>
FskLevelFit DemodMultiLevel(std::span<float> v, std::span<float> d, double meanMagnitude,
                            Slicer slice) {
  FskLevelFit fit;
  if (v.empty()) return fit;
  const double mu = Mean(v);
  Add(v, -mu);
  fit.offsetHz = mu;
  const double spread = MeanAbs(v);
  // With no spread the gain below would divide by zero. The zeros are still decided, as the lowest
  // positive level, while deviation and error stay 0.
  if (spread == 0.0) {
    Decide(v, d, slice);
    return fit;
  }
  const double g = meanMagnitude / spread;
  Scale(v, g);
  // Unequal numbers of each level pull the plain mean off centre; averaging the distance to the
  // decided level removes that bias, provided the decisions are mostly right.
  double u = 0.0;
  for (const float x : v) u += static_cast<double>(x) - slice(x);
  u /= static_cast<double>(v.size());
  Add(v, -u);
  double w = 0.0;
  for (const float x : v) w += static_cast<double>(x) / slice(x);
  w /= static_cast<double>(v.size());
  if (w != 0.0) Scale(v, 1.0 / w);
  // Undoes the steps in terms of the input: u was measured after scaling by g, so it is divided by
  // g to return to Hz.
  fit.offsetHz = mu + u / g;
  fit.deviationHz = (w != 0.0 ? w : 1.0) / g;
  // Slices afresh, since the corrections can carry a value across a threshold.
  fit.errorHz = Decide(v, d, slice) * fit.deviationHz;
  return fit;
}

}  // namespace

FskLevelFit FitTwoLevels(std::span<float> v, std::span<float> d) {
  CheckRun(v, d);
  FskLevelFit fit;
  if (v.empty()) return fit;
  const double mu = Mean(v);
  Add(v, -mu);
  // The midpoint of the two level means, so that unequal numbers of each level bias nothing.
  double upper = 0.0;
  double lower = 0.0;
  int numUpper = 0;
  for (const float x : v) {
    if (x > 0.0F) {
      upper += x;
      ++numUpper;
    } else {
      lower += x;
    }
  }
  const int numLower = static_cast<int>(v.size()) - numUpper;
  // Three values at 100 and one at -100 have mean 50 and become 50 and -150; their midpoint is
  // -50, so the offset comes out as 0. A side without values counts as 0.
  const double c =
      0.5 * ((numUpper > 0 ? upper / numUpper : 0.0) + (numLower > 0 ? lower / numLower : 0.0));
  Add(v, -c);
  fit.offsetHz = mu + c;
  fit.deviationHz = MeanAbs(v);
  // A constant run has zero deviation and is left unscaled; its values are then decided as -1 with
  // error 0.
  if (fit.deviationHz > 0.0) Scale(v, 1.0 / fit.deviationHz);
  fit.errorHz = Decide(v, d, [](float x) { return x > 0.0F ? 1.0F : -1.0F; }) * fit.deviationHz;
  return fit;
}

FskLevelFit FitFourLevels(std::span<float> v, std::span<float> d) {
  CheckRun(v, d);
  // Mean magnitude of equally likely levels: (1 + 1/3) / 2 = 2/3. Levels at 1000 and 3000 Hz
  // either side average 2000, giving a gain of 1/3000.
  return DemodMultiLevel(v, d, 0.6666666666666666, Slice4);
}

FskLevelFit FitEightLevels(std::span<float> v, std::span<float> d) {
  CheckRun(v, d);
  // Likewise (1 + 3 + 5 + 7) / 7 / 4 = 4/7.
  return DemodMultiLevel(v, d, 0.5714285714285714, Slice8);
}
