/*
 * Checks the built-in low-pass, decimation and interpolation tap tables against numeric masks.
 * AllMasks pairs each table with its limits, and the parameterized test runs once per mask,
 * checking length and symmetry first, then gain, frequency response and, for interpolators, the
 * sum of each phase. A separate test confirms that unsupported types and factors give empty
 * tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "dsp/FilterTables.h"
#include "support/FilterResponse.h"

namespace {

// AllMasks fills this by position, so the member order must match its initializer lists. The taps
// are a view, so the tables must outlive the masks that the test framework keeps.
struct TableMask {
  std::string name;
  std::span<const float> taps;
  int numTaps;
  // Frequencies as fractions of the rate at which the table runs.
  double passEdge;
  double stopEdge;
  double maxDeviationDb;  // largest |gain| in dB from 0 to passEdge
  double minAttenDb;      // least attenuation from stopEdge to half the rate
  double halfAmplitudeFreq;
  double halfAmplitudeTolerance;
  double centreTap;       // nominal value, checked within 1 %
  double sumToleranceDb;  // |20 log10(sum of taps)|
  // Interpolation by this factor (0: none) holds a constant within holdTolerance at every phase.
  int interpolationFactor = 0;
  double holdTolerance = 0.0;
};

// Found by argument-dependent lookup, so a failure prints the mask's name instead of its raw
// bytes.
void PrintTo(const TableMask& mask, std::ostream* os) { *os << mask.name; }

std::vector<TableMask> AllMasks() {
  std::vector<TableMask> masks;
  // Types run 2 to 20 by one, then 22 to 40 by two: 19 + 10 = 29 tables.
  for (int type = 2; type <= 40; type += type < 20 ? 1 : 2) {
    // Type 2 gives 0.03 of the rate and type 40 gives 0.41. An ideal low-pass has a centre tap of
    // twice its cutoff, hence 2.0 * fc below.
    const double fc = (type + 1) / 100.0;
    masks.push_back({"LowPassType" + std::to_string(type), LowPassTaps(type), kLowPassNumTaps,
                     fc - 0.008, fc + 0.01, 0.06, 72.0, fc, 0.0005, 2.0 * fc, 1e-6});
  }
  struct Stage {
    int factor;
    int decimationTaps;
    int interpolationTaps;
  };
  for (const Stage s :
       {Stage{2, 47, 51}, Stage{3, 73, 77}, Stage{5, 121, 129}, Stage{7, 169, 181}}) {
    const double f = s.factor;
    masks.push_back({"DecimationBy" + std::to_string(s.factor), DecimationStageTaps(s.factor),
                     s.decimationTaps, 0.4 / f, 0.6 / f, 0.001, 78.0, 0.5 / f, 0.005 / f, 1.0 / f,
                     0.001});
    masks.push_back({"InterpolationBy" + std::to_string(s.factor), InterpolationStageTaps(s.factor),
                     s.interpolationTaps, 0.4 / f, 0.6 / f, 0.001, 88.0, 0.498 / f, 0.005 / f,
                     1.0 / f, 0.001, s.factor, 8e-5});
  }
  return masks;
}

class FilterTableMaskTest : public testing::TestWithParam<TableMask> {};

TEST_P(FilterTableMaskTest, MeetsItsMask) {
  const TableMask& m = GetParam();
  const std::span<const float> taps = m.taps;
  // Stops here on an empty or short table, before the middle tap is indexed.
  ASSERT_EQ(static_cast<int>(taps.size()), m.numTaps);

  for (std::size_t i = 0; i < taps.size() / 2; ++i) {
    ASSERT_EQ(taps[i], taps[taps.size() - 1 - i]) << "asymmetric at tap " << i;
  }
  // Summed in double because the low-pass limit of 1e-6 dB is about one part in 10^7, near float
  // resolution.
  double sum = 0.0;
  for (const float h : taps) sum += h;
  EXPECT_LE(std::abs(MagnitudeDb(sum)), m.sumToleranceDb) << "sum " << sum;
  EXPECT_NEAR(taps[taps.size() / 2], m.centreTap, 0.01 * m.centreTap);

  EXPECT_LE(WorstPassbandDeviationDb(taps, m.passEdge), m.maxDeviationDb);
  EXPECT_GE(LeastStopbandAttenuationDb(taps, m.stopEdge), m.minAttenDb);
  EXPECT_NEAR(FrequencyWhereMagnitudeFalls(taps, 0.5, m.passEdge, m.stopEdge), m.halfAmplitudeFreq,
              m.halfAmplitudeTolerance);

  // After zero insertion, output phase p sees every F-th tap from p on, with gain F.
  const int centre = static_cast<int>(taps.size()) / 2;
  for (int phase = 0; phase < m.interpolationFactor; ++phase) {
    double phaseSum = 0.0;
    for (int j = 0; j < static_cast<int>(taps.size()); ++j) {
      // The second modulo keeps the remainder non-negative left of the centre. With 77 taps and
      // factor 3, tap 0 gives -38 % 3 = -2, then phase 1; the centre tap is in phase 0.
      if (((j - centre) % m.interpolationFactor + m.interpolationFactor) % m.interpolationFactor ==
          phase) {
        phaseSum += taps[j];
      }
    }
    EXPECT_NEAR(m.interpolationFactor * phaseSum, 1.0, m.holdTolerance) << "phase " << phase;
  }
}

INSTANTIATE_TEST_SUITE_P(AllTables, FilterTableMaskTest, testing::ValuesIn(AllMasks()),
                         [](const testing::TestParamInfo<TableMask>& info) {
                           // Test names must be unique and alphanumeric, which the mask names are.
                           return info.param.name;
                         });

TEST(FilterTablesTest, OnlyTheBuiltInTypesAndFactorsHaveTables) {
  // Odd types above 20 are absent, as are those outside 2 to 40.
  for (const int type : {-1, 0, 1, 21, 23, 39, 41, 42})
    EXPECT_TRUE(LowPassTaps(type).empty()) << type;
  for (const int factor : {0, 1, 4, 6, 11}) {
    EXPECT_TRUE(DecimationStageTaps(factor).empty()) << factor;
    EXPECT_TRUE(InterpolationStageTaps(factor).empty()) << factor;
  }
  // The 29 low-pass tables are distinct: each type reaches its own table.
  EXPECT_NE(LowPassTaps(20)[119], LowPassTaps(22)[119]);
  EXPECT_NE(LowPassTaps(38)[119], LowPassTaps(40)[119]);
}

}  // namespace
