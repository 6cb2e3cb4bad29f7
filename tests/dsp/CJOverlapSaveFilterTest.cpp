#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/CJCFIR.h"
#include "dsp/CJOverlapSaveFilter.h"
#include "support/TestSignals.h"

namespace {

struct OverlapSaveCase {
  int numPoints;
  int numTaps;
};

// Blocks shorter than the filter, shorter than one segment, and of many segments with a ragged
// last one, under filters of one tap to a long receive filter: the output is the direct circular
// sum's to single-precision rounding.
TEST(CJOverlapSaveFilterTest, MatchesTheDirectCircularFilter) {
  const OverlapSaveCase cases[] = {{1, 1}, {5, 7}, {300, 251}, {2047, 1}, {10000, 31}, {100003, 621}};
  for (const OverlapSaveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.numPoints << " taps " << c.numTaps);
    const std::vector<CJComplex> x = RandomComplex(c.numPoints, 31);
    const std::vector<float> taps = RandomReal(c.numTaps, 32);
    CJCFIR direct;
    direct.SetTaps(taps.data(), c.numTaps);
    direct.Apply(x.data(), c.numPoints);
    CJOverlapSaveFilter filter;
    filter.SetTaps(taps);
    EXPECT_EQ(filter.GetNumTaps(), c.numTaps);
    std::vector<CJComplex> out(static_cast<std::size_t>(c.numPoints));
    filter.Filter(x.data(), c.numPoints, out.data());
    // Sums of numTaps random products of unit size are about sqrt(numTaps).
    const double tolerance = 1e-5 * std::sqrt(static_cast<double>(c.numTaps));
    for (int k = 0; k < c.numPoints; ++k) {
      ASSERT_NEAR(out[k].re, direct.GetOutputData()[k].re, tolerance) << k;
      ASSERT_NEAR(out[k].im, direct.GetOutputData()[k].im, tolerance) << k;
    }
  }
}

}  // namespace
