#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvbIdealSymbolsFromBits.h"
#include "demod/singlecarrier/CJDvbIdealSymbolsFromSymbols.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/SymbolBlocks.h"
#include "support/SymbolImpairments.h"

namespace {

constexpr double kDvbIdealSymbolsFromSymbolsSymbolRate = 1.0e6;

// Every label of a type, repeats times, shuffled with a fixed seed, through the system's mapper.
std::vector<CJComplex> MappedLabels(int type, const DvbRingRatios& ratios, int repeats) {
  const int bitsPerSymbol = CJSymbol::BitsPerSymbol(type);
  std::vector<unsigned> labels;
  for (int r = 0; r < repeats; ++r) {
    for (unsigned label = 0; label < (1U << bitsPerSymbol); ++label) labels.push_back(label);
  }
  std::mt19937 engine(5);
  std::shuffle(labels.begin(), labels.end(), engine);
  std::vector<std::uint8_t> bits;
  for (const unsigned label : labels) {
    for (int b = bitsPerSymbol - 1; b >= 0; --b) bits.push_back((label >> b) & 1U);
  }
  CJDvbIdealSymbolsFromBits mapper;
  mapper.SetSymbolType(type);
  mapper.SetRingRatios(ratios);
  mapper.SetBits(bits.data(), static_cast<int>(bits.size()));
  mapper.SetBitRate(kDvbIdealSymbolsFromSymbolsSymbolRate * bitsPerSymbol);
  mapper.Compute();
  const CJComplex* out = mapper.GetOutput()->GetData();
  return {out, out + mapper.GetNumSymbols()};
}

// A slicer that has sliced the symbols, held for oversample samples each.
struct Sliced {
  CJCArrayTD block;
  CJDvbIdealSymbolsFromSymbols slicer;

  Sliced(int type, const DvbRingRatios& ratios, const std::vector<CJComplex>& symbols,
         int oversample = 1) {
    FillOversampledBlock(block, symbols, oversample, kDvbIdealSymbolsFromSymbolsSymbolRate);
    slicer.SetSymbolType(type);
    slicer.SetRingRatios(ratios);
    slicer.SetOversample(oversample);
    slicer.SetInput(&block);
    slicer.Compute();
  }
  [[nodiscard]] CJComplex Received(int k) const { return slicer.GetReceivedSymbols().GetData()[k]; }
  [[nodiscard]] CJComplex Ideal(int k) const { return slicer.GetIdealSymbols().GetData()[k]; }
};

struct RatioSets {
  int type;
  DvbRingRatios sets[3];
};

// Three ring-ratio sets per type, each increasing ring by ring (the PSK and QAM types have none).
const RatioSets kRoundTrips[] = {
    {SYMBOL_QPSK, {kDefaultDvbRingRatios, kDefaultDvbRingRatios, kDefaultDvbRingRatios}},
    {SYMBOL_8PSK, {kDefaultDvbRingRatios, kDefaultDvbRingRatios, kDefaultDvbRingRatios}},
    {SYMBOL_8PSK_ROTATED, {kDefaultDvbRingRatios, kDefaultDvbRingRatios, kDefaultDvbRingRatios}},
    {SYMBOL_16QAM, {kDefaultDvbRingRatios, kDefaultDvbRingRatios, kDefaultDvbRingRatios}},
    {SYMBOL_16APSK, {{2.57f, 1, 1, 1, 1, 1, 1}, {2.85f, 1, 1, 1, 1, 1, 1}, {3.7f, 1, 1, 1, 1, 1, 1}}},
    {SYMBOL_32APSK,
     {{2.53f, 4.3f, 1, 1, 1, 1, 1}, {2.64f, 4.64f, 1, 1, 1, 1, 1}, {2.84f, 5.27f, 1, 1, 1, 1, 1}}},
    {SYMBOL_64APSK,
     {{2.4f, 4.3f, 7.0f, 1, 1, 1, 1}, {2.2f, 3.6f, 5.2f, 1, 1, 1, 1}, {2.6f, 4.6f, 8.0f, 1, 1, 1, 1}}},
    {SYMBOL_256APSK,
     {{1.791f, 2.405f, 2.98f, 3.569f, 4.235f, 5.078f, 6.536f},
      {1.794f, 2.409f, 2.986f, 3.579f, 4.045f, 4.6f, 5.4f},
      {1.794f, 2.409f, 2.986f, 3.579f, 4.045f, 4.5f, 5.2f}}},
};

}  // namespace

// The factor between the slicer's constellation and the mapper's: 1 but for 16-QAM, which the
// slicer holds at mean magnitude 1 and the mapper at mean power 1.
static double CommonScale(const Sliced& sliced, const std::vector<CJComplex>& mapped) {
  double idealPower = 0.0;
  double mappedPower = 0.0;
  for (int k = 0; k < static_cast<int>(mapped.size()); ++k) {
    idealPower += sliced.Ideal(k).MagSqr();
    mappedPower += mapped[static_cast<std::size_t>(k)].MagSqr();
  }
  return std::sqrt(idealPower / mappedPower);
}

