/*
 * Drives the symbol slicer with constellation points of known type, level and rotation, and checks
 * the scaled symbols, the decisions, the gain and the phase it reports. Most tests go through
 * PSKSliced, which fills a block, configures a slicer and runs Compute in its constructor, so a
 * test only reads results. Exact decision boundaries of the amplitude-dependent types are tested
 * on the static Decide instead, because Compute rescales its input first. The later tests cover
 * blocks that give no usable level, rejected settings, and outputs being cleared when Compute
 * throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/SymbolBlocks.h"
#include "support/SymbolImpairments.h"
#include "support/SymbolMapper.h"

namespace {

constexpr double kPSKIdealSymbolsFromSymbolsSymbolRate = 1.0e6;
// The types Compute must accept. The error test at the end names types outside this list, such as
// SYMBOL_D8PSK and SYMBOL_32APSK, that must be rejected, so a newly supported type has to move
// from there to here.
constexpr int kSlicedTypes[] = {SYMBOL_BPSK,  SYMBOL_QPSK,  SYMBOL_OQPSK,
                                SYMBOL_DQPSK, SYMBOL_8PSK,  SYMBOL_16APSK,
                                SYMBOL_16QAM, SYMBOL_64QAM, SYMBOL_256QAM};

// Works in double and narrows to float last, so that a point 0.01 degrees from a sector boundary,
// such as 22.49 against 22.5, stays on its own side.
CJComplex AtDegrees(double degrees, double radius = 1.0) {
  const double rad = degrees * std::numbers::pi / 180.0;
  return {static_cast<float>(radius * std::cos(rad)), static_cast<float>(radius * std::sin(rad))};
}

void ExpectNear(const CJComplex& actual, const CJComplex& expected, double tolerance) {
  EXPECT_NEAR(actual.re, expected.re, tolerance);
  EXPECT_NEAR(actual.im, expected.im, tolerance);
}

// A slicer that has sliced the given symbols, held for oversample samples each.
struct PSKSliced {
  // Declared before the slicer, which is handed its address: members are destroyed in reverse
  // order, so the block outlives its user.
  CJCArrayTD block;
  CJPSKIdealSymbolsFromSymbols slicer;

  // The last argument of the fill is true only for OQPSK, whose Q part the slicer reads half a
  // symbol later than I. The setters may come in any order, but all of them must precede Compute.
  PSKSliced(int type, const std::vector<CJComplex>& symbols, int oversample = 1) {
    FillOversampledBlock(block, symbols, oversample, kPSKIdealSymbolsFromSymbolsSymbolRate, type == SYMBOL_OQPSK);
    slicer.SetSymbolType(type);
    slicer.SetOversample(oversample);
    slicer.SetInput(&block);
    slicer.Compute();
  }
};

}  // namespace

// Every point of every constellation, at an arbitrary level and (for the PSK types, whose phase
// the slicer reports) a small rotation, comes back on the ideal scale with its own point decided.
TEST(CJPSKIdealSymbolsFromSymbols, NoiselessBlocksOfEveryTypeDecideToTheirOwnPoints) {
  constexpr int kOversample = 4;
  constexpr double kLevel = 3.7;
  for (const int type : kSlicedTypes) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const SymbolMapper mapper(type);
    const std::vector<CJComplex> ideal = mapper.BalancedSymbols(4, 11);
    // This depends on the numeric order of the type constants. A type for which it is false is
    // sent unrotated and must report a phase of 0.
    const bool reportsPhase = type <= SYMBOL_8PSK || type == SYMBOL_16APSK;
    // 3 degrees stays well inside the narrowest decision sector in use, the 15 degrees either side
    // of an outer 16-APSK point, so no decision changes.
    const double rotationDeg = reportsPhase ? 3.0 : 0.0;
    std::vector<CJComplex> received = ideal;
    ScaleAndRotate(received, kLevel, rotationDeg);

    const PSKSliced sliced(type, received, kOversample);
    const CJPSKIdealSymbolsFromSymbols& slicer = sliced.slicer;
    const int n = static_cast<int>(ideal.size());
    ASSERT_EQ(slicer.GetSymbols().GetNumPoints(), n);
    ASSERT_EQ(slicer.GetIdealSymbols().GetNumPoints(), n);
    // The outputs hold one sample per symbol, so their rate is the symbol rate and not the 4 times
    // higher rate of the input block.
    for (const CJCArrayTD* out : {&slicer.GetSymbols(), &slicer.GetIdealSymbols()}) {
      EXPECT_DOUBLE_EQ(out->GetSampleRate(), kPSKIdealSymbolsFromSymbolsSymbolRate);
      EXPECT_EQ(out->GetTimeOrigin(), 0.0);
    }
    // Compute corrects the level but leaves this small rotation in the symbols and only reports
    // it. They are turned back here before being compared with the ideal points.
    std::vector<CJComplex> unrotated(slicer.GetSymbols().GetData(),
                                     slicer.GetSymbols().GetData() + n);
    ScaleAndRotate(unrotated, 1.0, -rotationDeg);
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      ExpectNear(slicer.GetIdealSymbols().GetData()[k], ideal[k], 1e-5);
      ExpectNear(unrotated[k], ideal[k], 2e-5);
    }
    EXPECT_NEAR(slicer.GetPhase(), rotationDeg, 1e-3);
    // The gain is the factor from the input to the ideal scale: at level 3.7 it is 1 / 3.7 =
    // 0.270.
    EXPECT_NEAR(slicer.GetGain(), 1.0 / kLevel, 1e-5);
    const CJCArrayTD& scaled = slicer.GetScaledInput();
    ASSERT_EQ(scaled.GetNumPoints(), sliced.block.GetNumPoints());
    EXPECT_DOUBLE_EQ(scaled.GetSampleRate(), kOversample * kPSKIdealSymbolsFromSymbolsSymbolRate);
    // A step of 7 shares no factor with the 4 samples per symbol, so the check visits every
    // position within a symbol: 0, 3, 2, 1 and round again.
    for (int i = 0; i < scaled.GetNumPoints(); i += 7) {
      ExpectNear(scaled.GetData()[i], sliced.block.GetData()[i] * CJComplex(slicer.GetGain(), 0.0f),
                 1e-6);
    }
  }
}

// Checks the scaled symbols themselves, not the decisions, which would hide a small error of
// scale. With levels 0.33385 and three times that, 1.00155, the mean magnitude over the 16 points
// is 1.
TEST(CJPSKIdealSymbolsFromSymbols, SixteenQAMLevelsComeOutExactWhateverTheAmplitude) {
  const SymbolMapper mapper(SYMBOL_16QAM);
  for (const double level : {0.001, 1.0, 250.0}) {
    SCOPED_TRACE(level);
    std::vector<CJComplex> received = mapper.BalancedSymbols(3, 5);
    ScaleAndRotate(received, level, 0.0);
    const PSKSliced sliced(SYMBOL_16QAM, received);
    for (const CJComplex& s : sliced.slicer.GetSymbols().GetSpan()) {
      for (const float v : {s.re, s.im}) {
        // 0.6677 is twice 0.33385, midway between the two levels, so it tells which of them a
        // value belongs to.
        const float expected = std::fabs(v) > 0.6677f ? 1.00155f : 0.33385f;
        EXPECT_NEAR(std::fabs(v), expected, 2e-6);
      }
    }
  }
}

// The outer ring of 16-APSK looks the same turned by 30 degrees; the inner ring settles the turn.
TEST(CJPSKIdealSymbolsFromSymbols, SixteenAPSKTurnedByThirtyDegreesIsAligned) {
  const SymbolMapper mapper(SYMBOL_16APSK);
  const std::vector<CJComplex> ideal = mapper.BalancedSymbols(2, 3);
  // An inner point at 45 degrees turned by 30 arrives at 75, still 30 degrees from its own place
  // but 60 from the next one at 135, so the right turn can be told in either direction.
  for (const double turnDeg : {30.0, -30.0}) {
    SCOPED_TRACE(turnDeg);
    std::vector<CJComplex> received = ideal;
    ScaleAndRotate(received, 0.5, turnDeg);
    const PSKSliced sliced(SYMBOL_16APSK, received);
    for (std::size_t k = 0; k < ideal.size(); ++k) {
      ExpectNear(sliced.slicer.GetIdealSymbols().GetData()[k], ideal[k], 1e-5);
      ExpectNear(sliced.slicer.GetSymbols().GetData()[k], ideal[k], 2e-5);
    }
    // The phase is what remains after the alignment. The 30 degrees are taken out of the symbols
    // as well, unlike the 3 degrees of the first test, which stay in both.
    EXPECT_NEAR(sliced.slicer.GetPhase(), 0.0, 1e-3);
  }
}

// Calls Decide directly with values already on the ideal scale. Through Compute the gain would
// move a lone symbol's amplitude away from the boundary under test.
TEST(CJPSKIdealSymbolsFromSymbols, DecisionBoundaries) {
  // Scales for unit mean power. The 64-QAM levels are the odd multiples 1 to 7 of a64, with mean
  // square (1 + 9 + 25 + 49) / 4 = 21 per axis and 42 for both; 256-QAM has 85 per axis and so
  // 170. The boundaries are the even multiples.
  const auto a64 = static_cast<float>(1.0 / std::sqrt(42.0));
  const auto a256 = static_cast<float>(1.0 / std::sqrt(170.0));
  // Kept to five digits to match the decisions: the full-precision value of 1 / sqrt(2) is 3.2e-6
  // smaller and would miss the 1e-6 tolerance below.
  const float r = 0.70711f;
  // Far above the float resolution near 1, about 1e-7, so adding it is not lost, and far below the
  // spacing of the levels.
  const float up = 1e-4f;  // a step across a boundary
  struct Case {
    int type;
    CJComplex symbol;
    CJComplex decision;
  };
  // The 16-APSK ring boundary is midway between the radii: (0.375 + 1) / 2 = 0.6875. The 16-QAM
  // one is 2 * 0.33385 = 0.6677. Rows on a boundary fix which side owns it, so changing a < to a
  // <= in Decide shows up here.
  const Case cases[] = {
      // BPSK: the Q axis itself belongs to (1, 0), either sign of zero I.
      {SYMBOL_BPSK, {0.0f, 1.0f}, {1.0f, 0.0f}},
      {SYMBOL_BPSK, {-0.0f, 1.0f}, {1.0f, 0.0f}},
      {SYMBOL_BPSK, {-up, 1.0f}, {-1.0f, 0.0f}},
      {SYMBOL_BPSK, {0.0f, -1.0f}, {-1.0f, 0.0f}},
      {SYMBOL_BPSK, {up, -1.0f}, {1.0f, 0.0f}},
      {SYMBOL_BPSK, {-1.0f, -0.0f}, {-1.0f, 0.0f}},
      // QPSK: the positive axes belong to the quadrant counter-clockwise of them, except I > 0, Q =
      // 0.
      {SYMBOL_QPSK, {1.0f, 0.0f}, {r, -r}},
      {SYMBOL_QPSK, {1.0f, up}, {r, r}},
      {SYMBOL_QPSK, {0.0f, 1.0f}, {r, r}},
      {SYMBOL_QPSK, {-up, 1.0f}, {-r, r}},
      {SYMBOL_QPSK, {-1.0f, 0.0f}, {-r, r}},
      {SYMBOL_QPSK, {0.0f, -1.0f}, {-r, -r}},
      {SYMBOL_OQPSK, {-0.3f, -0.2f}, {-r, -r}},
      // 8-PSK and DQPSK: sectors of 45 degrees centred on the points.
      {SYMBOL_8PSK, AtDegrees(22.49), {1.0f, 0.0f}},
      {SYMBOL_8PSK, AtDegrees(22.51), {r, r}},
      {SYMBOL_8PSK, AtDegrees(67.51), {0.0f, 1.0f}},
      {SYMBOL_8PSK, AtDegrees(157.49), {-r, r}},
      {SYMBOL_8PSK, AtDegrees(170.0), {-1.0f, 0.0f}},
      {SYMBOL_8PSK, AtDegrees(-170.0), {-1.0f, 0.0f}},
      {SYMBOL_8PSK, AtDegrees(-157.49), {-r, -r}},
      {SYMBOL_DQPSK, AtDegrees(-112.51), {-r, -r}},
      {SYMBOL_DQPSK, AtDegrees(-67.49), {r, -r}},
      // 16-QAM: boundary values go outwards on the positive side, and 0 goes negative.
      {SYMBOL_16QAM, {0.6677f, -0.6677f}, {1.00155f, -1.00155f}},
      {SYMBOL_16QAM, {0.6676f, -0.6676f}, {0.33385f, -0.33385f}},
      {SYMBOL_16QAM, {0.0f, 1e-7f}, {-0.33385f, 0.33385f}},
      // 64-QAM: every boundary value goes to the lower level.
      {SYMBOL_64QAM, {2.0f * a64, -2.0f * a64}, {a64, -3.0f * a64}},
      {SYMBOL_64QAM, {0.0f, 6.0f * a64}, {-a64, 5.0f * a64}},
      {SYMBOL_64QAM, {6.0f * a64 + up, -6.0f * a64 - up}, {7.0f * a64, -7.0f * a64}},
      {SYMBOL_64QAM, {-6.0f * a64, 4.0f * a64 + up}, {-7.0f * a64, 5.0f * a64}},
      // 256-QAM: boundary values go outwards, 0 goes to -a.
      {SYMBOL_256QAM, {2.0f * a256, -2.0f * a256}, {3.0f * a256, -3.0f * a256}},
      {SYMBOL_256QAM, {0.0f, 14.0f * a256}, {-a256, 15.0f * a256}},
      {SYMBOL_256QAM, {-14.0f * a256, 1e-7f}, {-15.0f * a256, a256}},
      {SYMBOL_256QAM, {-14.0f * a256 + up, 2.0f}, {-13.0f * a256, 15.0f * a256}},
      // 16-APSK: radius 0.6875 is still inner, and angle 0 is below the boundary at 0.
      {SYMBOL_16APSK, {0.6875f, 0.0f}, AtDegrees(-45.0, 0.375)},
      {SYMBOL_16APSK, {0.6876f, 0.0f}, AtDegrees(-15.0)},
      {SYMBOL_16APSK, AtDegrees(89.0, 0.5), AtDegrees(45.0, 0.375)},
      {SYMBOL_16APSK, AtDegrees(91.0, 0.5), AtDegrees(135.0, 0.375)},
      {SYMBOL_16APSK, AtDegrees(-91.0, 0.1), AtDegrees(-135.0, 0.375)},
      {SYMBOL_16APSK, AtDegrees(29.0, 1.2), AtDegrees(15.0)},
      {SYMBOL_16APSK, AtDegrees(31.0, 0.9), AtDegrees(45.0)},
      {SYMBOL_16APSK, AtDegrees(151.0, 0.9), AtDegrees(165.0)},
      {SYMBOL_16APSK, AtDegrees(-151.0, 0.9), AtDegrees(-165.0)},
      {SYMBOL_16APSK, AtDegrees(-149.0, 0.9), AtDegrees(-135.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CJSymbol::TypeToString(c.type) << " (" << c.symbol.re << ", "
                                    << c.symbol.im << ")");
    ExpectNear(CJPSKIdealSymbolsFromSymbols::Decide(c.type, c.symbol), c.decision, 1e-6);
  }
}

// The angle-decided types do not depend on the level, so their boundaries show through Compute,
// with the error angles that make up the reported phase.
TEST(CJPSKIdealSymbolsFromSymbols, AngleDecisionsAndTheirErrorsThroughCompute) {
  struct Case {
    int type;
    double angleDeg;
    CJComplex decision;
    // Received angle minus decided angle, wrapped to the half turn either side of 0: BPSK at -100
    // decides for 180, and -100 - 180 = -280 becomes 80.
    double errorDeg;
  };
  const Case cases[] = {
      {SYMBOL_BPSK, 100.0, {-1.0f, 0.0f}, -80.0},
      {SYMBOL_BPSK, -100.0, {-1.0f, 0.0f}, 80.0},
      {SYMBOL_BPSK, 90.0, {1.0f, 0.0f}, 90.0},
      {SYMBOL_8PSK, 170.0, {-1.0f, 0.0f}, -10.0},
      {SYMBOL_8PSK, -170.0, {-1.0f, 0.0f}, 10.0},
      {SYMBOL_QPSK, -100.0, {-0.70711f, -0.70711f}, 35.0},
      {SYMBOL_QPSK, 10.0, {0.70711f, 0.70711f}, -35.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CJSymbol::TypeToString(c.type) << " at " << c.angleDeg);
    // On the Q axis exactly, as the receivers would meet it.
    const CJComplex symbol =
        c.angleDeg == 90.0 ? CJComplex(0.0f, 2.0f) : AtDegrees(c.angleDeg, 2.0);
    // With a single symbol the reported phase is that symbol's own error, and its magnitude of 2
    // makes the gain 1 / 2.
    const PSKSliced sliced(c.type, {symbol});
    ExpectNear(sliced.slicer.GetIdealSymbols().GetData()[0], c.decision, 1e-7);
    EXPECT_NEAR(sliced.slicer.GetPhase(), c.errorDeg, 1e-4);
    EXPECT_FLOAT_EQ(sliced.slicer.GetGain(), 0.5f);
  }
}

TEST(CJPSKIdealSymbolsFromSymbols, OQPSKTakesQHalfASymbolLater) {
  const SymbolMapper mapper(SYMBOL_OQPSK);
  const std::vector<CJComplex> ideal = mapper.RandomSymbols(64, 9);
  CJCArrayTD block;
  FillOversampledBlock(block, ideal, 4, kPSKIdealSymbolsFromSymbolsSymbolRate, true);
  CJPSKIdealSymbolsFromSymbols slicer;
  slicer.SetInput(&block);
  slicer.SetOversample(4);
  // Input and oversample stay set between the runs. Only the type changes, so a difference in
  // matches comes from how the same samples are read.
  for (const int type : {SYMBOL_OQPSK, SYMBOL_QPSK}) {
    slicer.SetSymbolType(type);
    slicer.Compute();
    int matches = 0;
    for (std::size_t k = 0; k < ideal.size(); ++k) {
      const CJComplex d = slicer.GetIdealSymbols().GetData()[k];
      // The tolerance admits the 3e-6 rounding of 0.70711, yet is tiny beside the 1.41 between the
      // two signs.
      if (std::fabs(d.re - ideal[k].re) < 1e-5f && std::fabs(d.im - ideal[k].im) < 1e-5f) ++matches;
    }
    // QPSK reads each Q part one symbol early: only symbols that repeat their Q part survive.
    if (type == SYMBOL_OQPSK) {
      EXPECT_EQ(matches, 64);
    } else {
      // With equally likely Q signs about half of the 64 symbols repeat the previous or next one's
      // sign, so some 32 matches are expected and 50 leaves a wide margin.
      EXPECT_LT(matches, 50);
    }
  }
}

// A block without signal keeps its symbols, decides to 0 and reports unit gain; no type divides
// by its zero level.
TEST(CJPSKIdealSymbolsFromSymbols, AllZeroBlockOfEveryType) {
  for (const int type : kSlicedTypes) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const PSKSliced sliced(type, std::vector<CJComplex>(8), 2);
    // Gain and phase are compared exactly; a NaN left by 0 / 0 fails too, as it equals nothing.
    EXPECT_EQ(sliced.slicer.GetGain(), 1.0f);
    EXPECT_EQ(sliced.slicer.GetPhase(), 0.0f);
    // Decide would put a zero on a constellation point, for example at -a64 on each axis for
    // 64-QAM. Decisions of 0 therefore require Compute to handle the missing level itself.
    for (const CJCArrayTD* out : {&sliced.slicer.GetSymbols(), &sliced.slicer.GetIdealSymbols()}) {
      ASSERT_EQ(out->GetNumPoints(), 8);
      for (const CJComplex& v : out->GetSpan()) EXPECT_EQ(v, CJComplex());
    }
  }
}

// One 16-QAM symbol, or a block of corners only, has no spread of levels to scale by; it keeps the
// mean-magnitude scaling instead of dividing by zero.
TEST(CJPSKIdealSymbolsFromSymbols, SixteenQAMWithoutSpreadKeepsItsScale) {
  const PSKSliced single(SYMBOL_16QAM, {{2.0f, -2.0f}});
  // The magnitude of (2, -2) is 2.828, so the mean-magnitude gain is 0.354 and each part becomes
  // 0.707. That is just above the 0.6677 boundary, hence the decision for the outer level.
  const float expected = 1.0f / std::sqrt(2.0f);
  ExpectNear(single.slicer.GetSymbols().GetData()[0], {expected, -expected}, 1e-6);
  ExpectNear(single.slicer.GetIdealSymbols().GetData()[0], {1.00155f, -1.00155f}, 1e-7);
  EXPECT_NEAR(single.slicer.GetGain(), 0.5f / std::sqrt(2.0f), 1e-7);
}

TEST(CJPSKIdealSymbolsFromSymbols, Errors) {
  CJCArrayTD block;
  FillOversampledBlock(block, std::vector<CJComplex>(3, CJComplex(1.0f, 0.0f)), 1, kPSKIdealSymbolsFromSymbolsSymbolRate);
  CJCArrayTD empty;
  CJPSKIdealSymbolsFromSymbols slicer;
  // The returned lambda runs after this one has returned, so it copies the three arguments and
  // refers only to the slicer. Each case sets all inputs, which keeps it independent of the case
  // before.
  const auto run = [&](const CJCArrayTD* input, int type, int oversample) {
    return [&slicer, input, type, oversample] {
      slicer.SetInput(input);
      slicer.SetSymbolType(type);
      slicer.SetOversample(oversample);
      slicer.Compute();
    };
  };
  const std::string trail = "CJPSKIdealSymbolsFromSymbols::Compute\n";
  const ExpectedError cases[] = {
      {"no input", run(nullptr, SYMBOL_QPSK, 1), 0, "Null pointer to input data.", trail},
      {"empty input", run(&empty, SYMBOL_QPSK, 1), 0, "Null pointer to input data.", trail},
      {"type 0", run(&block, 0, 1), 0, "Unknown symbol type.", trail},
      {"D8-PSK", run(&block, SYMBOL_D8PSK, 1), 0, "Unknown symbol type.", trail},
      {"8-PSK rotated", run(&block, SYMBOL_8PSK_ROTATED, 1), 0, "Unknown symbol type.", trail},
      {"32-APSK", run(&block, SYMBOL_32APSK, 1), 0, "Unknown symbol type.", trail},
      {"256-APSK", run(&block, SYMBOL_256APSK, 1), 0, "Unknown symbol type.", trail},
      {"type 15", run(&block, 15, 1), 0, "Unknown symbol type.", trail},
      {"oversample 0", run(&block, SYMBOL_QPSK, 0), 0, "Invalid symbol oversample rate.", trail},
      {"3 samples at 4", run(&block, SYMBOL_QPSK, 4), 0, "Too few symbols to process.", trail},
  };
  ExpectErrors(cases);
  // Decide checks the type on its own account, without an object or a call to Compute, and its
  // error carries its own name in the trail.
  const ExpectedError decide[] = {
      {"Decide", [] { (void)CJPSKIdealSymbolsFromSymbols::Decide(SYMBOL_D8PSK, {}); }, 0,
       "Unknown symbol type.", "CJPSKIdealSymbolsFromSymbols::Decide\n"}};
  ExpectErrors(decide);

  // Too few symbols leaves no stale outputs behind.
  slicer.SetOversample(1);
  // Relies on the last row of the first table, which left the slicer with the 3-sample block and
  // QPSK. Only the oversample needs changing; a different last row would alter this run.
  slicer.Compute();
  ASSERT_EQ(slicer.GetSymbols().GetNumPoints(), 3);
  slicer.SetOversample(4);
  // At 4 samples per symbol the 3 samples hold no whole symbol. The successful run before it
  // filled the outputs, so the zero counts below prove that they were cleared despite the
  // exception.
  EXPECT_THROW(slicer.Compute(), CJError);
  EXPECT_EQ(slicer.GetSymbols().GetNumPoints(), 0);
  EXPECT_EQ(slicer.GetIdealSymbols().GetNumPoints(), 0);
  EXPECT_EQ(slicer.GetScaledInput().GetNumPoints(), 0);
}
