/*
 * Checks the symbol error counter and the mapper from symbols to bits against a separately written
 * table of ideal points and Gray labels. Constellation supplies the points, WithSmallNoise moves
 * them without leaving their decision regions, and BitsOf runs the mapper and returns its bits as
 * text. The planted-error test joins these: it swaps known symbols and expects both the symbol
 * count and the bit differences to match exactly. The other tests probe thresholds, boundaries,
 * empty input and rejected types.
 */
#include "dsp/CJBER.h"

#include "core/CJCArray.h"
#include "core/CJChArray.h"
#include "dsp/CJBitsFromSymbols.h"
#include "support/ErrorExpectations.h"

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);

CJComplex AtDegrees(double degrees, double radius = 1.0) {
  const double r = degrees * kPi / 180.0;
  return {static_cast<float>(radius * std::cos(r)), static_cast<float>(radius * std::sin(r))};
}

struct IdealPoint {
  CJComplex point;
  std::string bits;  // the Gray label, first bit first
};

// I (and Q) levels of the square constellations from the most negative up, with their labels.
std::vector<std::pair<float, std::string>> QAMLevels(int type) {
  // Handled apart because its labels are built differently and its levels are given as rounded
  // decimals; the two larger constellations are computed below.
  if (type == SYMBOL_16QAM) {
    // Label: inner level, then positive.
    return {{-1.00155F, "00"}, {-0.33385F, "10"}, {0.33385F, "11"}, {1.00155F, "01"}};
  }
  const bool is64 = type == SYMBOL_64QAM;
  const double a = 1.0 / std::sqrt(is64 ? 42.0 : 170.0);
  // Neighbouring levels differ in one bit, so a slip to the next level costs a single bit error.
  const std::vector<std::string> labels =
      is64 ? std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100"}
           : std::vector<std::string>{"0000", "0001", "0011", "0010", "0110", "0111", "0101", "0100",
                                      "1100", "1101", "1111", "1110", "1010", "1011", "1001", "1000"};
  const int m = static_cast<int>(labels.size());
  std::vector<std::pair<float, std::string>> levels;
  // The levels are the odd multiples of a: for m = 8, i = 0 gives -7a, i = 3 gives -a and i = 7
  // gives 7a.
  for (int i = 0; i < m; ++i) levels.emplace_back(static_cast<float>((2 * i - (m - 1)) * a), labels[i]);
  return levels;
}

// Every ideal point of a supported type with its bits.
std::vector<IdealPoint> Constellation(int type) {
  std::vector<IdealPoint> points;
  switch (type) {
    case SYMBOL_BPSK: return {{{1.0F, 0.0F}, "0"}, {{-1.0F, 0.0F}, "1"}};
    case SYMBOL_QPSK:
      return {{{0.70711F, 0.70711F}, "11"},
              {{-0.70711F, 0.70711F}, "01"},
              {{-0.70711F, -0.70711F}, "00"},
              {{0.70711F, -0.70711F}, "10"}};
    case SYMBOL_8PSK: {
      const char* labels[8] = {"111", "110", "010", "011", "001", "000", "100", "101"};  // 0, 45, .. 315 degrees
      for (int k = 0; k < 8; ++k) points.push_back({AtDegrees(45.0 * k), labels[k]});
      return points;
    }
    default:
      for (const auto& [i, iBits] : QAMLevels(type))
        for (const auto& [q, qBits] : QAMLevels(type))
          points.push_back({{i, q}, type == SYMBOL_16QAM ? qBits + iBits : iBits + qBits});
      return points;
  }
}

std::string BitsOf(int type, const std::vector<CJComplex>& symbols) {
  CJCArray input;
  input.Set(symbols.data(), static_cast<int>(symbols.size()));
  CJBitsFromSymbols mapper;
  mapper.SetSymbolType(type);
  mapper.SetInput(&input);
  mapper.Compute();
  std::string bits;
  // The mapper delivers one byte per bit with the value 0 or 1, so adding it to '0' gives a
  // readable digit.
  for (const unsigned char b : mapper.GetBits()->GetSpan()) bits += static_cast<char>('0' + b);
  return bits;
}

constexpr int kBERTypes[] = {SYMBOL_BPSK, SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_16QAM, SYMBOL_64QAM, SYMBOL_256QAM};

