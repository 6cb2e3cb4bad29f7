#pragma once

#include <cstdint>
#include <type_traits>

// One single-precision complex sample. Exactly two floats, re first, so that an array of it is the
// interleaved I, Q, I, Q ... buffer that the sample arrays and the array math pass around.
class CJComplex {
 public:
  float re = 0.0f;  // in-phase (I) part
  float im = 0.0f;  // quadrature (Q) part

  CJComplex() = default;
  CJComplex(float realPart, float imagPart) : re(realPart), im(imagPart) {}

  void Set(float realPart, float imagPart) { re = realPart; im = imagPart; }
  // Stores both parts converted to float.
  void Set(double realPart, double imagPart) {
    re = static_cast<float>(realPart);
    im = static_cast<float>(imagPart);
  }

  // sqrt(re² + im²): the sum of squares in single precision, its root in double precision.
  [[nodiscard]] float Mag() const;
  // re² + im² in single precision.
  [[nodiscard]] float MagSqr() const { return re * re + im * im; }
  // Angle in radians, -pi .. +pi; with re exactly 0: +-1.5707963268 or 0 by the sign of im.
  [[nodiscard]] double Phase() const;

  CJComplex operator+(const CJComplex& b) const { return {re + b.re, im + b.im}; }
  CJComplex operator-(const CJComplex& b) const { return {re - b.re, im - b.im}; }
  // Adds b into this value and returns a copy of the new value.
  CJComplex operator+=(const CJComplex& b) {
    re += b.re;
    im += b.im;
    return *this;
  }
  CJComplex operator*(const CJComplex& b) const {
    return {re * b.re - im * b.im, im * b.re + re * b.im};
  }
  // The quotient in single precision; a divisor whose squared magnitude is not above 0 (zero,
  // underflow, NaN) gives 0 + 0j, never infinity.
  CJComplex operator/(const CJComplex& b) const {
    CJComplex result;
    const float d = b.re * b.re + b.im * b.im;
    if (d > 0.0f) {
      result.re = (b.re * re + b.im * im) / d;
      result.im = (b.re * im - b.im * re) / d;
    }
    return result;
  }

  friend bool operator==(const CJComplex&, const CJComplex&) = default;
};

// One complex sample of two 16-bit integers, I first: the element of the 16-bit sample arrays.
class CJIComplex {
 public:
  std::int16_t I = 0;  // in-phase part
  std::int16_t Q = 0;  // quadrature part

  friend bool operator==(const CJIComplex&, const CJIComplex&) = default;
};

static_assert(sizeof(CJComplex) == 2 * sizeof(float), "CJComplex must be two packed floats");
// The array math copies and allocates them as raw memory.
static_assert(std::is_trivially_copyable_v<CJComplex> && std::is_trivially_copyable_v<CJIComplex>);
static_assert(sizeof(CJIComplex) == 2 * sizeof(std::int16_t), "CJIComplex must be two int16");
