/*
 * Compares the ring ratios that CJDvb looks up with written-out values, then hands them to
 * DvbApskRingsOf, so that a bad entry shows as a wrong number or as rings out of order. The second
 * test asks for pairings of standard and symbol type that have no ratios, where the lookup must
 * throw a CJError with a set message and call stack.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CJError.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/DvbApskRings.h"
#include "dsp/CJSymbol.h"

// Every standard ratio set, filled up with 1.0 as the DVB dialog does, gives the receiver rings that
// rise strictly to the outer one, one ring per gamma plus the innermost.
TEST(CJDvbGammas, EveryTableRowGivesRisingRings) {
  struct Case {
    int standard;
    int symbolType;
    std::vector<double> gammas;
  };
  const Case cases[] = {
      {DVB_STANDARD_S2, SYMBOL_16APSK, {3.15}},
      {DVB_STANDARD_S2, SYMBOL_32APSK, {2.84, 5.27}},
      {DVB_STANDARD_S2X, SYMBOL_16APSK, {3.7}},
      {DVB_STANDARD_S2X, SYMBOL_32APSK, {2.85, 5.55}},
      {DVB_STANDARD_S2X, SYMBOL_64APSK, {2.4, 4.3, 7.0}},
      {DVB_STANDARD_S2X, SYMBOL_256APSK, {1.791, 2.405, 2.98, 3.569, 4.235, 5.078, 6.536}},
  };
  for (const Case& c : cases) {
    const int n = CJDvb::DvbsNumGammas(c.standard, c.symbolType);
    // Stops here on a mismatch, since the loop below reads c.gammas up to index n - 1 and a larger
    // n would run past it.
    ASSERT_EQ(n, static_cast<int>(c.gammas.size())) << c.symbolType;
    DvbRingRatios ratios = {1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F};
    for (int k = 1; k <= n; ++k) {
      EXPECT_DOUBLE_EQ(CJDvb::DvbsGammaValue(c.standard, c.symbolType, k), c.gammas[k - 1]);
      ratios[static_cast<std::size_t>(k - 1)] = static_cast<float>(CJDvb::DvbsGammaValue(c.standard, c.symbolType, k));
    }
    // For S2 16-APSK n is 1, so ratios starts 3.15, 1, 1 and two rings are due, radius[1] being
    // 1.0.
    const DvbApskRings rings = DvbApskRingsOf(c.symbolType, ratios);
    ASSERT_EQ(rings.count, n + 1) << c.symbolType;
    for (int k = 1; k < rings.count; ++k) EXPECT_LT(rings.radius[k - 1], rings.radius[k]) << c.symbolType;
    EXPECT_DOUBLE_EQ(rings.radius[static_cast<std::size_t>(n)], 1.0);
  }
}

TEST(CJDvbGammas, OtherPairingsAreUnknownCodingRates) {
  struct Case {
    int standard;
    int symbolType;
  };
  const Case cases[] = {{DVB_STANDARD_S2, SYMBOL_QPSK},    {DVB_STANDARD_S2X, SYMBOL_8PSK},
                        {DVB_STANDARD_S2, SYMBOL_64APSK},  {DVB_STANDARD_S2, SYMBOL_256APSK},
                        {DVB_STANDARD_RCS2, SYMBOL_16APSK}};
  for (const Case& c : cases) {
    try {
      (void)CJDvb::DvbsNumGammas(c.standard, c.symbolType);
      // Reached only if nothing was thrown; without it a lookup that returned a count would pass
      // unseen.
      ADD_FAILURE() << c.symbolType;
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), "Unknown coding rate.");
      EXPECT_EQ(error.GetCallStack(), "CJDvb::DvbsNumGammas\n");
    }
  }
  // The index counts from 1 and this pairing has three ratios, so 4 is the first one out of range.
  EXPECT_THROW((void)CJDvb::DvbsGammaValue(DVB_STANDARD_S2X, SYMBOL_64APSK, 4), CJError);
}
