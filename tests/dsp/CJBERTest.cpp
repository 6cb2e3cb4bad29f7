#include "dsp/CJBER.h"

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);

CJComplex AtDegrees(double degrees, double radius = 1.0) {
  const double r = degrees * kPi / 180.0;
  return {static_cast<float>(radius * std::cos(r)), static_cast<float>(radius * std::sin(r))};
}

// The I (and Q) levels of the square constellations, from the most negative up.
std::vector<float> QAMLevels(int type) {
  switch (type) {
    case SYMBOL_16QAM: return {-1.00155F, -0.33385F, 0.33385F, 1.00155F};
    case SYMBOL_64QAM:
    case SYMBOL_256QAM: {
      const int m = type == SYMBOL_64QAM ? 8 : 16;
      const double a = 1.0 / std::sqrt(type == SYMBOL_64QAM ? 42.0 : 170.0);
      std::vector<float> levels;
      for (int i = 0; i < m; ++i) levels.push_back(static_cast<float>((2 * i - (m - 1)) * a));
      return levels;
    }
    default: return {};
  }
}

// Every ideal point of a supported type.
std::vector<CJComplex> Constellation(int type) {
  std::vector<CJComplex> points;
  switch (type) {
    case SYMBOL_BPSK: return {{1.0F, 0.0F}, {-1.0F, 0.0F}};
    case SYMBOL_QPSK:
      return {{0.70711F, 0.70711F}, {-0.70711F, 0.70711F}, {-0.70711F, -0.70711F}, {0.70711F, -0.70711F}};
    case SYMBOL_8PSK:
      for (int k = 0; k < 8; ++k) points.push_back(AtDegrees(45.0 * k));
      return points;
    default:
      for (const float i : QAMLevels(type))
        for (const float q : QAMLevels(type)) points.emplace_back(i, q);
      return points;
  }
}

constexpr int kBERTypes[] = {SYMBOL_BPSK, SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_16QAM, SYMBOL_64QAM, SYMBOL_256QAM};

// Received symbols: the reference with noise that stays inside the decision region.
std::vector<CJComplex> WithSmallNoise(int type, const std::vector<CJComplex>& reference, std::mt19937& rng) {
  std::vector<CJComplex> received;
  if (type == SYMBOL_8PSK) {
    std::uniform_real_distribution<double> angle(-20.0, 20.0);
    for (const CJComplex& t : reference) received.push_back(t * AtDegrees(angle(rng), 0.9));
  } else {
    const float limit = 0.9F * CJBER::DecisionThreshold(type);
    std::uniform_real_distribution<float> offset(-limit, limit);
    for (const CJComplex& t : reference) received.push_back(t + CJComplex(offset(rng), offset(rng)));
  }
  return received;
}

}  // namespace