// Received symbols: the reference with noise that stays inside the decision region.
std::vector<CJComplex> WithSmallNoise(int type, const std::vector<CJComplex>& reference, std::mt19937& rng) {
  std::vector<CJComplex> received;
  if (type == SYMBOL_8PSK) {
    std::uniform_real_distribution<double> angle(-20.0, 20.0);
    // Neighbouring points are 45 degrees apart, so a turn of up to 20 degrees stays below the
    // boundary at 22.5. The radius of 0.9 shows that amplitude plays no part in the decision.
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
  // Most rows come in pairs just inside and just outside a limit. The QPSK row with a difference
  // of 0.7 on both axes passes although the distance is 0.99, because the axes are compared one by
  // one. For 8-PSK both angles go to the nearest multiple of 45 degrees: -157 is 23 degrees from
  // 180 and lands on the next point.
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
    // Spans of one symbol make the count itself the verdict, 0 or 1.
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(c.type, {&c.received, 1}, {&c.reference, 1}), c.error ? 1 : 0)
        << "type " << c.type << " received (" << c.received.re << ", " << c.received.im << ")";
  }
  EXPECT_FLOAT_EQ(CJBER::DecisionThreshold(SYMBOL_16QAM), 0.33385F);
  EXPECT_FLOAT_EQ(CJBER::DecisionThreshold(SYMBOL_64QAM), static_cast<float>(a64));
}

TEST(CJBER, CountsPlantedSymbolErrorsExactly) {
  // A fixed seed repeats the same symbols and noise on every run.
  std::mt19937 rng(11);
  for (const int type : kBERTypes) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const std::vector<IdealPoint> points = Constellation(type);
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    std::vector<CJComplex> reference;
    std::vector<std::size_t> sent;
    for (int k = 0; k < 500; ++k) {
      sent.push_back(pick(rng));
      reference.push_back(points[sent.back()].point);
    }
    std::vector<CJComplex> received = WithSmallNoise(type, reference, rng);
    // Noise inside the decision region must change neither the symbol count nor a single bit;
    // otherwise the counts after planting would prove nothing.
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(type, received, reference), 0);
    const std::string referenceBits = BitsOf(type, reference);
    EXPECT_EQ(BitsOf(type, received), referenceBits);

    int planted = 0;
    int plantedBits = 0;
    // Starting at 3 in steps of 7 hits indices 3, 10, .. 493, which is 71 of the 500 symbols; the
    // rest keep their noise.
    for (std::size_t k = 3; k < reference.size(); k += 7) {
      // Drawn again until it differs from the symbol sent, since an equal one would be counted as
      // planted without being an error.
      std::size_t other = pick(rng);
      while (other == sent[k]) other = pick(rng);
      received[k] = points[other].point;
      ++planted;
      const std::string& was = points[sent[k]].bits;
      const std::string& is = points[other].bits;
      // The expected bit errors come from the labels alone, independent of the mapper: 110 in
      // place of 011 adds 2.
      for (std::size_t b = 0; b < was.size(); ++b) plantedBits += was[b] != is[b] ? 1 : 0;
    }
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(type, received, reference), planted);
    const std::string receivedBits = BitsOf(type, received);
    // Stops here on a length mismatch, because the loop below indexes both strings up to the
    // reference's length.
    ASSERT_EQ(receivedBits.size(), referenceBits.size());
    int bitErrors = 0;
    for (std::size_t b = 0; b < referenceBits.size(); ++b) bitErrors += receivedBits[b] != referenceBits[b] ? 1 : 0;
    EXPECT_EQ(bitErrors, plantedBits);
    // Only the pairs both sides hold are compared.
    EXPECT_EQ(CJBER::CalcNumSymbolErrors(type, std::span(received).first(10), reference), 1);
  }
}

TEST(CJBER, EmptyInputAndUnsupportedTypes) {
  const std::vector<CJComplex> symbols(4);
  EXPECT_EQ(CJBER::CalcNumSymbolErrors(SYMBOL_QPSK, {}, symbols), 0);
  EXPECT_EQ(CJBER::CalcNumSymbolErrors(SYMBOL_QPSK, symbols, {}), 0);
  // Without symbols the result is 0 for this type too, and no error is thrown.
  EXPECT_EQ(CJBER::CalcNumSymbolErrors(SYMBOL_OQPSK, {}, {}), 0);
  // The same four symbols are passed on both sides, so the type is what triggers the error.
  for (const int type : {0, 3, 8, 21, 99}) {
    const CJError e = CatchCJError([&] { CJBER::CalcNumSymbolErrors(type, symbols, symbols); });
    EXPECT_EQ(e.GetMessage(), "Unsupported BER symbol type.") << type;
    EXPECT_EQ(e.GetCallStack(), "CJBER::CalcNumSymbolErrors\n");
  }
}

