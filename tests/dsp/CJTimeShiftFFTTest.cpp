#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <span>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "dsp/CJTimeShiftFFT.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

std::span<const CJComplex> Output(const CJTimeShiftFFT& shift) {
  return {shift.GetOutputData(), static_cast<std::size_t>(shift.GetNumPoints())};
}

// x moved later by shift whole samples, zeros shifted in (a negative shift moves it earlier).
std::vector<std::complex<double>> Delayed(std::span<const CJComplex> x, int shift) {
  std::vector<std::complex<double>> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const long source = static_cast<long>(i) - shift;
    if (source >= 0 && source < static_cast<long>(x.size())) {
      out[i] = {x[static_cast<std::size_t>(source)].re, x[static_cast<std::size_t>(source)].im};
    }
  }
  return out;
}

// A complex Gaussian pulse centred on sample centre: band-limited and zero at the block's ends.
std::complex<double> Pulse(double sample, double centre) {
  const double u = (sample - centre) / 12.0;
  return std::exp(-u * u) * std::polar(1.0, 0.2 * sample);
}

}  // namespace

// Whole-sample delays move the block with zeros shifted in; the FFT is long enough that nothing
// wraps round: N = 1000 keeps L = 1024 for 20 samples and doubles it for 30.
TEST(CJTimeShiftFFT, DelaysLinearlyWithPaddingThatCoversTheDelay) {
  struct Case {
    int samples;
    int fftSize;
  };
  const Case cases[] = {{20, 1024}, {24, 1024}, {30, 2048}, {-30, 2048}, {0, 1024}, {999, 2048}};
  const std::vector<CJComplex> x = RandomComplex(1000, 11);
  CJTimeShiftFFT shift;
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.samples));
    shift.Compute(x.data(), 1000, 1e6, c.samples / 1e6, 0.5);
    EXPECT_EQ(shift.GetFFTSize(), c.fftSize);
    ASSERT_EQ(shift.GetNumPoints(), 1000);
    EXPECT_EQ(shift.GetSampleRate(), 1e6);
    EXPECT_DOUBLE_EQ(shift.GetTimeOrigin(), 0.5 + c.samples / 1e6);
    EXPECT_LE(MaxAbsError(Output(shift), Delayed(x, c.samples)), 2e-6);
  }
}

TEST(CJTimeShiftFFT, FractionalDelayOfAPulse) {
  const int n = 500;
  std::vector<CJComplex> x;
  for (int i = 0; i < n; ++i) {
    const std::complex<double> v = Pulse(i, 200.0);
    x.emplace_back(static_cast<float>(v.real()), static_cast<float>(v.imag()));
  }
  CJCArrayTD block;
  block.Set(x.data(), n, 2e6, -1.0);
  CJTimeShiftFFT shift;
  for (const double samples : {0.37, -41.5, 123.25}) {
    SCOPED_TRACE(samples);
    shift.Compute(&block, samples / 2e6);
    std::vector<std::complex<double>> expected;
    for (int i = 0; i < n; ++i) expected.push_back(Pulse(i - samples, 200.0));
    EXPECT_LE(MaxAbsError(Output(shift), expected), 1e-5);
    EXPECT_DOUBLE_EQ(shift.GetTimeOrigin(), -1.0 + samples / 2e6);
  }
}

// A delay of the whole duration pushes everything out; a nanosecond more is refused and the
// previous result stays.
TEST(CJTimeShiftFFT, DelayUpToTheBlockDuration) {
  const std::vector<CJComplex> x = RandomComplex(1000, 5);
  CJTimeShiftFFT shift;
  shift.Compute(x.data(), 1000, 1e6, 1000 / 1e6, 0.0);
  EXPECT_LE(MaxAbsError(Output(shift), std::vector<std::complex<double>>(1000)), 1e-6);
  const char* const trail = "CJTimeShiftFFT::Compute\n";
  CJCArrayTD empty;
  const ExpectedError cases[] = {
      {"beyond the block", [&] { shift.Compute(x.data(), 1000, 1e6, 1000 / 1e6 + 1e-9, 0.0); }, 0,
       "Time delay is greater than total amount of time.", trail},
      {"before the block", [&] { shift.Compute(x.data(), 1000, 1e6, -1000 / 1e6 - 1e-9, 0.0); }, 0,
       "Time delay is greater than total amount of time.", trail},
      {"null data", [&] { shift.Compute(nullptr, 1000, 1e6, 0.0, 0.0); }, 0,
       "Null pointer to input data.", trail},
      {"no points", [&] { shift.Compute(x.data(), 0, 1e6, 0.0, 0.0); }, 0,
       "Invalid number of input points.", trail},
      {"rate 0", [&] { shift.Compute(x.data(), 1000, 0.0, 0.0, 0.0); }, 0, "Invalid sample rate.",
       trail},
      {"null block", [&] { shift.Compute(nullptr, 0.0); }, 0, "Null pointer to input data.", trail},
      {"empty block", [&] { shift.Compute(&empty, 0.0); }, 0, "Null pointer to input data.", trail},
  };
  ExpectErrors(cases);
  EXPECT_EQ(shift.GetNumPoints(), 1000);
  EXPECT_DOUBLE_EQ(shift.GetTimeOrigin(), 1e-3);
}
