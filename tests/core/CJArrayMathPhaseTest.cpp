/*
 * Checks the phase, logarithm and sequence routines of CJArrayMath against exact values, closed
 * formulas, numpy and wider-precision arithmetic. Argument errors are gathered as deferred calls
 * in one table and handed to ExpectErrors together, while failures caused by data values are
 * caught singly with CatchCJError and examined for code and call stack. Inputs are literal axis
 * points where a result has to be exact and AtDegrees phasors where rounding is tolerated. The
 * tests share constants and helpers but no mutable state, so their order does not matter; one of
 * them needs Python with numpy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"

namespace {

using M = CJArrayMath;

// Expected texts are compared in full, so a reworded message in the library has to be changed here
// too. The phase and sequence routines report a null output with this input message, as their
// table rows show.
constexpr char kIn[] = "Null pointer to input data.";
constexpr char kOut[] = "Null pointer to output data.";
constexpr char kWork[] = "Null pointer to working data.";
constexpr char kCount[] = "Invalid number of input points.";
// Belongs to failures with code 2, which depend on the data values; argument errors carry code 0.
constexpr char kKit[] = "Error in Intel math library routine.";
constexpr float kInf = std::numeric_limits<float>::infinity();

// The unit phasor at the given angle in degrees.
CJComplex AtDegrees(double degrees) {
  // Cosine and sine are taken in double, yet 180 degrees still gives a tiny nonzero sine because
  // pi is rounded. Tests that need an exact half-turn therefore use literals such as {-1, 0}
  // instead.
  CJComplex z;
  const double radians = degrees * std::numbers::pi / 180.0;
  z.Set(std::cos(radians), std::sin(radians));
  return z;
}

// The call is wrapped in a lambda, so building the table runs nothing, and its source text becomes
// the label of the row. The lambda captures by reference: the arrays and pointers it names must
// outlive the ExpectErrors call.
#define ARG_ERROR(trail, message, expr) ExpectedError{#expr, [&] { expr; }, 0, message, trail}

// Each row leaves every argument after the tested one invalid as well, which proves the order of
// the checks. InvSqrt(nf, nfo, 0) must name the input, InvSqrt(f, nfo, 0) the output, and only
// InvSqrt(f, g, 0) the count.
TEST(CJArrayMathPhaseChecks, PointersInArgumentOrderThenCountWithRoutineTrail) {
  float f[4] = {1, 2, 3, 4};
  float g[4], w1[4], w2[4];
  double d[4];
  CJComplex c[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // The nulls are typed so that overload resolution can pick the real or complex, float or double
  // form; Ramp, for example, is called with both nfo and nd.
  const CJComplex* nc = nullptr;
  const float* nf = nullptr;
  float* nfo = nullptr;
  double* nd = nullptr;
  CJComplex* nco = nullptr;
  const CJComplex one(1.0f, 0.0f);
  // Trails list the innermost routine first, one line each. Where a routine takes working arrays,
  // they are checked after the output and before the count, and the long WattsTodBm needs both of
  // them.
  const ExpectedError cases[] = {
      ARG_ERROR("CJArrayMath::InvSqrt\n", kIn, M::InvSqrt(nf, nfo, 0)),
      ARG_ERROR("CJArrayMath::InvSqrt\n", kOut, M::InvSqrt(f, nfo, 0)),
      ARG_ERROR("CJArrayMath::InvSqrt\n", kCount, M::InvSqrt(f, g, 0)),
      ARG_ERROR("CJArrayMath::Log10\n", kIn, M::Log10(nf, nfo, 0, nfo, -20.0f)),
      ARG_ERROR("CJArrayMath::Log10\n", kOut, M::Log10(f, nfo, 0, nfo, -20.0f)),
      ARG_ERROR("CJArrayMath::Log10\n", kWork, M::Log10(f, g, 0, nfo, -20.0f)),
      ARG_ERROR("CJArrayMath::Log10\n", kCount, M::Log10(f, g, 0, w1, -20.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB10\n", kIn, M::LogMagdB10(nf, nfo, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB10\n", kOut, M::LogMagdB10(f, nfo, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB10\n", kCount, M::LogMagdB10(f, g, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB20\n", kIn, M::LogMagdB20(nc, nfo, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB20\n", kOut, M::LogMagdB20(c, nfo, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB20\n", kCount, M::LogMagdB20(c, g, 0, -200.0f)),
      // The dBm form checks through the dB form it calls.
      ARG_ERROR("CJArrayMath::LogMagdB20\nCJArrayMath::LogMagdBm\n", kIn, M::LogMagdBm(nc, nfo, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB20\nCJArrayMath::LogMagdBm\n", kOut, M::LogMagdBm(c, nfo, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::LogMagdB20\nCJArrayMath::LogMagdBm\n", kCount, M::LogMagdBm(c, g, 0, -200.0f)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kIn, M::WattsTodBm(nf, nfo, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kOut, M::WattsTodBm(f, nfo, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kCount, M::WattsTodBm(f, g, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kIn, M::WattsTodBm(nf, nfo, nfo, nfo, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kOut, M::WattsTodBm(f, nfo, nfo, nfo, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kWork, M::WattsTodBm(f, g, nfo, nfo, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kWork, M::WattsTodBm(f, g, w1, nfo, 0)),
      ARG_ERROR("CJArrayMath::WattsTodBm\n", kCount, M::WattsTodBm(f, g, w1, w2, 0)),
      ARG_ERROR("CJArrayMath::Phase\n", kIn, M::Phase(nc, nfo, 0)),
      ARG_ERROR("CJArrayMath::Phase\n", kIn, M::Phase(c, nfo, 0)),
      ARG_ERROR("CJArrayMath::Phase\n", kCount, M::Phase(c, g, 0)),
      ARG_ERROR("CJArrayMath::PhaseDeg\n", kIn, M::PhaseDeg(nc, nfo, 0)),
      ARG_ERROR("CJArrayMath::PhaseDeg\n", kIn, M::PhaseDeg(c, nfo, 0)),
      ARG_ERROR("CJArrayMath::PhaseDeg\n", kCount, M::PhaseDeg(c, g, 0)),
      ARG_ERROR("CJArrayMath::UnwrapPhaseDeg\n", kIn, M::UnwrapPhaseDeg(nc, nfo, 0)),
      ARG_ERROR("CJArrayMath::UnwrapPhaseDeg\n", kIn, M::UnwrapPhaseDeg(c, nfo, 0)),
      ARG_ERROR("CJArrayMath::UnwrapPhaseDeg\n", kCount, M::UnwrapPhaseDeg(c, g, 0)),
      ARG_ERROR("CJArrayMath::DerivUnwrapPhaseDeg\n", kIn, M::DerivUnwrapPhaseDeg(nc, nfo, 0, 1.0)),
      ARG_ERROR("CJArrayMath::DerivUnwrapPhaseDeg\n", kIn, M::DerivUnwrapPhaseDeg(c, nfo, 0, 1.0)),
      ARG_ERROR("CJArrayMath::DerivUnwrapPhaseDeg\n", kCount, M::DerivUnwrapPhaseDeg(c, g, 0, 1.0)),
      ARG_ERROR("CJArrayMath::Ramp\n", kIn, M::Ramp(nfo, 0, 0.0f, 1.0f)),
      ARG_ERROR("CJArrayMath::Ramp\n", kCount, M::Ramp(g, 0, 0.0f, 1.0f)),
      ARG_ERROR("CJArrayMath::Ramp\n", kIn, M::Ramp(nd, 0, 0.0, 1.0)),
      ARG_ERROR("CJArrayMath::Ramp\n", kCount, M::Ramp(d, -1, 0.0, 1.0)),
      ARG_ERROR("CJArrayMath::CreateIteratedProduct\n", kIn, M::CreateIteratedProduct(nco, 0, one, one)),
      ARG_ERROR("CJArrayMath::CreateIteratedProduct\n", kCount,
                M::CreateIteratedProduct(c, 0, one, one)),
  };
  ExpectErrors(cases);
}

#undef ARG_ERROR

// ---- Phase ----------------------------------------------------------------------------------------

TEST(CJArrayMathPhase, PhaseDegOfAxisPointsAndQuadrants) {
  // The origin must give 0 whatever the signs of its zeros, although the standard atan2 returns pi
  // for (+0, -0) and -pi for (-0, -0). The last point lies so close above the negative real axis
  // that its angle rounds to +180, not -180.
  const struct {
    CJComplex z;
    float degrees;
  } cases[] = {
      {{-1, 0}, 180.0f},  {{0, 1}, 90.0f},     {{0, -1}, -90.0f},   {{1, 0}, 0.0f},
      {{0, 0}, 0.0f},     {{-0.0f, 0}, 0.0f},  {{-0.0f, -0.0f}, 0.0f}, {{1, 1}, 45.0f},
      {{-1, -1}, -135.0f}, {{-3, 1e-30f}, 180.0f},
  };
  for (const auto& c : cases) {
    float degrees = 0, radians = 0;
    M::PhaseDeg(&c.z, &degrees, 1);
    M::Phase(&c.z, &radians, 1);
    // Near 180 neighbouring floats are about 1.5e-5 apart, so this tolerance leaves room for
    // little more than one rounding step.
    EXPECT_NEAR(degrees, c.degrees, 2e-5f) << c.z.re << " " << c.z.im;
    EXPECT_NEAR(radians, c.degrees * std::numbers::pi / 180.0, 1e-6) << c.z.re << " " << c.z.im;
  }
  // The axis points come out exact, so an exact half-turn stays recognisable.
  const CJComplex axis[] = {{-1, 0}, {0, 1}, {0, -1}};
  float degrees[3];
  M::PhaseDeg(axis, degrees, 3);
  EXPECT_EQ(degrees[0], 180.0f);
  EXPECT_EQ(degrees[1], 90.0f);
  EXPECT_EQ(degrees[2], -90.0f);
}

// A raw step beyond 180 degrees in size is taken as a wrap and corrected by 360. From 170 to -170
// the raw step is -340, so the output continues at 190. In the downward case the offset is undone
// again: -260 is followed by a raw step of -200, read as +160, which ends at -100. Steps of
// exactly 180 either way are kept, so the comparison has to be strict.
TEST(CJArrayMathPhase, UnwrapTable) {
  const struct {
    const char* what;
    std::vector<CJComplex> points;
    std::vector<float> degrees;
  } cases[] = {
      {"wrap upwards", {AtDegrees(170), AtDegrees(-170), AtDegrees(-150)}, {170, 190, 210}},
      {"wrap downwards", {AtDegrees(-170), AtDegrees(170), AtDegrees(100), AtDegrees(-100)},
       {-170, -190, -260, -100}},
      {"exact -180 step stays", {{0, 1}, {0, -1}, {0, 1}}, {90, -90, 90}},
      {"exact +180 step stays", {{1, 0}, {-1, 0}, {1, 0}}, {0, 180, 0}},
      {"one sample", {AtDegrees(-179)}, {-179}},
      {"no wraps", {AtDegrees(-30), AtDegrees(100), AtDegrees(-60)}, {-30, 100, -60}},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.points.size());
    // The point count comes from the table row, so rows of different lengths, down to a single
    // sample, share one loop.
    std::vector<float> out(c.points.size());
    M::UnwrapPhaseDeg(c.points.data(), out.data(), n);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(out[k], c.degrees[k], 1e-4) << c.what << " " << k;
  }
}

TEST(CJArrayMathPhase, UnwrapOfLongRandomWalkMatchesNumpy) {
  // Steps below 180 degrees so that the walk is recoverable; numpy unwraps the same wrapped phases.
  const std::vector<double> ref = RunPythonNumbers(
      "import numpy as np\n"
      "rng = np.random.default_rng(11)\n"
      "phi = np.cumsum(rng.uniform(-175, 175, 3000)) * np.pi / 180\n"
      "z = np.exp(1j * phi).astype(np.complex64)\n"
      "deg = np.angle(z.astype(np.complex128), deg=True)\n"
      "u = np.unwrap(deg, period=360)\n"
      "print(\" \".join(\"%r %r %r\" % (float(a.real), float(a.imag), float(b)) for a, b in zip(z, u)))\n");
  // Three numbers are printed per point: real part, imaginary part and unwrapped degrees. This
  // must be an ASSERT, because the loops below index up to 3 * k + 2 and would read past the end
  // of a shorter reply.
  ASSERT_EQ(ref.size(), 9000U);
  std::vector<CJComplex> points(3000);
  for (std::size_t k = 0; k < points.size(); ++k) points[k].Set(ref[3 * k], ref[3 * k + 1]);
  std::vector<float> out(3000);
  M::UnwrapPhaseDeg(points.data(), out.data(), 3000);
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Single-precision phases of values that reach tens of thousands of degrees.
    ASSERT_NEAR(out[k], ref[3 * k + 2], 1e-6 * std::fabs(ref[3 * k + 2]) + 1e-3) << k;
  }
}

TEST(CJArrayMathPhase, DerivativeOfUnwrappedPhaseIsFrequency) {
  // The result is the phase step times rate / 360. Steps of 36 degrees at a rate of 1000 give 36 *
  // 1000 / 360 = 100, and the 5 degree start drops out. Forty points make about four turns, so
  // wraps occur along the way.
  constexpr int n = 40;
  std::vector<CJComplex> points(n);
  for (int k = 0; k < n; ++k) points[k] = AtDegrees(36.0 * k + 5.0);
  std::vector<float> out(n);
  M::DerivUnwrapPhaseDeg(points.data(), out.data(), n, 1000.0);
  // The last point has no successor, yet it must hold the same frequency as the others rather than
  // zero or stale data.
  for (int k = 0; k < n; ++k) EXPECT_NEAR(out[k], 100.0f, 1e-3f) << k;  // last point included

  // A negative frequency through the wrap, scaled by another rate.
  for (int k = 0; k < n; ++k) points[k] = AtDegrees(170.0 - 50.0 * k);
  // Here -50 * 3600 / 360 = -500. The tolerance is wider than above because the factor rate / 360,
  // which also multiplies the rounding error of the phase, is now 10 instead of about 2.8.
  M::DerivUnwrapPhaseDeg(points.data(), out.data(), n, 3600.0);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(out[k], -500.0f, 5e-3f) << k;

  // A single point has no neighbour: no change of phase.
  out[0] = 123.0f;
  // The 123 stored beforehand shows that the zero is written by the call and was not simply there.
  M::DerivUnwrapPhaseDeg(points.data(), out.data(), 1, 1000.0);
  EXPECT_EQ(out[0], 0.0f);
}

// ---- Logarithms -----------------------------------------------------------------------------------

TEST(CJArrayMathLogs, DecibelFormsPutTheFloorInsideTheLogarithm) {
  // 2.30258509299404 * 10^(floor / 20) is added to the magnitude: a zero gives floor + 7.24 dB.
  const double zeroOffset20 = 20.0 * std::log10(2.30258509299404);
  // For powers the factor is 10, so the same constant adds only about 3.62 dB and a zero ends near
  // -196.38 dB.
  const double zeroOffset10 = 10.0 * std::log10(2.30258509299404);
  // The magnitudes are 1, 0, 5 and 1e-3. With a floor of -200 the added term is about 2.3e-10, too
  // small to show in any of them but the zero.
  const CJComplex points[] = {{1, 0}, {0, 0}, {3, -4}, {0, 1e-3f}};
  float db[4];
  M::LogMagdB20(points, db, 4, -200.0f);
  EXPECT_NEAR(db[0], 0.0f, 1e-6f);
  EXPECT_NEAR(db[1], -200.0 + zeroOffset20, 1e-3);
  EXPECT_NEAR(db[1], -192.76f, 0.01f);
  EXPECT_NEAR(db[2], 20.0 * std::log10(5.0), 1e-5);
  EXPECT_NEAR(db[3], -60.0f, 1e-4f);
  M::LogMagdBm(points, db, 4, -200.0f);
  EXPECT_NEAR(db[0], 10.0f, 1e-6f);
  // A zero reads the same in dBm as in dB, although other points gain 10. The floor is given in
  // the output unit, so it is lowered by 10 before the shift: -210 + 7.24 + 10 = -192.76.
  EXPECT_NEAR(db[1], -200.0 + zeroOffset20, 1e-3);
  EXPECT_NEAR(db[3], -50.0f, 1e-4f);
  // A higher floor shows: -40 dB with floor -40 sits 3.2 dB above the floor-only value.
  M::LogMagdB20(points + 3, db, 1, -40.0f);
  // The magnitude is 1e-3 and the added term 2.302585 * 10^(-40 / 20) = 0.0230, so the logarithm
  // sees 0.0240 and gives about -32.39 dB rather than -60.
  EXPECT_NEAR(db[0], 20.0 * std::log10(1e-3 + 2.30258509299404e-2), 1e-4);

  const float powers[] = {1.0f, 0.0f, -0.1f, 1e-20f};
  M::LogMagdB10(powers, db, 4, -200.0f);
  EXPECT_NEAR(db[0], 0.0f, 1e-6f);
  EXPECT_NEAR(db[1], -200.0 + zeroOffset10, 1e-3);
  EXPECT_NEAR(db[2], -10.0f, 1e-5f);  // of the absolute value
  // The power and the floor term are of similar size here: the sum 3.30e-20 gives about -194.8 dB.
  EXPECT_NEAR(db[3], 10.0 * std::log10(1e-20 + 2.30258509299404e-20), 1e-4);
}

TEST(CJArrayMathLogs, Log10KeepsNaturalLogsInWorkAndRejectsNegativeSums) {
  const float in[] = {1.0f, 100.0f, 0.0f};
  float out[3], work[3];
  // With the term gone, the third sum is a true zero. Its logarithm is minus infinity, and that
  // counts as a result, not as an error.
  M::Log10(in, out, 3, work, -300.0f);  // 10^-300 is lost in float: no floor term
  EXPECT_NEAR(out[0], 0.0f, 1e-7f);
  EXPECT_NEAR(out[1], 2.0f, 1e-6f);
  EXPECT_EQ(out[2], -kInf);
  EXPECT_NEAR(work[1], std::log(100.0), 1e-5);
  M::Log10(in, out, 3, work, 0.0f);
  // The floor is a plain power of ten here, not decibels: floor 0 adds 2.302585 * 10^0, so the
  // zero input gives log10(2.302585), about 0.362.
  EXPECT_NEAR(out[2], std::log10(2.30258509299404), 1e-6);

  const float negative[] = {1.0f, -1.0f, 10.0f};
  // The floor term of about 2.3e-20 cannot lift -1 above zero. One negative sum among valid points
  // is enough to make the whole call fail.
  const CJError e = CatchCJError([&] { M::Log10(negative, out, 3, work, -20.0f); });
  EXPECT_EQ(e.GetCode(), 2);
  EXPECT_EQ(e.GetMessage(), kKit);
  EXPECT_EQ(e.GetCallStack(), "CJArrayMath::Log10\n");
}

TEST(CJArrayMathLogs, WattsTodBmHasNoFloor) {
  const float watts[] = {1.0f, 0.001f, 0.0f, 100.0f};
  float dBm[4];
  float work1[4], work2[4];
  // Both overloads must agree on 10 * log10(watts) + 30: 0.001 W gives 0 dBm and 100 W gives 50.
  // The zero becomes minus infinity because nothing is added before the logarithm.
  for (const bool ownWork : {false, true}) {
    if (ownWork) M::WattsTodBm(watts, dBm, work1, work2, 4);
    else M::WattsTodBm(watts, dBm, 4);
    EXPECT_NEAR(dBm[0], 30.0f, 1e-5f);
    EXPECT_NEAR(dBm[1], 0.0f, 1e-5f);
    EXPECT_EQ(dBm[2], -kInf);
    EXPECT_NEAR(dBm[3], 50.0f, 1e-5f);
  }
  const float negative[] = {1.0f, -1.0f};
  const CJError inner = CatchCJError([&] { M::WattsTodBm(negative, dBm, work1, work2, 2); });
  EXPECT_EQ(inner.GetCode(), 2);
  EXPECT_EQ(inner.GetMessage(), kKit);
  EXPECT_EQ(inner.GetCallStack(), "CJArrayMath::WattsTodBm\n");
  // The short form calls the long one: its line appears twice.
  const CJError outer = CatchCJError([&] { M::WattsTodBm(negative, dBm, 2); });
  EXPECT_EQ(outer.GetCode(), 2);
  EXPECT_EQ(outer.GetCallStack(), "CJArrayMath::WattsTodBm\nCJArrayMath::WattsTodBm\n");
}

// Unlike the logarithms, a negative input raises no error here but gives NaN, and zero gives plus
// infinity. The two finite cases are powers of two with exact results, hence the comparisons
// without tolerance.
TEST(CJArrayMathLogs, InvSqrtGivesIeeeResultsWithoutError) {
  const float in[] = {4.0f, 0.25f, 0.0f, -1.0f};
  float out[4];
  M::InvSqrt(in, out, 4);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], 2.0f);
  EXPECT_EQ(out[2], kInf);
  EXPECT_TRUE(std::isnan(out[3]));
}

// ---- Sequences ------------------------------------------------------------------------------------

TEST(CJArrayMathSequences, RampFromIndexNotRepeatedAddition) {
  // The step 0.5 and all values up to 2.5 are exact in binary, so this part checks the formula
  // start + k * step without any rounding.
  float f[4];
  M::Ramp(f, 4, 1.0f, 0.5f);
  const float expected[] = {1.0f, 1.5f, 2.0f, 2.5f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f[k], expected[k]);
  constexpr int n = 100000;
  std::vector<double> d(n);
  M::Ramp(d.data(), n, -3.0, 0.1);
  // Repeated addition of 0.1 would drift by many ulps over 1e5 steps.
  EXPECT_EQ(d[n - 1], -3.0 + (n - 1) * 0.1);
  EXPECT_EQ(d[12345], -3.0 + 12345 * 0.1);
  std::vector<float> big(n);
  M::Ramp(big.data(), n, 0.0f, 0.1f);
  // The float form must likewise multiply once. The index 99999 is below 2^24 and so converts to
  // float exactly.
  EXPECT_EQ(big[n - 1], static_cast<float>(n - 1) * 0.1f);
}

TEST(CJArrayMathSequences, IteratedProductMatchesLongDoublePowersBlockByBlock) {
  using LC = std::complex<long double>;
  // The lengths cover different last blocks of 50: 2000 fills 40 blocks, 777 leaves 27 points
  // over, 120 leaves 20 and 51 leaves a single one. The steps turn forwards and backwards, shrink
  // slowly or grow slightly.
  const struct {
    CJComplex start, step;
    int n;
  } cases[] = {
      {{0.5f, -2.0f}, AtDegrees(7.3), 2000},
      {{1.0f, 0.0f}, {0.9995f * 0.8f, 0.9995f * 0.6f}, 777},
      {{-3.0f, 1.0f}, AtDegrees(-123.4), 120},
      {{2.0f, 2.0f}, {1.0f, 1e-3f}, 51},
  };
  for (const auto& c : cases) {
    // One element more than requested is allocated and filled with -7, so that a write past the
    // last point can be detected afterwards.
    std::vector<CJComplex> out(static_cast<std::size_t>(c.n) + 1, CJComplex(-7.0f, -7.0f));
    M::CreateIteratedProduct(out.data(), c.n, c.start, c.step);
    const LC start(c.start.re, c.start.im);
    const LC step(c.step.re, c.step.im);
    for (int k = 0; k < c.n; ++k) {
      const LC want = start * std::pow(step, k);
      // Each block of 50 adds the error of one single-precision multiplication by step^50.
      const long double tolerance = (2 + k / 50) * 2.5e-7L * std::abs(want);
      ASSERT_NEAR(out[k].re, want.real(), tolerance) << k;
      ASSERT_NEAR(out[k].im, want.imag(), tolerance) << k;
      // The first block carries no error from earlier blocks, so it is held to 1.5e-7 of the
      // magnitude, close to the rounding of one float result. Later points get more: at k = 120
      // the factor is (2 + 2) * 2.5e-7 = 1e-6.
      if (k < 50) {
        ASSERT_LE(std::abs(LC(out[k].re, out[k].im) - want), 1.5e-7L * std::abs(want)) << k;
      }
    }
    EXPECT_EQ(out[static_cast<std::size_t>(c.n)], CJComplex(-7.0f, -7.0f));  // exactly n points
  }
  // With step 1 every point is the start, across block borders too.
  std::vector<CJComplex> flat(120);
  M::CreateIteratedProduct(flat.data(), 120, CJComplex(0.3f, -0.7f), CJComplex(1.0f, 0.0f));
  for (const CJComplex& z : flat) EXPECT_EQ(z, CJComplex(0.3f, -0.7f));
}

}  // namespace

// The vectorised phase and logarithm over many points of every octant and a wide dynamic range,
// against double-precision references: within a few single-precision rounding units.
TEST(CJArrayMathPhase, PhaseAndDecibelsOfManyPointsMatchDoublePrecision) {
  // This local number hides the message constant of the same name in the unnamed namespace above.
  constexpr int kCount = 20000;
  std::vector<CJComplex> points;
  for (int i = 0; i < kCount; ++i) {
    // The offset 0.37 keeps every point off the axes and diagonals, which fall on multiples of
    // 2500 in i + 0.37.
    const double angle = -std::numbers::pi + 2.0 * std::numbers::pi * (i + 0.37) / kCount;
    // Because 7919 shares no factor with 20000, each exponent step occurs once in scattered order.
    // Radii run from 1e-6 to just under 1e6, and neighbouring angles get very different sizes. The
    // product stays near 1.6e8, within int.
    const double radius = std::pow(10.0, -6.0 + 12.0 * ((i * 7919) % kCount) / kCount);
    points.emplace_back(static_cast<float>(radius * std::cos(angle)),
                        static_cast<float>(radius * std::sin(angle)));
  }
  std::vector<float> phase(kCount);
  std::vector<float> dbm(kCount);
  M::Phase(points.data(), phase.data(), kCount);
  M::LogMagdBm(points.data(), dbm.data(), kCount, -200.0f);
  for (int i = 0; i < kCount; ++i) {
    // The reference starts from the stored float components, not from the angle and radius, so
    // rounding of the input does not count as an error of the routine.
    const std::complex<double> z(points[static_cast<std::size_t>(i)].re,
                                 points[static_cast<std::size_t>(i)].im);
    ASSERT_NEAR(phase[static_cast<std::size_t>(i)], std::arg(z), 1e-6) << z;
    // The exponent uses -210 rather than -200 because 10 dB are added after the logarithm, which
    // puts the floor at -200 in the dBm result.
    const double floorTerm = 2.30258509299404 * std::pow(10.0, -210.0 / 20.0);
    // The tolerance is mostly relative, 0.0024 dB at -120 dB; the constant part keeps it above
    // zero where the level itself passes through 0 dB.
    ASSERT_NEAR(dbm[static_cast<std::size_t>(i)], 20.0 * std::log10(std::abs(z) + floorTerm) + 10.0,
                2e-5 * std::fabs(20.0 * std::log10(std::abs(z))) + 1e-5)
        << z;
  }
}