TEST(CJBitsFromSymbols, EveryIdealPointMapsToItsGrayLabel) {
  for (const int type : kBERTypes) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const std::vector<IdealPoint> points = Constellation(type);
    std::vector<CJComplex> symbols;
    std::string expected;
    for (const IdealPoint& p : points) {
      symbols.push_back(p.point);
      expected += p.bits;
      // Checks the table itself: a label of the wrong length would shift the bits of the points
      // after it in the joined string.
      ASSERT_EQ(p.bits.size(), static_cast<std::size_t>(CJSymbol::BitsPerSymbol(type)));
    }
    EXPECT_EQ(BitsOf(type, symbols), expected);
  }
}

TEST(CJBitsFromSymbols, DecisionBoundaries) {
  const float a64 = static_cast<float>(1.0 / std::sqrt(42.0));
  const float a256 = static_cast<float>(1.0 / std::sqrt(170.0));
  // With 64-QAM, 3a is level 5 (111) and -5a is level 1 (001), giving 111001. A value of 0 is
  // decided as the negative inner level by the QAM types, and values beyond the outermost level,
  // such as 9a, are taken as that level. For 8-PSK the step from 111 to 110 lies between 22.0 and
  // 22.6 degrees.
  const struct {
    int type;
    CJComplex symbol;
    const char* bits;
  } cases[] = {
      {SYMBOL_64QAM, {3 * a64, -5 * a64}, "111001"},
      {SYMBOL_64QAM, {2 * a64, -2 * a64}, "110010"},  // a boundary goes to the level nearer 0
      {SYMBOL_64QAM, {4 * a64, -4 * a64}, "111011"},
      {SYMBOL_64QAM, {6 * a64, -6 * a64}, "101001"},
      {SYMBOL_64QAM, {0.0F, 9 * a64}, "010100"},
      {SYMBOL_256QAM, {a256, -15 * a256}, "11000000"},
      {SYMBOL_256QAM, {2 * a256, -2 * a256}, "11000100"},
      {SYMBOL_256QAM, {14 * a256, -14 * a256}, "10010001"},
      {SYMBOL_256QAM, {0.0F, 20 * a256}, "01001000"},
      {SYMBOL_16QAM, {1.00155F, -0.33385F}, "1001"},
      {SYMBOL_16QAM, {0.6677F, -0.6677F}, "1011"},
      {SYMBOL_16QAM, {0.0F, 0.0F}, "1010"},
      {SYMBOL_BPSK, {0.0F, -1.0F}, "0"},
      {SYMBOL_QPSK, {0.0F, 0.0F}, "00"},
      {SYMBOL_8PSK, AtDegrees(22.0), "111"},
      {SYMBOL_8PSK, AtDegrees(22.6), "110"},
      {SYMBOL_8PSK, AtDegrees(-179.0), "001"},
      {SYMBOL_8PSK, {0.0F, -1.0F}, "100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitsOf(c.type, {c.symbol}), c.bits)
        << "type " << c.type << " symbol (" << c.symbol.re << ", " << c.symbol.im << ")";
  }
}

TEST(CJBitsFromSymbols, EmptyInputAndErrors) {
  // Two symbols of 8 bits each give 16 characters.
  EXPECT_EQ(BitsOf(SYMBOL_256QAM, {{1.0F, 1.0F}, {0.0F, 0.0F}}).size(), 16U);
  EXPECT_EQ(BitsOf(SYMBOL_QPSK, {}), "");

  CJBitsFromSymbols mapper;
  // There is no bit array before the first Compute, so a caller has to expect a null pointer here.
  EXPECT_EQ(mapper.GetBits(), nullptr);
  const CJCArray input(4);
  // Both the type and the input are set again for each row, so one mapper can serve them in
  // sequence. The first row has a supported type, which leaves the null pointer as its fault.
  const struct {
    int type;
    const CJCArray* input;
    const char* message;
  } cases[] = {
      {SYMBOL_QPSK, nullptr, "Null pointer to input data."},
      {SYMBOL_OQPSK, &input, "Unsupported symbol type."},
      {SYMBOL_NONE, &input, "Unsupported symbol type."},
      {SYMBOL_16APSK, &input, "Unsupported symbol type."},
  };
  for (const auto& c : cases) {
    mapper.SetSymbolType(c.type);
    mapper.SetInput(c.input);
    const CJError e = CatchCJError([&] { mapper.Compute(); });
    EXPECT_EQ(e.GetMessage(), c.message) << c.type;
    EXPECT_EQ(e.GetCallStack(), "CJBitsFromSymbols::Compute\n");
  }
}
