#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

// The magnitude response of a symmetric odd-length FIR table, for mask tests of the built-in
// tables. Frequencies are in cycles per sample (fractions of the rate the table runs at).

// |H(f)|: the centre tap plus the cosine series of the right half, evaluated by Clenshaw's
// recurrence in double precision.
inline double FilterMagnitude(std::span<const float> taps, double f) {
  const int centre = static_cast<int>(taps.size()) / 2;
  const double c = std::cos(2.0 * std::numbers::pi * f);
  double b1 = 0.0;
  double b2 = 0.0;
  for (int k = centre; k >= 1; --k) {
    const double b0 = 2.0 * taps[centre + k] + 2.0 * c * b1 - b2;
    b2 = b1;
    b1 = b0;
  }
  return std::abs(taps[centre] + c * b1 - b2);
}

inline double MagnitudeDb(double magnitude) { return 20.0 * std::log10(magnitude); }

// A grid fine enough to land within a small fraction of a ripple lobe of any peak.
inline double ResponseGridStep(std::span<const float> taps) {
  return 1.0 / (64.0 * static_cast<double>(taps.size()));
}

// The largest |gain| in dB from 0 to passEdge.
inline double WorstPassbandDeviationDb(std::span<const float> taps, double passEdge) {
  double worst = 0.0;
  for (double f = 0.0; f <= passEdge; f += ResponseGridStep(taps))
    worst = std::max(worst, std::abs(MagnitudeDb(FilterMagnitude(taps, f))));
  return std::max(worst, std::abs(MagnitudeDb(FilterMagnitude(taps, passEdge))));
}

// The least attenuation in dB from stopEdge to half the rate.
inline double LeastStopbandAttenuationDb(std::span<const float> taps, double stopEdge) {
  double worst = 0.0;
  for (double f = stopEdge; f <= 0.5; f += ResponseGridStep(taps))
    worst = std::max(worst, FilterMagnitude(taps, f));
  return -MagnitudeDb(std::max(worst, FilterMagnitude(taps, 0.5)));
}

// The frequency between low and high where the magnitude falls through level (linear), for a
// response that falls monotonically there.
inline double FrequencyWhereMagnitudeFalls(std::span<const float> taps, double level, double low,
                                           double high) {
  for (int i = 0; i < 50; ++i) {
    const double mid = 0.5 * (low + high);
    (FilterMagnitude(taps, mid) > level ? low : high) = mid;
  }
  return 0.5 * (low + high);
}
