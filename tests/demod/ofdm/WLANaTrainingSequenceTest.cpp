#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "demod/ofdm/CJWLANaLongTS.h"
#include "demod/ofdm/CJWLANaShortTS.h"
#include "support/WLANaStandard.h"

namespace {

using Complex = std::complex<double>;

// Both forms of a generated sequence against the standard's subcarriers and its 160-sample field
// (which a 161st sample equal to the first sample of the FFT period ends).
void ExpectForms(const WLANaTrainingSequence& ts, const std::array<Complex, 53>& subcarriers,
                 const std::vector<Complex>& field, int periodStart) {
  ASSERT_TRUE(ts.IsComputed());
  EXPECT_EQ(ts.GetLength(), 161);
  EXPECT_DOUBLE_EQ(ts.GetSampleRate(), 20.0e6);
  for (int k = -32; k < 32; ++k) {
    const CJComplex& value = ts.GetFreqForm()[static_cast<std::size_t>((k + 64) % 64)];
    const Complex expected =
        std::abs(k) <= 26 ? subcarriers[static_cast<std::size_t>(k + 26)] : 0.0;
    EXPECT_NEAR(value.re, expected.real(), 1e-6) << k;
    EXPECT_NEAR(value.im, expected.imag(), 1e-6) << k;
  }
  double power = 0.0;
  for (std::size_t i = 0; i < 160; ++i) {
    const CJComplex& x = ts.GetTimeForm()[i];
    EXPECT_NEAR(x.re, field[i].real(), 1e-6) << i;
    EXPECT_NEAR(x.im, field[i].imag(), 1e-6) << i;
    power += static_cast<double>(x.MagSqr());
  }
  // The 161st sample is the first of the next period.
  EXPECT_NEAR(ts.GetTimeForm()[160].re, field[static_cast<std::size_t>(periodStart)].real(), 1e-6);
  EXPECT_NEAR(ts.GetTimeForm()[160].im, field[static_cast<std::size_t>(periodStart)].imag(), 1e-6);
  EXPECT_NEAR(std::sqrt(power / 160.0), WLANaTrainingSequence::kRMSAmplitude, 1e-5);
}

}  // namespace

TEST(WLANaTrainingSequence, ShortSequenceIsTheStandardOne) {
  CJWLANaShortTS ts;
  EXPECT_FALSE(ts.IsComputed());
  ts.Compute();
  ExpectForms(ts, WLANaStandard::ShortTrainingSubcarriers(), WLANaStandard::ShortTrainingField(),
              0);
  // The first period as the standard's worked example prints it (three decimals).
  const std::array<Complex, 16> printed = {{
      {0.046, 0.046},
      {-0.132, 0.002},
      {-0.013, -0.079},
      {0.143, -0.013},
      {0.092, 0.000},
      {0.143, -0.013},
      {-0.013, -0.079},
      {-0.132, 0.002},
      {0.046, 0.046},
      {0.002, -0.132},
      {-0.079, -0.013},
      {-0.013, 0.143},
      {0.000, 0.092},
      {-0.013, 0.143},
      {-0.079, -0.013},
      {0.002, -0.132},
  }};
  for (std::size_t i = 0; i < printed.size(); ++i) {
    EXPECT_NEAR(ts.GetTimeForm()[i].re, printed[i].real(), 0.0006) << i;
    EXPECT_NEAR(ts.GetTimeForm()[i].im, printed[i].imag(), 0.0006) << i;
  }
}

TEST(WLANaTrainingSequence, LongSequenceIsTheStandardOne) {
  CJWLANaLongTS ts;
  ts.Compute();
  // The field starts with the guard interval: sample 160 is the period's first, field sample 32.
  ExpectForms(ts, WLANaStandard::LongTrainingSubcarriers(), WLANaStandard::LongTrainingField(), 32);
  // t[0] of the period is the mean of the subcarrier values: 10 / 64.
  EXPECT_NEAR(ts.GetTimeForm()[32].re, 10.0 / 64.0, 1e-6);
}
