#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/FilterTables.h"
#include "dsp/FirCore.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

// The block with factor - 1 zeros after every point.
template <typename T>
std::vector<T> ZeroFilled(const std::vector<T>& x, int count, int factor) {
  std::vector<T> filled(static_cast<std::size_t>(count) * factor, T{});
  for (int i = 0; i < count; ++i) filled[static_cast<std::size_t>(i) * factor] = x[i];
  return filled;
}

// ApplyZeroFilled against Apply of the zero-filled block, bit for bit, for every block length from
// 1 (the whole filter wraps round) to past twice the filter, and a long block.
template <typename T>
void ExpectZeroFilledMatchesFilledBlock(const std::vector<float>& taps, const std::vector<T>& x) {
  FirCore<T> filled;
  FirCore<T> points;
  filled.SetTaps(taps.data(), static_cast<int>(taps.size()));
  points.SetTaps(taps.data(), static_cast<int>(taps.size()));
  for (const int factor : {1, 2, 3, 4, 5, 7, 8}) {
    std::vector<int> counts;
    for (int count = 1; count * factor <= 2 * static_cast<int>(taps.size()) + 3; ++count) counts.push_back(count);
    counts.push_back(static_cast<int>(x.size()));
    for (const int count : counts) {
      SCOPED_TRACE(testing::Message() << taps.size() << " taps, factor " << factor << ", " << count << " points");
      const std::vector<T> block = ZeroFilled(x, count, factor);
      filled.Apply(block.data(), count * factor, 1, "test");
      points.ApplyZeroFilled(x.data(), count, factor, "test");
      ASSERT_EQ(points.GetNumOutputPoints(), count * factor);
      ASSERT_EQ(std::memcmp(points.GetOutputData(), filled.GetOutputData(), sizeof(T) * count * factor), 0);
    }
  }
}

// The interpolator's tables and odd and even tap counts around the lane width, on real and complex
// data: the same sums in the same order, so the same bits.
TEST(FirCoreTest, ZeroFilledFilteringEqualsFilteringTheZeroFilledBlockToTheBit) {
  std::vector<std::vector<float>> tapSets;
  for (const int n : {1, 5, 8, 16, 17, 37}) tapSets.push_back(RandomReal(n, 300 + n));
  for (const int factor : {2, 3, 5, 7}) {
    const std::span<const float> table = InterpolationStageTaps(factor);
    tapSets.emplace_back(table.begin(), table.end());
  }
  const std::vector<CJComplex> complex = RandomComplex(400, 31);
  const std::vector<float> real = RandomReal(400, 32);
  for (const std::vector<float>& taps : tapSets) {
    ExpectZeroFilledMatchesFilledBlock(taps, complex);
    ExpectZeroFilledMatchesFilledBlock(taps, real);
  }
}

// A new tap set replaces the phases made from the old one.
TEST(FirCoreTest, ZeroFilledFilteringFollowsNewTaps) {
  const std::vector<CJComplex> x = RandomComplex(100, 5);
  const std::vector<float> first = RandomReal(21, 6);
  const std::vector<float> second = RandomReal(21, 7);
  FirCore<CJComplex> points;
  points.SetTaps(first.data(), 21);
  points.ApplyZeroFilled(x.data(), 100, 2, "test");
  points.SetTaps(second.data(), 21);
  points.ApplyZeroFilled(x.data(), 100, 2, "test");
  FirCore<CJComplex> filled;
  filled.SetTaps(second.data(), 21);
  const std::vector<CJComplex> block = ZeroFilled(x, 100, 2);
  filled.Apply(block.data(), 200, 1, "test");
  EXPECT_EQ(std::memcmp(points.GetOutputData(), filled.GetOutputData(), sizeof(CJComplex) * 200), 0);
}

TEST(FirCoreTest, ZeroFilledFilteringRefusesBadCalls) {
  const std::vector<CJComplex> x = RandomComplex(8, 1);
  const float tap = 1.0f;
  FirCore<CJComplex> points;
  FirCore<CJComplex> noTaps;
  points.SetTaps(&tap, 1);
  const std::string kTrail = "FirCoreTest\n";
  const ExpectedError cases[] = {
      {"no points", [&] { points.ApplyZeroFilled(x.data(), 0, 2, "FirCoreTest"); }, 0,
       "Invalid number of input points.", kTrail},
      {"null data", [&] { points.ApplyZeroFilled(nullptr, 8, 2, "FirCoreTest"); }, 0,
       "Null pointer to input data.", kTrail},
      {"no taps", [&] { noTaps.ApplyZeroFilled(x.data(), 8, 2, "FirCoreTest"); }, 0,
       "Invalid number of filter coefficients.", kTrail},
      {"factor", [&] { points.ApplyZeroFilled(x.data(), 8, 0, "FirCoreTest"); }, 0,
       "Invalid interpolation rate.", kTrail},
  };
  ExpectErrors(cases);
}

}  // namespace
