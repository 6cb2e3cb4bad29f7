/*
 * Draws noise from one integer sequence per thread; a Gaussian call uses at least two integers of
 * it, so every extra NextInteger call shifts the noise that follows.
 */
#include "dsp/CJNoiseGen.h"

#include <cmath>

#include "dsp/DSPMath.h"

namespace {

// The state of this thread's integer sequence.
thread_local std::uint32_t tState = 1;

}  // namespace

int CJNoiseGen::NextInteger() {
  // Unsigned arithmetic wraps mod 2^32. From state 1 the new state is 2745024, whose upper bits
  // give 41.
  tState = tState * 214013u + 2531011u;
  return static_cast<int>((tState >> 16) & 0x7fffu);
}

float CJNoiseGen::Gaussian(float sigma, float* first, float* second) {
  constexpr float kIntegerScale = 1.0f / 32768.0f;
  float u1 = 0.0f;
  // ln(0) has no value; 0 is drawn again.
  while (u1 == 0.0f) u1 = static_cast<float>(NextInteger()) * kIntegerScale;
  const float u2 = static_cast<float>(NextInteger()) * kIntegerScale;
  const double theta = u2 * kTwoPi12Digits;
  // The smallest u1 is 1 / 32768, so the radius stays below about 4.56 sigma.
  const double rho = std::sqrt(-2.0 * std::log(static_cast<double>(u1))) * sigma;
  const float a = static_cast<float>(rho * std::cos(theta));
  const float b = static_cast<float>(rho * std::sin(theta));
  if (first != nullptr) *first = a;
  if (second != nullptr) *second = b;
  return b;
}
