#pragma once

#include <cstdint>

// Rounding half away from zero (2.5 -> 3, -2.5 -> -3). The float form adds 0.5 in single precision.
// Out-of-range values saturate to the integer limits and NaN gives 0.
std::int32_t RoundToInt(float x);
std::int32_t RoundToInt(double x);
std::int64_t RoundToInt64(double x);
// Truncation toward zero into 16 bits: values beyond the range saturate at -32768 and 32767, NaN gives 0.
std::int16_t TruncateToInt16(float x);

// Power in watts to dBm, 10 log10(W) + 30; -200 for a power not above zero (NaN stays NaN).
float WattsTodBm(float watts);
// Amplitude ratio of a value in dB: 10^(dB / 20).
float dB20ToLinear(float dB);

// True when |a - b| <= tolerance; a tolerance of 0 accepts only equal values, a NaN gives false.
// The float forms take the difference in single precision.
bool IsApproxEqual(float a, float b, float tolerance);
bool IsApproxEqual(float a, float b, double tolerance);
bool IsApproxEqual(double a, double b, double tolerance);
// True when a and b are within the tolerance or a < b.
bool IsLessOrApproxEqual(double a, double b, double tolerance);
