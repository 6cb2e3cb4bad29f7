/*
 * Checks the NR and LTE band-limiting filters against one list of tables, which gives both the
 * selector to use and the figures to expect. The taps are examined directly, then the filters run
 * on constant blocks and on single tones at the band edges. Filtering works in place and wraps
 * around the block, so whole-cycle tones can be measured without end effects. The last test passes
 * bad arguments and checks that the samples stay as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "demod/ofdm/BandlimitTables.h"
#include "demod/ofdm/CJLTEBandlimitFilter.h"
#include "demod/ofdm/CJNRBandlimitFilter.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

struct Table {
  bool nr;
  int selector;
  int numTaps;
  // Given to five decimals, hence the tolerance of 5e-6 in the comparison.
  double centreTap;
  double sampleRateHz;
  double passHz;  // half the widest allocation the table serves
  double stopHz;  // from here on the channel's neighbours are suppressed
};

// Selectors run from 1 to 4 for NR and from 1 to 6 for LTE. Every length is odd, so each table has
// a single middle tap.
const Table kTables[] = {
    {true, 1, 239, 0.04061, 1.96608e9, 24.75e6, 56e6},
    {true, 2, 119, 0.08128, 1.96608e9, 49.5e6, 112e6},
    {true, 3, 59, 0.16273, 1.96608e9, 99e6, 224e6},
    {true, 4, 31, 0.32476, 1.96608e9, 198.72e6, 445e6},
    {false, 1, 123, 0.07199, 30.72e6, 0.54e6, 1.7e6},
    {false, 2, 57, 0.15424, 30.72e6, 1.35e6, 3.4e6},
    {false, 3, 35, 0.25709, 30.72e6, 2.25e6, 5.7e6},
    {false, 4, 73, 0.38162, 30.72e6, 4.5e6, 7.3e6},
    {false, 5, 55, 0.53035, 30.72e6, 6.75e6, 9.6e6},
    {false, 6, 55, 0.66047, 30.72e6, 9e6, 11.3e6},
};

void Apply(const Table& t, std::vector<CJComplex>& samples) {
  const int count = static_cast<int>(samples.size());
  if (t.nr) {
    CJNRBandlimitFilter::Apply(samples.data(), count, t.selector);
  } else {
    CJLTEBandlimitFilter::Apply(samples.data(), count, t.selector);
  }
}

std::string Name(const Table& t) {
  return (t.nr ? "NR table " : "LTE table ") + std::to_string(t.selector);
}

// The gain of the filter for a tone on a whole number of cycles of the block, which the filter
// treats as periodic.
double ToneGain(const Table& t, int blockSize, int cycles) {
  // Negative cycles give a tone below the centre frequency.
  std::vector<CJComplex> samples(static_cast<std::size_t>(blockSize));
  for (int n = 0; n < blockSize; ++n) {
    const double angle = 2.0 * std::numbers::pi * cycles * n / blockSize;
    samples[n].Set(std::cos(angle), std::sin(angle));
  }
  Apply(t, samples);
  std::complex<double> sum;
  for (int n = 0; n < blockSize; ++n) {
    const double angle = 2.0 * std::numbers::pi * cycles * n / blockSize;
    // Turning each sample back by the tone's own angle makes the tone a constant, so it adds up
    // over the block while other whole-cycle tones cancel. An unchanged tone sums to blockSize and
    // gives 1; the magnitude ignores any phase shift.
    sum += std::complex<double>(samples[n].re, samples[n].im) * std::polar(1.0, -angle);
  }
  return std::abs(sum) / blockSize;
}

}  // namespace

TEST(BandlimitFilter, TablesAreSymmetricLowPassesOfUnitGain) {
  for (const Table& t : kTables) {
    SCOPED_TRACE(Name(t));
    const std::span<const float> taps =
        t.nr ? NRBandlimitTaps(t.selector) : LTEBandlimitTaps(t.selector);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(t.numTaps));
    EXPECT_NEAR(taps[taps.size() / 2], t.centreTap, 5e-6);
    for (std::size_t i = 0; i < taps.size(); ++i) EXPECT_EQ(taps[i], taps[taps.size() - 1 - i]);
    // The sum of the taps is the gain at zero frequency. The start value 0.0 makes the sum run in
    // double.
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.0, 1e-6);
  }
  // The two 55-tap tables are different filters.
  EXPECT_NE(LTEBandlimitTaps(5)[27], LTEBandlimitTaps(6)[27]);
}

// A constant block passes unchanged, the wrapped ends included.
TEST(BandlimitFilter, ConstantBlockPassesWithUnitGain) {
  for (const Table& t : kTables) {
    SCOPED_TRACE(Name(t));
    // The block is longer than the longest table, 239 taps, and its two parts differ, so swapped
    // parts would show.
    std::vector<CJComplex> samples(1000, CJComplex(0.3f, -0.7f));
    Apply(t, samples);
    ASSERT_EQ(samples.size(), 1000u);
    for (const CJComplex& s : samples) {
      EXPECT_NEAR(s.re, 0.3f, 1e-6f);
      EXPECT_NEAR(s.im, -0.7f, 1e-6f);
    }
  }
}

// The edges of the widest allocation pass within 0.05 dB on both sides; the neighbouring channels
// are 50 dB down.
TEST(BandlimitFilter, PassesTheChannelAndSuppressesItsNeighbours) {
  for (const Table& t : kTables) {
    SCOPED_TRACE(Name(t));
    // The bins are 240 kHz wide for NR and 5 kHz for LTE.
    const int blockSize = t.nr ? 8192 : 6144;
    const double binHz = t.sampleRateHz / blockSize;
    // Rounding down keeps the tone inside the passband, rounding up puts the other at or beyond
    // the stop edge. NR table 1: 24.75e6 / 240e3 = 103.125 gives bin 103, and 56e6 / 240e3 = 233.3
    // gives bin 234.
    const int passBin = static_cast<int>(std::floor(t.passHz / binHz));
    const int stopBin = static_cast<int>(std::ceil(t.stopHz / binHz));
    for (const int sign : {1, -1}) {
      // The absolute value limits gain as well as loss; the stop check below needs only an upper
      // limit.
      EXPECT_LE(std::abs(20.0 * std::log10(ToneGain(t, blockSize, sign * passBin))), 0.05);
      EXPECT_LE(20.0 * std::log10(ToneGain(t, blockSize, sign * stopBin)), -50.0);
    }
  }
}

TEST(BandlimitFilter, RefusesBadInputAndLeavesTheSamples) {
  std::vector<CJComplex> samples = RandomComplex(64, 11);
  const std::vector<CJComplex> original = samples;
  CJComplex* const data = samples.data();
  const char* nr = "CJNRBandlimitFilter::Apply\n";
  const char* lte = "CJLTEBandlimitFilter::Apply\n";
  // Each case spoils one argument and keeps the others valid, so the message can only come from
  // that one. Selectors 5 and 7 are the first past the end of their lists.
  const ExpectedError cases[] = {
      {"NR null", [] { CJNRBandlimitFilter::Apply(nullptr, 64, 1); }, 0,
       "Null pointer to input data.", nr},
      {"NR count 0", [&] { CJNRBandlimitFilter::Apply(data, 0, 1); }, 0,
       "Invalid number of input points", nr},
      {"NR selector 0", [&] { CJNRBandlimitFilter::Apply(data, 64, 0); }, 0,
       "Invalid modulation type.", nr},
      {"NR selector 5", [&] { CJNRBandlimitFilter::Apply(data, 64, 5); }, 0,
       "Invalid modulation type.", nr},
      {"LTE null", [] { CJLTEBandlimitFilter::Apply(nullptr, 64, 1); }, 0,
       "Null pointer to input data.", lte},
      {"LTE count -3", [&] { CJLTEBandlimitFilter::Apply(data, -3, 1); }, 0,
       "Invalid number of input points", lte},
      {"LTE selector 7", [&] { CJLTEBandlimitFilter::Apply(data, 64, 7); }, 0,
       "Invalid modulation type.", lte},
  };
  ExpectErrors(cases);
  // Compared once after all cases, so a write by any of the refused calls would show.
  EXPECT_EQ(samples, original);
}
