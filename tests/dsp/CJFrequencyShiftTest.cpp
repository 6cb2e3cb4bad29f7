/*
 * Checks the frequency shifter by comparing its samples with a rotation computed in double
 * precision, and its block labels with the values a shift should leave. Compute takes either raw
 * samples with a rate or a CJCArrayTD that carries its own, and leaves the result in a block the
 * object owns, reached through GetOutput. That block can be passed back in as the next input,
 * which undoes a shift when the frequency is negated.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "dsp/CJFrequencyShift.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

// Refers to the block's own samples without copying, so the view must not outlive them.
std::span<const CJComplex> Points(const CJCArrayTD& block) {
  return {block.GetData(), static_cast<std::size_t>(block.GetNumPoints())};
}

// in[i] e^(j 2 pi f (i + 1) / fs) in double precision: the oscillator turns the first sample too.
std::vector<std::complex<double>> Rotated(std::span<const CJComplex> in, double freqHz,
                                          double sampleRateHz) {
  std::vector<std::complex<double>> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Each angle comes straight from the index, so no rounding error builds up along the block. At
    // f = fs / 4 sample 0 already turns by pi / 2.
    const double angle =
        2.0 * std::numbers::pi * freqHz * static_cast<double>(i + 1) / sampleRateHz;
    out.push_back(std::complex<double>(in[i].re, in[i].im) * std::polar(1.0, angle));
  }
  return out;
}

}  // namespace

// Long blocks check that the re-seeded rotator does not drift; fs / 4 turns sample i by (i + 1)
// quarter turns, 0 Hz leaves the block as it is.
TEST(CJFrequencyShift, TurnsEverySampleFromTheFirstOn) {
  const std::vector<CJComplex> x = RandomComplex(20000, 7);
  CJFrequencyShift shift;
  for (const double freqHz : {0.0, 2.5e5, 123456.7, -3.3e5}) {
    SCOPED_TRACE(freqHz);
    shift.Compute(x.data(), static_cast<int>(x.size()), 1e6, freqHz);
    const CJCArrayTD& out = *shift.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), 20000);
    EXPECT_EQ(out.GetSampleRate(), 1e6);
    EXPECT_LE(MaxAbsError(Points(out), Rotated(x, freqHz, 1e6)), 1e-5);
  }
  shift.Compute(x.data(), 4, 1e6, 0.0);
  // At 0 Hz the samples must come back exactly, not just within a tolerance.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shift.GetOutput()->GetData()[i], x[i]);
  shift.Compute(x.data(), 4, 1e6, 2.5e5);
  // A quarter turn multiplies sample 0 by j; sample 1 turns by two quarters, which flips its sign.
  const CJComplex j1 = x[0] * CJComplex(0.0f, 1.0f);
  EXPECT_NEAR(shift.GetOutput()->GetData()[0].re, j1.re, 1e-6);
  EXPECT_NEAR(shift.GetOutput()->GetData()[0].im, j1.im, 1e-6);
  EXPECT_NEAR(shift.GetOutput()->GetData()[1].re, -x[1].re, 1e-6);
  EXPECT_NEAR(shift.GetOutput()->GetData()[1].im, -x[1].im, 1e-6);
}

// The shifted block describes the same absolute frequencies: the centre moves down by the shift.
TEST(CJFrequencyShift, RelabelsTheCentreFrequency) {
  const std::vector<CJComplex> x = RandomComplex(100, 3);
  CJCArrayTD block;
  block.Set(x.data(), 100, 4e6, 0.125);
  block.SetCenterFreq(1e9);
  block.SetBandwidth(3e6);
  CJFrequencyShift shift;
  shift.Compute(&block, 1e6);
  const CJCArrayTD& out = *shift.GetOutput();
  // 1e9 - 1e6 = 999e6; time origin, bandwidth and sample rate pass through unchanged.
  EXPECT_EQ(out.GetCenterFreq(), 999e6);
  EXPECT_EQ(out.GetTimeOrigin(), 0.125);
  EXPECT_EQ(out.GetBandwidth(), 3e6);
  EXPECT_EQ(out.GetSampleRate(), 4e6);
  EXPECT_TRUE(out.IsComplex());
  EXPECT_LE(MaxAbsError(Points(out), Rotated(x, 1e6, 4e6)), 1e-5);

  // Once the block is marked as not complex, its centre of 1e9 no longer counts: the result is 0 -
  // 1e6 = -1e6. Shifting that output by -1e6 brings the centre back to 0 and cancels each sample's
  // turn, leaving x.
  block.SetIsComplex(false);
  shift.Compute(&block, 1e6);
  EXPECT_EQ(shift.GetOutput()->GetCenterFreq(), -1e6);
  // The object's own output shifted again turns on from where it stands.
  shift.Compute(shift.GetOutput(), -1e6);
  EXPECT_EQ(shift.GetOutput()->GetCenterFreq(), 0.0);
  EXPECT_LE(MaxAbsError(Points(*shift.GetOutput()), Rotated(x, 0.0, 4e6)), 1e-5);
}

TEST(CJFrequencyShift, RejectsBadInput) {
  CJFrequencyShift shift;
  const CJComplex data[2] = {};
  CJCArrayTD empty;
  // This block has two points but no sample rate, so it passes the data check and fails on the
  // rate. The empty block fails earlier, with the same message as a null pointer.
  CJCArrayTD unrated(2);
  const char* const trail = "CJFrequencyShift::Compute\n";
  const ExpectedError cases[] = {
      {"null data", [&] { shift.Compute(nullptr, 2, 1e6, 0.0); }, 0, "Null pointer to input data.",
       trail},
      {"no points", [&] { shift.Compute(data, 0, 1e6, 0.0); }, 0, "Invalid number of input points.",
       trail},
      {"rate 0", [&] { shift.Compute(data, 2, 0.0, 0.0); }, 0, "Invalid sample rate.", trail},
      {"null block", [&] { shift.Compute(nullptr, 0.0); }, 0, "Null pointer to input data.", trail},
      {"empty block", [&] { shift.Compute(&empty, 0.0); }, 0, "Null pointer to input data.", trail},
      {"block without rate", [&] { shift.Compute(&unrated, 0.0); }, 0, "Invalid sample rate.",
       trail},
  };
  ExpectErrors(cases);
}
