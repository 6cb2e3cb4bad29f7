#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/CJCZT.h"
#include "dsp/CJZoomDFT.h"
#include "support/TestSignals.h"

namespace {

constexpr double kZoomTestTwoPi = 6.283185307179586;

// (1/N) sum x[n] e^(-j 2 pi f n dt) by direct summation in long double, each angle reduced to a
// turn first.
template <typename T>
std::complex<double> ZoomDirectSum(const std::vector<T>& x, double dt, double frequencyHz) {
  long double re = 0.0L;
  long double im = 0.0L;
  for (std::size_t n = 0; n < x.size(); ++n) {
    const long double cycles = static_cast<long double>(frequencyHz) * dt * static_cast<long double>(n);
    const long double angle = -kZoomTestTwoPi * (cycles - std::floor(cycles));
    const std::complex<long double> value = [&] {
      if constexpr (std::is_same_v<T, float>) {
        return std::complex<long double>(x[n], 0.0L);
      } else {
        return std::complex<long double>(x[n].re, x[n].im);
      }
    }();
    const std::complex<long double> w(std::cos(angle), std::sin(angle));
    const std::complex<long double> term = value * w;
    re += term.real();
    im += term.imag();
  }
  return {static_cast<double>(re / x.size()), static_cast<double>(im / x.size())};
}

struct ZoomCase {
  int numPoints;
  double sampleRateHz;
  double centreHz;
  double halfSpanBins;  // in units of fs / N
};

// Blocks of one point to a quarter million, bands of a fraction of a bin to many bins, centres near DC and
// near half the rate: every output agrees with the direct sum to single-precision rounding of the
// block's RMS.
TEST(CJZoomDFTTest, AgreesWithTheDirectSumAcrossTheBand) {
  const ZoomCase cases[] = {
      {1, 1.0e6, 1.0e5, 2.5}, {2, 1.0e6, 2.0e5, 2.5},   {1000, 8.0e6, 1.0e6, 2.5},
      {4099, 1.0e6, 4.9e5, 40.0}, {100000, 10.0e6, 2.5e6, 2.5}, {1 << 18, 10.0e6, 1.0e6, 0.3},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.numPoints << " centre " << c.centreHz);
    const double dt = 1.0 / c.sampleRateHz;
    const double halfSpanHz = c.halfSpanBins * c.sampleRateHz / c.numPoints;
    const std::vector<float> real = RandomReal(c.numPoints, 5);
    const std::vector<CJComplex> complex = RandomComplex(c.numPoints, 6);
    // Random values of unit size sum to about sqrt(N): the result is about 1 / sqrt(N).
    const double tolerance = 2e-6 / std::sqrt(static_cast<double>(c.numPoints));
    CJZoomDFT zoom;
    const auto expectAcrossTheBand = [&](const auto& values) {
      zoom.Prepare(values.data(), c.numPoints, dt, c.centreHz, halfSpanHz);
      for (int k = -4; k <= 4; ++k) {
        const double f = c.centreHz + halfSpanHz * k / 4.0;
        const std::complex<double> want = ZoomDirectSum(values, dt, f);
        const CJComplex got = zoom.Evaluate(f);
        EXPECT_NEAR(got.re, want.real(), tolerance) << k;
        EXPECT_NEAR(got.im, want.imag(), tolerance) << k;
      }
    };
    expectAcrossTheBand(real);
    expectAcrossTheBand(complex);
  }
}

// The zoom that the clock and carrier searches used before, a 101-point chirp-z transform, gives
// the same grid of outputs.
TEST(CJZoomDFTTest, GridMatchesTheChirpZZoom) {
  constexpr int kPoints = 200003;
  constexpr double kRateHz = 4.0e6;
  constexpr int kOutputs = 101;
  const double halfSpanHz = 2.5 * kRateHz / kPoints;
  const double startHz = 1.0e6 - halfSpanHz;
  const double stepHz = 2.0 * halfSpanHz / (kOutputs - 1);
  std::vector<CJComplex> x = RandomComplex(kPoints, 7);
  // A tone near the middle of the band stands out of the noise.
  for (int n = 0; n < kPoints; ++n) {
    const double angle = kZoomTestTwoPi * (1.0e6 + 0.3 * stepHz) * n / kRateHz;
    x[n] = x[n] + CJComplex(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
  }
  CJCZT chirpZ;
  chirpZ.SetTimeParameters(0.0, 1.0 / kRateHz, kPoints);
  chirpZ.SetFreqParameters(startHz, stepHz, kOutputs);
  chirpZ.Initialize(CJCZT::Type::TimeToFreq);
  chirpZ.Compute(x.data());
  CJZoomDFT zoom;
  zoom.Prepare(x.data(), kPoints, 1.0 / kRateHz, startHz + halfSpanHz, halfSpanHz);
  const std::vector<CJComplex>& grid = zoom.EvaluateGrid(startHz, stepHz, kOutputs);
  ASSERT_EQ(grid.size(), static_cast<std::size_t>(kOutputs));
  for (int k = 0; k < kOutputs; ++k) {
    EXPECT_NEAR(grid[k].re, chirpZ.GetOutputData()[k].re, 2e-5) << k;
    EXPECT_NEAR(grid[k].im, chirpZ.GetOutputData()[k].im, 2e-5) << k;
  }
}

}  // namespace
