#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "demod/ofdm/CJCZTGrid.h"
#include "support/TestSignals.h"

namespace {

// A symbol grid like the baseband processors' (15 kHz spacing, 30.72 MS/s), starting startSamples
// samples after the end of the prefix.
CJCZTGrid::Grid SymbolGrid(CJCZT::Type type, int startSamples) {
  constexpr double kTs = 1.0 / 30.72e6;
  return {type, startSamples * kTs, kTs, 2048, -35.5 * 15e3, 15e3, 72};
}

// Grids asked for in turn, more of them than are kept, each transform against one set up afresh
// for its grid alone: to the bit, whether its transform was kept, set up again or replaced.
TEST(CJCZTGrid, KeptTransformsGiveTheBitsOfFreshOnes) {
  const std::vector<CJComplex> time = RandomComplex(2048, 51);
  const std::vector<CJComplex> freq = RandomComplex(72, 52);
  const CJCZTGrid::Grid grids[] = {
      SymbolGrid(CJCZT::Type::FreqToTime, 0),   SymbolGrid(CJCZT::Type::TimeToFreq, 0),
      SymbolGrid(CJCZT::Type::TimeToFreq, -80), SymbolGrid(CJCZT::Type::TimeToFreq, -72),
      SymbolGrid(CJCZT::Type::TimeToFreq, -16), SymbolGrid(CJCZT::Type::FreqToTime, -144),
  };
  constexpr double kTolerance = 1e-3 / 30.72e6;
  CJCZTGrid kept;
  const int order[] = {1, 2, 3, 3, 1, 0, 2, 4, 5, 1, 0, 3, 2, 2, 5, 4, 0, 1};
  for (const int g : order) {
    SCOPED_TRACE(testing::Message() << "grid " << g);
    const CJCZTGrid::Grid& grid = grids[g];
    const CJComplex* input = grid.type == CJCZT::Type::TimeToFreq ? time.data() : freq.data();
    CJCZTGrid fresh;
    const std::span<const CJComplex> expected = fresh.Transform(grid, kTolerance, input);
    const std::span<const CJComplex> got = kept.Transform(grid, kTolerance, input);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_EQ(std::memcmp(got.data(), expected.data(), got.size_bytes()), 0);
  }
}

}  // namespace