// Symbols whose decision is not the mapped point taken to the common scale.
static int WrongDecisions(const Sliced& sliced, const std::vector<CJComplex>& mapped, double scale) {
  int wrong = 0;
  for (int k = 0; k < static_cast<int>(mapped.size()); ++k) {
    const CJComplex ideal = sliced.Ideal(k);
    const CJComplex& m = mapped[static_cast<std::size_t>(k)];
    if (std::fabs(ideal.re - scale * m.re) > 3e-6 || std::fabs(ideal.im - scale * m.im) > 3e-6)
      ++wrong;
  }
  return wrong;
}

// Mapper then slicer: at any level every label comes back on the mapper's constellation (up to the
// common scale), decided onto the very point it was mapped to, for every accepted type and three
// ring-ratio sets each.
TEST(CJDvbIdealSymbolsFromSymbols, MapperPointsSliceBackOntoThemselves) {
  constexpr float kLevel = 0.37f;
  constexpr int kOversample = 2;
  for (const RatioSets& trip : kRoundTrips) {
    const double expectedScale = trip.type == SYMBOL_16QAM ? 0.33385 / 0.31623 : 1.0;
    for (const DvbRingRatios& ratios : trip.sets) {
      SCOPED_TRACE(testing::Message() << CJSymbol::TypeToString(trip.type) << " ratios "
                                      << ratios[0] << ", " << ratios[1] << ", " << ratios[6]);
      const std::vector<CJComplex> mapped = MappedLabels(trip.type, ratios, 3);
      std::vector<CJComplex> sent = mapped;
      ScaleAndRotate(sent, kLevel, 0.0);
      const Sliced sliced(trip.type, ratios, sent, kOversample);
      ASSERT_EQ(sliced.slicer.GetIdealSymbols().GetNumPoints(), static_cast<int>(mapped.size()));
      const double scale = CommonScale(sliced, mapped);
      EXPECT_NEAR(scale, expectedScale, 1e-4);
      EXPECT_NEAR(sliced.slicer.GetGain() * kLevel, scale, 2e-4);
      EXPECT_EQ(WrongDecisions(sliced, mapped, scale), 0);
      for (int k = 0; k < static_cast<int>(mapped.size()); ++k) {
        EXPECT_NEAR(sliced.Received(k).re, scale * mapped[k].re, 2e-4);
        EXPECT_NEAR(sliced.Received(k).im, scale * mapped[k].im, 2e-4);
      }
      EXPECT_DOUBLE_EQ(sliced.slicer.GetIdealSymbols().GetSampleRate(), kDvbIdealSymbolsFromSymbolsSymbolRate);
    }
  }
}

// Noise moves symbols off their points but, well below the decision distance, not across it.
TEST(CJDvbIdealSymbolsFromSymbols, NoisyBlocksDecideAsSent) {
  for (const RatioSets& trip : kRoundTrips) {
    const DvbRingRatios& ratios = trip.sets[0];
    SCOPED_TRACE(CJSymbol::TypeToString(trip.type));
    const std::vector<CJComplex> mapped = MappedLabels(trip.type, ratios, 8);
    std::vector<CJComplex> sent = mapped;
    std::mt19937 engine(17);
    std::normal_distribution<float> noise(0.0f, 0.004f);
    for (CJComplex& v : sent) v = CJComplex(v.re + noise(engine), v.im + noise(engine));
    ScaleAndRotate(sent, 2.5, 0.0);
    const Sliced sliced(trip.type, ratios, sent);
    const double scale = trip.type == SYMBOL_16QAM ? 0.33385 / 0.31623 : 1.0;
    EXPECT_EQ(WrongDecisions(sliced, mapped, scale), 0);
  }
}

// The APSK types whose rings a 30-degree turn of the carrier's phase leaves ambiguous: turned by
// 30 degrees either way they come out aligned, the slicer telling its turn. (32-APSK's outer point
// at 180 degrees, decided for angles just above -180, once drew the turn the wrong way.)
TEST(CJDvbIdealSymbolsFromSymbols, ApskTurnedByThirtyDegreesComesOutAligned) {
  struct Case {
    int type;
    DvbRingRatios ratios;
    double turnDeg;
  };
  const Case cases[] = {
      {SYMBOL_16APSK, {2.85f, 1, 1, 1, 1, 1, 1}, 30.0},
      {SYMBOL_32APSK, kDefaultDvbRingRatios, -30.0},
      {SYMBOL_64APSK, kDefaultDvbRingRatios, 30.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CJSymbol::TypeToString(c.type));
    const std::vector<CJComplex> mapped = MappedLabels(c.type, c.ratios, 4);
    std::vector<CJComplex> sent = mapped;
    ScaleAndRotate(sent, 1.3, c.turnDeg);
    const Sliced sliced(c.type, c.ratios, sent);
    EXPECT_EQ(sliced.slicer.GetTurnDeg(), -c.turnDeg);
    for (int k = 0; k < static_cast<int>(mapped.size()); ++k) {
      EXPECT_NEAR(sliced.Ideal(k).re, mapped[k].re, 2e-6f) << k;
      EXPECT_NEAR(sliced.Ideal(k).im, mapped[k].im, 2e-6f) << k;
      EXPECT_NEAR(sliced.Received(k).re, mapped[k].re, 2e-4f) << k;
    }
  }
}

