/*
 * Checks a Fourier sum at one chosen frequency against the same sum worked out term by term in
 * double precision. InitForward fixes the point count, times and frequency, Compute then takes a
 * block of that count, and GetResult returns the sum. The tests also pin when a table is reused
 * and which misuse is reported.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <vector>

#include "dsp/CJDFT.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

// Reference sum, not scaled by the point count or dt. With t0 = 0 and f * dt = 0.25 each sample
// turns by -90 degrees more than the last, so values {1, 1} give 1 - i.
std::complex<double> DirectSum(const std::vector<float>& values, double t0, double dt, double f) {
  std::complex<double> sum;
  for (std::size_t n = 0; n < values.size(); ++n) {
    sum += static_cast<double>(values[n]) *
           std::polar(1.0, -2.0 * std::numbers::pi * f * (t0 + n * dt));
  }
  return sum;
}

std::complex<double> Wide(const CJComplex& c) { return {c.re, c.im}; }

}  // namespace

TEST(CJDFT, MatchesDirectSum) {
  const struct {
    int n;
    double t0, dt, f;
  } cases[] = {{1, 0.0, 1e-6, 1e5},
               {1000, 1.3e-4, 1.0 / 2.5e6, 12345.6},
               {4801, -2e-3, 1.0 / 9.6e3, 2400.0}};
  CJDFT dft;
  for (const auto& c : cases) {
    const std::vector<float> values = RandomReal(c.n, static_cast<std::uint32_t>(c.n));
    dft.InitForward(c.n, c.t0, c.dt, c.f);
    dft.Compute(values.data(), c.n);
    // Single-precision accumulation: the error grows with the number of terms, not with the sum.
    EXPECT_LE(std::abs(Wide(dft.GetResult()) - DirectSum(values, c.t0, c.dt, c.f)), 2e-7 * c.n)
        << c.n;
  }
}

// The table is kept while the parameters stay within tolerance (1 Hz, 1e-10 s) and rebuilt beyond.
TEST(CJDFT, RebuildsTheTableOnlyBeyondTolerance) {
  const std::vector<float> values = RandomReal(500, 4);
  const double dt = 1e-5;
  CJDFT dft;
  dft.InitForward(500, 0.0, dt, 1000.0);
  dft.Compute(values.data(), 500);
  const CJComplex at1000 = dft.GetResult();

  // Half a hertz over the 5 ms block would turn the last samples by about 0.016 rad, so exact
  // equality shows that the 1000 Hz table was used again.
  dft.InitForward(500, 5e-11, dt, 1000.5);
  dft.Compute(values.data(), 500);
  EXPECT_EQ(dft.GetResult(), at1000);

  dft.InitForward(500, 0.0, dt, 1002.0);
  dft.Compute(values.data(), 500);
  EXPECT_NE(dft.GetResult(), at1000);
  EXPECT_LE(std::abs(Wide(dft.GetResult()) - DirectSum(values, 0.0, dt, 1002.0)), 1e-4);

  dft.InitForward(500, 2e-10, dt, 1002.0);
  dft.Compute(values.data(), 500);
  EXPECT_LE(std::abs(Wide(dft.GetResult()) - DirectSum(values, 2e-10, dt, 1002.0)), 1e-4);
}

TEST(CJDFT, RejectsBadArgumentsAndCallingOrder) {
  CJDFT dft;
  const float values[8] = {};
  const std::string twiddle =
      "Null pointer to twiddle array. Run InitForward() or InitInverse() first.";
  const ExpectedError cases[] = {
      {"before InitForward", [&] { dft.Compute(values, 8); }, 0, twiddle, "CJDFT::Compute\n"},
      {"no points", [&] { dft.InitForward(0, 0.0, 1.0, 1.0); }, 0,
       "Invalid number of input points.", "CJDFT::InitForward\n"},
      {"no time step", [&] { dft.InitForward(8, 0.0, 0.0, 1.0); }, 0, "Invalid delta_time value.",
       "CJDFT::InitForward\n"},
  };
  ExpectErrors(cases);
  // Must follow the first ExpectErrors, whose first case needs dft without a table. From here
  // Compute takes 8 points and refuses 7.
  dft.InitForward(8, 0.0, 1.0, 0.1);
  const ExpectedError afterInit[] = {
      {"other count", [&] { dft.Compute(values, 7); }, 0, "Invalid number of input points.",
       "CJDFT::Compute\n"},
      {"null values", [&] { dft.Compute(nullptr, 8); }, 0, "Null input pointer.",
       "CJDFT::Compute\n"},
  };
  ExpectErrors(afterInit);
}
