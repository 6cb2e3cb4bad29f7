/*
 * Checks the carrier correction against a double precision reference: a random block is turned by
 * several pairs of phase and frequency shift, and each output sample is compared with the input
 * sample times the expected rotation. One corrector and one input block serve all the pairs, so a
 * result must not depend on the Compute before it. The error test reuses one corrector in the same
 * way.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJCarrierCorrect.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

// Sample i is turned by exactly phase + 2 pi shift i / fs: the detected phase holds at sample 0
// and the shift turns on from there, whatever the shift. The output keeps samples and rate only.
TEST(CJCarrierCorrect, TurnsEverySampleByPhaseAndShift) {
  constexpr int kN = 5000;
  constexpr double kFs = 2.0e6;
  const std::vector<CJComplex> x = RandomComplex(kN, 21);
  CJCArrayTD block;
  // Time origin, centre frequency and bandwidth are set to non-zero values here, so that the zeros
  // expected in the output show that they were not carried over.
  block.Set(x.data(), kN, kFs, 1.0e-3);
  block.SetCenterFreq(2.4e9);
  block.SetBandwidth(1.0e6);
  CJCarrierCorrect correct;
  correct.SetInput(&block);
  for (const double shiftHz : {0.0, 25.0e3, -61.0e3}) {
    for (const float phaseDeg : {0.0f, -37.5f, 170.0f}) {
      SCOPED_TRACE(std::to_string(shiftHz) + " Hz, " + std::to_string(phaseDeg) + " degrees");
      correct.SetPhase(phaseDeg);
      correct.SetFrequencyShift(shiftHz);
      correct.Compute();
      const CJCArrayTD* out = correct.GetOutput();
      ASSERT_EQ(out->GetNumPoints(), kN);
      EXPECT_EQ(out->GetSampleRate(), kFs);
      EXPECT_EQ(out->GetTimeOrigin(), 0.0);
      EXPECT_EQ(out->GetCenterFreq(), 0.0);
      EXPECT_EQ(out->GetBandwidth(), 0.0);
      double worst = 0.0;
      for (int i = 0; i < kN; ++i) {
        // At 25 kHz and 2 MHz each sample turns 4.5 degrees further than the one before, so sample
        // 20 stands 90 degrees past sample 0.
        const double turn =
            phaseDeg * std::numbers::pi / 180.0 + 2.0 * std::numbers::pi * shiftHz * i / kFs;
        const std::complex<double> expected =
            std::complex<double>(x[i].re, x[i].im) * std::polar(1.0, turn);
        worst = std::max(
            worst,
            std::abs(std::complex<double>(out->GetData()[i].re, out->GetData()[i].im) - expected));
      }
      EXPECT_LT(worst, 2e-5);
    }
  }
}

TEST(CJCarrierCorrect, Errors) {
  CJCArrayTD empty;
  const std::vector<CJComplex> x = RandomComplex(10, 1);
  CJCArrayTD noRate;
  noRate.Set(x.data(), 10);  // the plain fill leaves the rate at 0
  CJCarrierCorrect correct;
  const auto run = [&correct](const CJCArrayTD* block) {
    // The block pointer is captured by value because the parameter is gone once run returns; the
    // corrector outlives the calls and is captured by reference.
    return [&correct, block] {
      correct.SetInput(block);
      correct.Compute();
    };
  };
  const std::string trail = "CJCarrierCorrect::Compute\n";
  const ExpectedError cases[] = {
      {"no block", run(nullptr), 0, "Null pointer to input data.", trail},
      {"empty block", run(&empty), 0, "Null pointer to input data.", trail},
      {"no rate", run(&noRate), 0, "Invalid sample rate.", trail},
  };
  ExpectErrors(cases);
}
