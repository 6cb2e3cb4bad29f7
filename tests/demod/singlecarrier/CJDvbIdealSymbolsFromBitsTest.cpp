/*
 * Compares the points that CJDvbIdealSymbolsFromBits gives for known bits with written-out label
 * tables. AllLabels makes the bits of the labels in rising order, Mapped runs them through a
 * mapper in its constructor, and ExpectLabels holds output k against entry k, so a label is its
 * own index into the expected list. Other tests look at ring spacing, the turn of pi/2-BPSK, rates
 * and leftover bits. The last one reuses a single mapper to show that a refused Compute keeps the
 * earlier output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvbIdealSymbolsFromBits.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr double kDiag = 0.70710678118654752;
// Ring ratios with every ring apart, so that a point on a wrong ring shows.
constexpr DvbRingRatios kRatios = {2.4f, 4.3f, 7.0f, 3.569f, 4.235f, 5.078f, 6.536f};
// 256-APSK uses all seven ratios, and kRatios falls from 7.0 to 3.569 after its third entry, so it
// would not give rising rings there; this set rises throughout.
constexpr DvbRingRatios k256Ratios = {1.791f, 2.405f, 2.98f, 3.569f, 4.235f, 5.078f, 6.536f};

// Ring radius and angle in degrees of an expected point.
struct Polar {
  double radius;
  double angleDeg;
};

// Works in double and narrows to float at the end, so the expected point carries little rounding
// of its own. Radius 1 at 45 degrees gives about (0.70711, 0.70711).
CJComplex PointOf(const Polar& p) {
  const double rad = p.angleDeg * std::numbers::pi / 180.0;
  return {static_cast<float>(p.radius * std::cos(rad)), static_cast<float>(p.radius * std::sin(rad))};
}

// The bits of every label 0 .. 2^b - 1 in order, b0 (the most significant) first.
std::vector<std::uint8_t> AllLabels(int bitsPerSymbol) {
  std::vector<std::uint8_t> bits;
  for (unsigned label = 0; label < (1U << bitsPerSymbol); ++label) {
    // Shifts from the top bit down: label 6 of a 4-bit type is pushed as 0, 1, 1, 0.
    for (int b = bitsPerSymbol - 1; b >= 0; --b) bits.push_back((label >> b) & 1U);
  }
  return bits;
}

// The mapper after mapping bits of a type at 1 Mbit/s.
struct Mapped {
  CJDvbIdealSymbolsFromBits mapper;

  // Compute runs before the constructor returns, while bits is still alive; some tests pass a
  // temporary list that ends with the declaration. All the settings must be in place before that
  // call.
  Mapped(int type, const std::vector<std::uint8_t>& bits, const DvbRingRatios& ratios = kRatios) {
    mapper.SetSymbolType(type);
    mapper.SetRingRatios(ratios);
    mapper.SetBits(bits.data(), static_cast<int>(bits.size()));
    mapper.SetBitRate(1.0e6);
    mapper.Compute();
  }
  // There is no range check, so k must stay below mapper.GetNumSymbols().
  [[nodiscard]] CJComplex At(int k) const { return mapper.GetOutput()->GetData()[k]; }
};

// The expected list needs one point per label, in label order: 4 for QPSK, 256 for 256-APSK. The
// count is asserted first because At would otherwise read past the output. The tolerance of 2e-6
// covers float rounding and is far below the distance between neighbouring points.
void ExpectLabels(int type, const std::vector<CJComplex>& expected,
                  const DvbRingRatios& ratios = kRatios) {
  const Mapped m(type, AllLabels(CJSymbol::BitsPerSymbol(type)), ratios);
  ASSERT_EQ(m.mapper.GetNumSymbols(), static_cast<int>(expected.size()));
  for (int k = 0; k < static_cast<int>(expected.size()); ++k) {
    SCOPED_TRACE(testing::Message() << "label " << k);
    EXPECT_NEAR(m.At(k).re, expected[k].re, 2e-6);
    EXPECT_NEAR(m.At(k).im, expected[k].im, 2e-6);
  }
}

std::vector<CJComplex> Points(const std::vector<Polar>& polar) {
  std::vector<CJComplex> points;
  for (const Polar& p : polar) points.push_back(PointOf(p));
  return points;
}

}  // namespace

// The label tables below are written out label by label from the constellation definitions (the
// DVB-S2 figures for QPSK, 8-PSK, 16- and 32-APSK; DVB-S2X for 64- and 256-APSK; DVB-RCS2 for
// rotated 8-PSK and 16-QAM).
TEST(CJDvbIdealSymbolsFromBits, PskAndQamLabelsMapToTheirPoints) {
  const float d = static_cast<float>(kDiag);
  ExpectLabels(SYMBOL_QPSK, {{d, d}, {d, -d}, {-d, d}, {-d, -d}});
  ExpectLabels(SYMBOL_8PSK,
               Points({{1, 45}, {1, 0}, {1, 180}, {1, 225}, {1, 90}, {1, 315}, {1, 135}, {1, 270}}));
  // Rotated 8-PSK: the points before the turn by 22.5 degrees are 0, 45, -45, -90, 135, 90, 180,
  // -135 degrees.
  ExpectLabels(SYMBOL_8PSK_ROTATED, Points({{1, 22.5}, {1, 67.5}, {1, -22.5}, {1, -67.5},
                                            {1, 157.5}, {1, 112.5}, {1, 202.5}, {1, -112.5}}));
  // 16-QAM: b0 the sign of Q, b1 its level (1 inner), b2 the sign of I, b3 its level.
  const float in = 0.31623f;
  const float out = 0.94869f;
  ExpectLabels(SYMBOL_16QAM, {{-out, -out}, {-in, -out}, {out, -out}, {in, -out},
                              {-out, -in},  {-in, -in},  {out, -in},  {in, -in},
                              {-out, out},  {-in, out},  {out, out},  {in, out},
                              {-out, in},   {-in, in},   {out, in},   {in, in}});
}

TEST(CJDvbIdealSymbolsFromBits, ApskLabelsMapToTheirRingsAndAngles) {
  {
    SCOPED_TRACE("16-APSK");
    // Ratios are relative to the innermost ring while the outer ring has radius 1, so the inner
    // radius is 1 / 2.4, about 0.417.
    const double r1 = 1.0 / kRatios[0];
    ExpectLabels(SYMBOL_16APSK,
                 Points({{1, 45},   {1, -45},  {1, 135},   {1, -135}, {1, 15},   {1, -15},
                         {1, 165},  {1, -165}, {1, 75},    {1, -75},  {1, 105},  {1, -105},
                         {r1, 45},  {r1, -45}, {r1, 135},  {r1, -135}}));
  }
  {
    SCOPED_TRACE("32-APSK");
    // The last ratio in use is that of the outer ring, and dividing by it brings that ring to 1:
    // r1 is 1 / 4.3 = 0.233 and r2 is 2.4 / 4.3 = 0.558.
    const double r1 = 1.0 / kRatios[1];
    const double r2 = kRatios[0] / static_cast<double>(kRatios[1]);
    ExpectLabels(SYMBOL_32APSK,
                 Points({{r2, 45},    {r2, 75},     {r2, -45},   {r2, -75},     {r2, 135},
                         {r2, 105},   {r2, -135},   {r2, -105},  {1, 22.5},     {1, 67.5},
                         {1, -45},    {1, -90},     {1, 135},    {1, 90},       {1, -157.5},
                         {1, -112.5}, {r2, 15},     {r1, 45},    {r2, -15},     {r1, -45},
                         {r2, 165},   {r1, 135},    {r2, -165},  {r1, -135},    {1, 0},
                         {1, 45},     {1, -22.5},   {1, -67.5},  {1, 157.5},    {1, 112.5},
                         {1, 180},    {1, -135}}));
  }
  {
    SCOPED_TRACE("64-APSK");
    const double g3 = kRatios[2];
    const std::array<double, 4> r = {1.0 / g3, kRatios[0] / g3, kRatios[1] / g3, 1.0};
    // The 28 points of the outer ring lie at odd multiples of 180 / 28 degrees: r4(1) is 6.43,
    // r4(13) is 83.57, and the 45 in the table is r4(7).
    const auto r4 = [](int odd) { return 180.0 * odd / 28.0; };
    // b0 .. b3: ring (1 innermost) and first-quadrant angle.
    const std::array<std::pair<int, double>, 16> quadrant = {{
        {4, 45},      {4, r4(13)}, {4, r4(1)}, {1, 45}, {4, r4(9)}, {4, r4(11)}, {3, 9},  {2, 15},
        {4, r4(5)},   {3, 81},     {4, r4(3)}, {2, 75}, {3, 45},    {3, 63},     {3, 27}, {2, 45},
    }};
    std::vector<Polar> expected;
    // Each table entry yields four neighbouring labels, so entry i covers labels 4i to 4i + 3.
    // Label 6 is 000110: entry 1, ring 4 at 83.57 degrees, then bits 10 mirror it to 96.43.
    for (const auto& [ring, angle] : quadrant) {
      const double radius = r[static_cast<std::size_t>(ring - 1)];
      // b4 b5: 00 angle, 01 -angle, 10 180 - angle, 11 angle + 180.
      for (const double a : {angle, -angle, 180.0 - angle, angle + 180.0})
        expected.push_back({radius, a});
    }
    ExpectLabels(SYMBOL_64APSK, Points(expected));
  }
  {
    SCOPED_TRACE("256-APSK");
    const double g7 = k256Ratios[6];
    std::array<double, 8> r{};
    r[0] = 1.0 / g7;
    // Ring k + 1 takes ratio k - 1, because the innermost ring has no ratio of its own; r[1] is
    // 1.791 / 6.536, about 0.274.
    for (int k = 1; k < 7; ++k) r[static_cast<std::size_t>(k)] = k256Ratios[static_cast<std::size_t>(k - 1)] / g7;
    r[7] = 1.0;
    // Ring (1 innermost) by b0 b1 b2; first-quadrant angle by b5 b6 b7.
    const std::array<int, 8> ringOf = {1, 2, 4, 3, 8, 7, 5, 6};
    const std::array<double, 8> angleOf = {5.625,  16.875, 39.375, 28.125,
                                           84.375, 73.125, 50.625, 61.875};
    std::vector<Polar> expected;
    // Label 42 is 00101010: the top bits 001 choose ring 2, the low bits 010 choose 39.375
    // degrees, and the middle bits 01 mirror it to 140.625.
    for (int label = 0; label < 256; ++label) {
      const double radius = r[static_cast<std::size_t>(ringOf[static_cast<std::size_t>(label >> 5)] - 1)];
      const double a = angleOf[static_cast<std::size_t>(label & 7)];
      const std::array<double, 4> byQuadrant = {a, 180.0 - a, -a, a + 180.0};
      expected.push_back({radius, byQuadrant[static_cast<std::size_t>((label >> 3) & 3)]});
    }
    ExpectLabels(SYMBOL_256APSK, Points(expected), k256Ratios);
  }
}

// Each ring of 32- and 64-APSK holds distinct points spaced evenly all round.
TEST(CJDvbIdealSymbolsFromBits, ApskRingsAreFullAndEvenlySpaced) {
  for (const int type : {SYMBOL_32APSK, SYMBOL_64APSK}) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const int bits = CJSymbol::BitsPerSymbol(type);
    const Mapped m(type, AllLabels(bits));
    std::vector<std::pair<float, float>> distinct;
    // Entry i of rings belongs to radii[i], so both vectors must grow together.
    std::vector<std::vector<double>> rings;  // angles per radius, radii sorted by first sight
    std::vector<float> radii;
    for (int k = 0; k < (1 << bits); ++k) {
      const CJComplex p = m.At(k);
      distinct.emplace_back(p.re, p.im);
      const float radius = p.Mag();
      // Looks for a radius already seen within 1e-5, as points of one ring differ slightly by
      // rounding; if none matches, ring ends at radii.size() and a new ring is opened.
      std::size_t ring = 0;
      while (ring < radii.size() && std::fabs(radii[ring] - radius) > 1e-5f) ++ring;
      if (ring == radii.size()) {
        radii.push_back(radius);
        rings.emplace_back();
      }
      rings[ring].push_back(std::atan2(p.im, p.re) * 180.0 / std::numbers::pi);
    }
    const std::set<std::pair<float, float>> unique(distinct.begin(), distinct.end());
    // The set drops repeated points, so two labels sharing one point would make it smaller than
    // the number of labels.
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(1 << bits));
    for (std::vector<double>& angles : rings) {
      std::sort(angles.begin(), angles.end());
      // The step follows from how many points landed on the ring: 12 points must lie 30 degrees
      // apart. The gap across 180 degrees needs no check, since the others being equal to the step
      // leave just one step for it.
      const double spacing = 360.0 / static_cast<double>(angles.size());
      for (std::size_t i = 1; i < angles.size(); ++i) EXPECT_NEAR(angles[i] - angles[i - 1], spacing, 1e-4);
    }
  }
}

TEST(CJDvbIdealSymbolsFromBits, Pi2BpskTurnsOddSymbolsAndRatesFollowTheBits) {
  const float d = static_cast<float>(kDiag);
  const Mapped pi2(SYMBOL_PI2_BPSK, {0, 1, 1, 0});
  // Even symbols lie at 45 degrees for 0 and 225 for 1; odd ones are turned on by 90. Bits 0, 1,
  // 1, 0 thus give 45, 315, 225 and 135 degrees.
  const std::array<CJComplex, 4> expected = {{{d, d}, {d, -d}, {-d, -d}, {-d, d}}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(pi2.At(k), expected[static_cast<std::size_t>(k)]) << k;
  EXPECT_DOUBLE_EQ(pi2.mapper.GetSymbolRate(), 1.0e6);

  // Five bits of QPSK give two symbols; the fifth is ignored. Any non-zero byte is a 1.
  const Mapped qpsk(SYMBOL_QPSK, {0, 7, 1, 0, 1});
  ASSERT_EQ(qpsk.mapper.GetNumSymbols(), 2);
  EXPECT_EQ(qpsk.At(0), CJComplex(d, -d));
  EXPECT_EQ(qpsk.At(1), CJComplex(-d, d));
  const CJCArrayTD& out = *qpsk.mapper.GetOutput();
  EXPECT_EQ(out.GetNumPoints(), 2);
  EXPECT_DOUBLE_EQ(out.GetSampleRate(), 0.5e6);
  EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), 0.0);
  EXPECT_DOUBLE_EQ(qpsk.mapper.GetSymbolRate(), 0.5e6);

  // Rotated 8-PSK label 000 lies at 22.5 degrees on the unit circle.
  const Mapped rotated(SYMBOL_8PSK_ROTATED, {0, 0, 0});
  EXPECT_NEAR(rotated.At(0).Mag(), 1.0f, 1e-6f);
  EXPECT_NEAR(std::atan2(rotated.At(0).im, rotated.At(0).re) * 180.0 / std::numbers::pi, 22.5, 1e-5);
}

TEST(CJDvbIdealSymbolsFromBits, BadInputIsRefusedAndLeavesTheOutput) {
  const std::vector<std::uint8_t> bits = {1, 0, 1, 1};
  CJDvbIdealSymbolsFromBits mapper;
  mapper.SetSymbolType(SYMBOL_QPSK);
  mapper.SetBits(bits.data(), 4);
  mapper.SetBitRate(1.0e6);
  mapper.Compute();
  // Copies the two symbols, because a kept pointer could show the very buffer that a later Compute
  // had changed.
  const std::vector<CJComplex> before(mapper.GetOutput()->GetData(),
                                      mapper.GetOutput()->GetData() + 2);

  // Builds a call that runs later, in ExpectErrors. It sets type, data, count and rate afresh each
  // time, so a bad value from one case doesn't reach the next on the shared mapper.
  const auto with = [&](int type, const std::uint8_t* data, int numBits, double rate) {
    return [&mapper, type, data, numBits, rate] {
      mapper.SetSymbolType(type);
      mapper.SetBits(data, numBits);
      mapper.SetBitRate(rate);
      mapper.Compute();
    };
  };
  const std::string trail = "CJDvbIdealSymbolsFromBits::Compute\n";
  // Each row spoils one setting of an otherwise good call. The last has a positive bit count, but
  // 1 bit at 4 per symbol rounds down to no symbols.
  const ExpectedError cases[] = {
      {"null bits", with(SYMBOL_QPSK, nullptr, 4, 1e6), 0, "Null pointer to input data.", trail},
      {"no bits", with(SYMBOL_QPSK, bits.data(), 0, 1e6), 0, "Invalid number of input bits.", trail},
      {"zero rate", with(SYMBOL_QPSK, bits.data(), 4, 0.0), 0, "Invalid bit rate.", trail},
      {"BPSK", with(SYMBOL_BPSK, bits.data(), 4, 1e6), 0, "Unsupported symbol type.", trail},
      {"64-QAM", with(SYMBOL_64QAM, bits.data(), 4, 1e6), 0, "Unsupported symbol type.", trail},
      {"one bit of 16-QAM", with(SYMBOL_16QAM, bits.data(), 1, 1e6), 0,
       "Invalid number of symbols to be created.", trail},
  };
  ExpectErrors(cases);
  ASSERT_EQ(mapper.GetOutput()->GetNumPoints(), 2);
  EXPECT_EQ(mapper.GetOutput()->GetData()[0], before[0]);
  EXPECT_EQ(mapper.GetOutput()->GetData()[1], before[1]);

  // The setter takes type 0 without complaint; the error comes when the bit count is asked for.
  // The call stack lists the innermost function first.
  mapper.SetSymbolType(0);
  const CJError e = CatchCJError([&] { (void)mapper.GetBitsPerSymbol(); });
  EXPECT_EQ(e.GetMessage(), "Unknown symbol type.");
  EXPECT_EQ(e.GetCallStack(), "CJSymbol::BitsPerSymbol\nCJDvbIdealSymbolsFromBits::GetBitsPerSymbol\n");
}