TEST(CJBER, DecisionThresholds) {
  const double a64 = 1.0 / std::sqrt(42.0);
  const double a256 = 1.0 / std::sqrt(170.0);
  const struct {
    int type;
    CJComplex received, reference;
    bool error;
  } cases[] = {
      {SYMBOL_BPSK, {1.0F, 1.0F}, {1.0F, -1.0F}, false},  // Q is not compared
      {SYMBOL_BPSK, {0.01F, 0.0F}, {1.0F, 0.0F}, false},
      {SYMBOL_BPSK, {-0.01F, 0.0F}, {1.0F, 0.0F}, true},
      {SYMBOL_QPSK, {0.0F, 0.0F}, {0.7F, 0.0F}, false},
      {SYMBOL_QPSK, {0.0F, 0.0F}, {0.75F, 0.0F}, true},
      {SYMBOL_QPSK, {0.0F, 0.0F}, {0.0F, -0.75F}, true},
      {SYMBOL_QPSK, {0.0F, 0.0F}, {0.7F, 0.7F}, false},
      // Half the 16-QAM level spacing: a difference of a quarter spacing is still the same symbol.
      {SYMBOL_16QAM, {0.33385F + 0.17F, 0.33385F}, {0.33385F, 0.33385F}, false},
      {SYMBOL_16QAM, {0.33385F + 0.33F, 0.33385F}, {0.33385F, 0.33385F}, false},
      {SYMBOL_16QAM, {0.33385F, 0.33385F - 0.34F}, {0.33385F, 0.33385F}, true},
      {SYMBOL_64QAM, {static_cast<float>(0.95 * a64), 0.0F}, {0.0F, 0.0F}, false},
      {SYMBOL_64QAM, {0.0F, static_cast<float>(1.05 * a64)}, {0.0F, 0.0F}, true},
      {SYMBOL_256QAM, {static_cast<float>(-0.95 * a256), 0.0F}, {0.0F, 0.0F}, false},
      {SYMBOL_256QAM, {static_cast<float>(-1.05 * a256), 0.0F}, {0.0F, 0.0F}, true},
      {SYMBOL_8PSK, AtDegrees(179.0), AtDegrees(-179.0), false},  // both at 180 degrees
      {SYMBOL_8PSK, AtDegrees(0.0), AtDegrees(90.0), true},
      {SYMBOL_8PSK, AtDegrees(22.0), AtDegrees(0.0), false},
      {SYMBOL_8PSK, AtDegrees(23.0), AtDegrees(0.0), true},
      {SYMBOL_8PSK, {0.0F, 1.0F}, AtDegrees(90.0), false},
      {SYMBOL_8PSK, AtDegrees(-157.0), AtDegrees(180.0), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(c.type, {&c.received, 1}, {&c.reference, 1}), c.error ? 1 : 0)
        << "type " << c.type << " received (" << c.received.re << ", " << c.received.im << ")";
  }
  EXPECT_FLOAT_EQ(CJBER::DecisionThreshold(SYMBOL_16QAM), 0.33385F);
  EXPECT_FLOAT_EQ(CJBER::DecisionThreshold(SYMBOL_64QAM), static_cast<float>(a64));
}

TEST(CJBER, CountsPlantedSymbolErrorsExactly) {
  std::mt19937 rng(11);
  for (const int type : kBERTypes) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const std::vector<CJComplex> points = Constellation(type);
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    std::vector<CJComplex> reference;
    for (int k = 0; k < 500; ++k) reference.push_back(points[pick(rng)]);
    std::vector<CJComplex> received = WithSmallNoise(type, reference, rng);
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(type, received, reference), 0);

    int planted = 0;
    for (std::size_t k = 3; k < reference.size(); k += 7) {
      CJComplex other = points[pick(rng)];
      while (other == reference[k]) other = points[pick(rng)];
      received[k] = other;
      ++planted;
    }
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(type, received, reference), planted);
    // Only the pairs both sides hold are compared.
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(type, std::span(received).first(10), reference), 1);
  }
}

TEST(CJBER, EmptyInputAndUnsupportedTypes) {
  const std::vector<CJComplex> symbols(4);
  EXPECT_EQ(CJBER::CalcNumSymbolErrors(SYMBOL_QPSK, {}, symbols), 0);
  EXPECT_EQ(CJBER::CalcNumSymbolErrors(SYMBOL_QPSK, symbols, {}), 0);
  EXPECT_EQ(CJBER::CalcNumSymbolErrors(SYMBOL_OQPSK, {}, {}), 0);
  for (const int type : {0, 3, 8, 21, 99}) {
    try {
      CJBER::CalcNumSymbolErrors(type, symbols, symbols);
      ADD_FAILURE() << "type " << type << " accepted";
    } catch (const CJError& e) {
      EXPECT_EQ(e.GetMessage(), "Unsupported BER symbol type.");
      EXPECT_EQ(e.GetCallStack(), "CJBER::CalcNumSymbolErrors\n");
    }
  }
}