// The outer ring of 32-APSK at 0, 180 and exactly -168.75 degrees, where the last sector begins.
TEST(CJDvbIdealSymbolsFromSymbols, ThirtyTwoApskOuterRingEdges) {
  const DvbRingRatios& ratios = kDefaultDvbRingRatios;
  const auto at = [](double deg) {
    const double rad = deg / 180.0 * std::numbers::pi;
    return CJComplex(static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad)));
  };
  EXPECT_EQ(CJDvbIdealSymbolsFromSymbols::Decide(SYMBOL_32APSK, ratios, at(0.0)), CJComplex(1.0f, 0.0f));
  EXPECT_EQ(CJDvbIdealSymbolsFromSymbols::Decide(SYMBOL_32APSK, ratios, at(180.0)).re, -1.0f);
  // The last sector, from -180 up to -168.75 degrees, belongs to the point at 180 degrees.
  EXPECT_EQ(CJDvbIdealSymbolsFromSymbols::Decide(SYMBOL_32APSK, ratios, at(-168.76)),
            CJComplex(-1.0f, 0.0f));
  EXPECT_EQ(CJDvbIdealSymbolsFromSymbols::Decide(SYMBOL_32APSK, ratios, at(-168.74)),
            DvbPolarPoint(1.0, -157.5));
}

TEST(CJDvbIdealSymbolsFromSymbols, AllZeroBlockAndOversamplePicking) {
  for (const int type : {SYMBOL_QPSK, SYMBOL_16QAM, SYMBOL_16APSK, SYMBOL_64APSK}) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const Sliced zero(type, kDefaultDvbRingRatios, std::vector<CJComplex>(8));
    EXPECT_FLOAT_EQ(zero.slicer.GetGain(), 1.0f);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(zero.Ideal(k), CJComplex());
      EXPECT_EQ(zero.Received(k), CJComplex());
    }
  }
  // 10 samples at oversample 4: samples 0 and 4 are the symbols; the scaled input is all 10.
  std::vector<CJComplex> samples(10);
  for (int i = 0; i < 10; ++i) samples[static_cast<std::size_t>(i)] = CJComplex(0.1f * i, -0.2f);
  CJCArrayTD block;
  FillSymbolArray(block, samples, 4.0e6);
  CJDvbIdealSymbolsFromSymbols slicer;
  slicer.SetSymbolType(SYMBOL_QPSK);
  slicer.SetOversample(4);
  slicer.SetInput(&block);
  slicer.Compute();
  ASSERT_EQ(slicer.GetReceivedSymbols().GetNumPoints(), 2);
  const float gain = slicer.GetGain();
  EXPECT_NEAR(slicer.GetReceivedSymbols().GetData()[1].re, 0.4f * gain, 1e-6f);
  EXPECT_DOUBLE_EQ(slicer.GetReceivedSymbols().GetSampleRate(), 1.0e6);
  ASSERT_EQ(slicer.GetScaledInput().GetNumPoints(), 10);
  EXPECT_NEAR(slicer.GetScaledInput().GetData()[9].re, 0.9f * gain, 1e-6f);
}

TEST(CJDvbIdealSymbolsFromSymbols, RefusesWhatItCannotSlice) {
  CJCArrayTD block;
  const std::vector<CJComplex> three(3, CJComplex(1.0f, 1.0f));
  FillSymbolArray(block, three, kDvbIdealSymbolsFromSymbolsSymbolRate);
  CJCArrayTD empty;
  CJDvbIdealSymbolsFromSymbols slicer;
  const auto run = [&slicer](const CJCArrayTD* input, int type, int oversample) {
    return [&slicer, input, type, oversample] {
      slicer.SetInput(input);
      slicer.SetSymbolType(type);
      slicer.SetOversample(oversample);
      slicer.Compute();
    };
  };
  const std::string trail = "CJDvbIdealSymbolsFromSymbols::Compute\n";
  const ExpectedError cases[] = {
      {"null", run(nullptr, SYMBOL_QPSK, 1), 0, "Null pointer to input data.", trail},
      {"empty", run(&empty, SYMBOL_QPSK, 1), 0, "Null pointer to input data.", trail},
      {"pi/2-BPSK", run(&block, SYMBOL_PI2_BPSK, 1), 0, "Unknown symbol type.", trail},
      {"BPSK", run(&block, SYMBOL_BPSK, 1), 0, "Unknown symbol type.", trail},
      {"64-QAM", run(&block, SYMBOL_64QAM, 1), 0, "Unknown symbol type.", trail},
      {"oversample 0", run(&block, SYMBOL_QPSK, 0), 0, "Invalid symbol oversample rate.", trail},
      {"too few", run(&block, SYMBOL_QPSK, 4), 0, "Too few symbols to process.", trail},
  };
  ExpectErrors(cases);
}
