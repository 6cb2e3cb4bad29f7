/*
 * Checks the noise filter at two levels. The tap tables are first held to one set of band limits,
 * once per sample rate; then the filter class is run on random, constant and tone blocks to show
 * that the rate picks the right table and that the samples come out filtered as the table says.
 * The last test covers what the filter keeps between calls: its output buffer, and the previous
 * result after an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <span>
#include <vector>

#include "core/CJComplex.h"
#include "demod/singlecarrier/CJDocsisNoiseFilter.h"
#include "demod/singlecarrier/DocsisFilterTables.h"
#include "dsp/CJCFIR.h"
#include "support/ErrorExpectations.h"
#include "support/FilterResponse.h"
#include "support/TestSignals.h"

namespace {

constexpr double kRate512 = 15360000.0;
constexpr double kRate536 = 16081611.0;
constexpr double kRate506 = 15170823.0;

// What differs from rate to rate: the length of the table and its middle tap. The band limits are
// shared and stand in the test body.
struct DocsisMask {
  double sampleRateHz;
  int numTaps;
  double centreTap;
};

// GoogleTest finds this overload through the parameter's namespace and uses it in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const DocsisMask& mask, std::ostream* os) { *os << mask.sampleRateHz << " Hz"; }

class DocsisFilterMaskTest : public testing::TestWithParam<DocsisMask> {};

// Band limits in absolute frequencies, the same for every rate.
TEST_P(DocsisFilterMaskTest, MeetsTheBandLimits) {
  const DocsisMask& m = GetParam();
  std::span<const float> taps;
  for (const DocsisFilterTable& table : DocsisNoiseFilterTables()) {
    // The rates are compared exactly, so the constants above must equal those in the tables. If
    // none matches, taps stays empty and the size check below ends the test before any tap is
    // read.
    if (table.sampleRateHz == m.sampleRateHz) taps = table.taps;
  }
  ASSERT_EQ(static_cast<int>(taps.size()), m.numTaps);
  // The counts are odd, so the middle tap has no partner: with 165 taps the pairs run from 0 to 81
  // and tap 82 stands alone.
  for (std::size_t i = 0; i < taps.size() / 2; ++i) {
    ASSERT_EQ(taps[i], taps[taps.size() - 1 - i]) << "asymmetric at tap " << i;
  }
  double sum = 0.0;
  for (const float h : taps) sum += h;
  EXPECT_NEAR(sum, 1.0, 1e-6);
  EXPECT_NEAR(taps[taps.size() / 2], m.centreTap, 0.001 * m.centreTap);

  const double fs = m.sampleRateHz;
  EXPECT_LE(WorstPassbandDeviationDb(taps, 2.6e6 / fs), 0.02);
  EXPECT_GE(LeastStopbandAttenuationDb(taps, 3.10e6 / fs), 60.0);
  const double minus3dB = std::pow(10.0, -3.0 / 20.0);
  const double minus40dB = 0.01;
  // Both crossings are searched between the passband edge and the stopband edge, where the
  // response falls through 0.708 and then 0.01, and may lie 10 kHz off.
  EXPECT_NEAR(FrequencyWhereMagnitudeFalls(taps, minus3dB, 2.6e6 / fs, 3.1e6 / fs) * fs, 2.91e6,
              1e4);
  EXPECT_NEAR(FrequencyWhereMagnitudeFalls(taps, minus40dB, 2.6e6 / fs, 3.1e6 / fs) * fs, 3.08e6,
              1e4);
}

INSTANTIATE_TEST_SUITE_P(AllRates, DocsisFilterMaskTest,
                         testing::Values(DocsisMask{kRate512, 165, 0.383196},
                                         DocsisMask{kRate536, 173, 0.366086},
                                         DocsisMask{kRate506, 163, 0.387931}),
                         [](const testing::TestParamInfo<DocsisMask>& info) {
                           // Test names may hold only letters, digits and underscores, so the rate
                           // is written as a whole number, as in Rate15360000.
                           return "Rate" +
                                  std::to_string(static_cast<long>(info.param.sampleRateHz));
                         });

std::vector<CJComplex> Tone(int n, double frequencyHz, double sampleRateHz) {
  std::vector<CJComplex> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double phase = 2.0 * std::numbers::pi * frequencyHz * i / sampleRateHz;
    x[i].Set(std::cos(phase), std::sin(phase));
  }
  return x;
}

// The largest magnitude of the samples from first to the end less first: the part of a circular
// filter's output that the wrap at the block's ends does not reach.
double PeakAwayFromEnds(std::span<const CJComplex> y, int first) {
  double peak = 0.0;
  // The bound is written as a sum because the size is unsigned and size less first could wrap
  // round. The block must be longer than twice first, or no sample is looked at and the peak stays
  // 0.
  for (std::size_t i = first; i + first < y.size(); ++i) peak = std::max(peak, double{y[i].Mag()});
  return peak;
}

}  // namespace

// Each rate within 1 Hz selects its own table: the output is the circular filtering by exactly
// that table.
TEST(CJDocsisNoiseFilter, RateSelectsItsTable) {
  const std::vector<CJComplex> x = RandomComplex(700, 5);
  const std::span<const DocsisFilterTable> tables = DocsisNoiseFilterTables();
  ASSERT_EQ(tables.size(), 3u);
  CJDocsisNoiseFilter filter;
  for (const DocsisFilterTable& table : tables) {
    // -1.0 Hz lies on the edge of the tolerance, which therefore belongs to it.
    for (const double offsetHz : {-1.0, 0.9}) {
      filter.Apply(x.data(), 700, table.sampleRateHz + offsetHz);
      CJCFIR reference;
      reference.SetTaps(table.taps.data(), static_cast<int>(table.taps.size()));
      reference.Apply(x.data(), 700);
      ASSERT_EQ(filter.GetNumOutputPoints(), 700);
      for (int i = 0; i < 700; ++i) {
        // Equality is exact, with no tolerance, so the filter has to do the same arithmetic as a
        // plain CJCFIR loaded with the table.
        ASSERT_EQ(filter.GetOutputData()[i], reference.GetOutputData()[i])
            << table.sampleRateHz << " + " << offsetHz << " Hz, sample " << i;
      }
    }
  }
}

// A constant passes with unit gain; a tone in the stopband of every rate is 60 dB down.
TEST(CJDocsisNoiseFilter, PassesDCAndRemovesOutOfBandNoise) {
  CJDocsisNoiseFilter filter;
  // A constant has no jump where the block wraps, so here even the first and last samples must
  // come out right.
  const std::vector<CJComplex> dc(1000, CJComplex(0.5f, -0.25f));
  filter.Apply(dc.data(), 1000, kRate512);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NEAR(filter.GetOutputData()[i].re, 0.5f, 1e-5f) << i;
    ASSERT_NEAR(filter.GetOutputData()[i].im, -0.25f, 1e-5f) << i;
  }
  for (const double rate : {kRate512, kRate536, kRate506}) {
    for (const double toneHz : {3.1e6, 3.5e6, -5.0e6, 0.49 * rate}) {
      const std::vector<CJComplex> x = Tone(2000, toneHz, rate);
      filter.Apply(x.data(), 2000, rate);
      // These tones need not fit whole periods: 3.1 MHz at 15.36 MHz makes about 403.6 in 2000
      // samples, and the jump at the wrap spreads over all frequencies. A centred filter of 173
      // taps carries it 86 samples inwards, within the 100 skipped. The tones have magnitude 1, so
      // 1e-3 is 60 dB down.
      EXPECT_LE(PeakAwayFromEnds({filter.GetOutputData(), 2000}, 100), 1e-3)
          << rate << " Hz, tone " << toneHz;
    }
  }
}

// The output buffer stays while the count stays; an error leaves the previous output as it was.
TEST(CJDocsisNoiseFilter, OutputBufferAndErrors) {
  CJDocsisNoiseFilter filter;
  const std::vector<CJComplex> x = RandomComplex(2000, 9);
  filter.Apply(x.data(), 1000, kRate536);
  const CJComplex* first = filter.GetOutputData();
  filter.Apply(x.data() + 500, 1000, kRate536);
  EXPECT_EQ(filter.GetOutputData(), first);
  filter.Apply(x.data(), 2000, kRate536);
  ASSERT_EQ(filter.GetNumOutputPoints(), 2000);
  // A copy, since the pointer alone would show whatever the buffer holds later and the comparison
  // at the end would prove nothing.
  const std::vector<CJComplex> kept(filter.GetOutputData(), filter.GetOutputData() + 2000);

  const auto apply = [&](const CJComplex* data, int n, double rate) {
    return [&filter, data, n, rate] { filter.Apply(data, n, rate); };
  };
  const std::string trail = "CJDocsisNoiseFilter::Apply\n";
  const ExpectedError cases[] = {
      {"no data", apply(nullptr, 100, kRate512), 0, "Null pointer to input data.", trail},
      {"no points", apply(x.data(), 0, kRate512), 0, "Invalid number of input points", trail},
      {"rate 1.5 Hz off", apply(x.data(), 100, kRate512 + 1.5), 0, "Unhandled sample rate.", trail},
      {"rate of 5 Msym/s", apply(x.data(), 100, 15.0e6), 0, "Unhandled sample rate.", trail},
  };
  ExpectErrors(cases);
  // The count is checked first because the next line reads 2000 samples from the buffer.
  ASSERT_EQ(filter.GetNumOutputPoints(), 2000);
  const std::vector<CJComplex> after(filter.GetOutputData(), filter.GetOutputData() + 2000);
  EXPECT_EQ(after, kept);
}
