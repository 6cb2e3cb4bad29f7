#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "demod/ofdm/CJWLANa.h"
#include "dsp/CJFFT.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"
#include "support/WLANaBurstGenerator.h"
#include "support/WLANaStandard.h"

namespace {

using Bits = std::vector<unsigned char>;

Bits RandomBits(int n, std::uint32_t seed) {
  std::mt19937 engine(seed);
  Bits bits(static_cast<std::size_t>(n));
  for (auto& b : bits) b = static_cast<unsigned char>(engine() & 1U);
  return bits;
}

CJComplex Rotated(const std::complex<double>& x, double angleRad) {
  const std::complex<double> y = x * std::polar(1.0, angleRad);
  CJComplex c;
  c.Set(y.real(), y.imag());
  return c;
}

// The data values and pilots of every DATA symbol of a burst, as the receiver extracts them.
struct ExtractedSymbols {
  std::vector<CJComplex> data;
  std::vector<CJComplex> pilots;
};

ExtractedSymbols ExtractDataSymbols(const std::vector<CJComplex>& samples, int numSymbols) {
  ExtractedSymbols out;
  out.data.resize(static_cast<std::size_t>(48 * numSymbols));
  out.pilots.resize(static_cast<std::size_t>(4 * numSymbols));
  CJFFT fft;
  for (int n = 0; n < numSymbols; ++n) {
    CJWLANa::IQToSubcarriers(
        &samples[static_cast<std::size_t>(WLANaBurstGenerator::kDataStart + 80 * n)],
        &out.data[static_cast<std::size_t>(48 * n)], 48,
        &out.pilots[static_cast<std::size_t>(4 * n)], 4, &fft);
  }
  return out;
}

}  // namespace

// The rate table and the subcarrier layout against the standard's definitions.
TEST(CJWLANa, RateTableAndSubcarrierLayoutFollowTheStandard) {
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    const WLANaRateParams p = CJWLANa::GetParams(code);
    const WLANaStandard::Rate& r = WLANaStandard::GetRate(code);
    EXPECT_EQ(p.bitsPerSubcarrier, r.bitsPerSubcarrier);
    EXPECT_EQ(p.codedBitsPerSymbol, r.codedBitsPerSymbol);
    EXPECT_EQ(p.dataBitsPerSymbol, r.dataBitsPerSymbol);
    EXPECT_EQ(p.numDataSubcarriers, 48);
    constexpr std::array<int, 7> kModulationOfBits = {0, 1, 2, 0, 3, 0, 4};
    EXPECT_EQ(p.modulation, kModulationOfBits[static_cast<std::size_t>(r.bitsPerSubcarrier)]);
    EXPECT_EQ(p.codeRate, r.codeRateDenominator == 2 ? 0 : (r.codeRateDenominator == 3 ? 1 : 2));
    constexpr std::array<int, 8> kMbps = {6, 9, 12, 18, 24, 36, 48, 54};
    EXPECT_EQ(r.mbps, kMbps[static_cast<std::size_t>(code - 1)]);
  }
  for (int k = 0; k < 48; ++k) {
    EXPECT_EQ(CJWLANa::GetDataBins()[static_cast<std::size_t>(k)],
              (WLANaStandard::DataSubcarrier(k) + 64) % 64)
        << k;
  }
  EXPECT_EQ(std::vector<int>(CJWLANa::GetPilotBins().begin(), CJWLANa::GetPilotBins().end()),
            (std::vector<int>{7, 21, 64 - 21, 64 - 7}));
}

// The polarity table against the scrambler of the standard started in the all-ones state.
TEST(CJWLANa, PilotPolarityIsTheScramblerSequence) {
  const std::vector<int> expected = WLANaStandard::PilotPolarity();
  const auto table = CJWLANa::GetPilotPolarity();
  ASSERT_EQ(expected.size(), table.size());
  for (std::size_t k = 0; k < table.size(); ++k) EXPECT_EQ(table[k], expected[k]) << k;
  EXPECT_EQ(std::vector<int>(expected.begin(), expected.begin() + 8),
            (std::vector<int>{1, 1, 1, 1, -1, -1, -1, 1}));
  EXPECT_EQ(CJWLANa::PilotPolarity(127), table[0]);
  EXPECT_EQ(CJWLANa::PilotPolarity(128), table[1]);
}

TEST(CJWLANa, DeinterleaveUndoesTheStandardInterleaverForEveryRate) {
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    const int n = WLANaStandard::GetRate(code).codedBitsPerSymbol;
    // Distinct values reveal any permutation error, not just bit errors.
    std::vector<std::uint8_t> order(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
    const std::vector<std::uint8_t> interleaved = WLANaStandard::Interleave(order, code);
    ASSERT_NE(interleaved, order);
    Bits restored(static_cast<std::size_t>(n), 0xFF);
    CJWLANa::Deinterleave(interleaved.data(), n, restored.data(), n, code);
    EXPECT_EQ(restored, Bits(order.begin(), order.end()));
  }
}

TEST(CJWLANa, DecodeInvertsTheRateHalfEncoder) {
  const Bits x = RandomBits(10001, 7);
  const std::vector<std::uint8_t> coded =
      WLANaStandard::Encode(std::vector<std::uint8_t>(x.begin(), x.end()));
  ASSERT_EQ(coded.size(), 2 * x.size());
  Bits decoded(x.size(), 0xFF);
  CJWLANa::DecodeRate1_2(coded.data(), static_cast<int>(coded.size()), decoded.data(),
                         static_cast<int>(decoded.size()));
  EXPECT_EQ(decoded, x);
  // An odd count: the last output comes from the single bit A of the last pair.
  Bits odd(x.size(), 0xFF);
  CJWLANa::DecodeRate1_2(coded.data(), static_cast<int>(coded.size()) - 1, odd.data(),
                         static_cast<int>(odd.size()));
  EXPECT_EQ(odd, x);
  // Each call starts from the zero register: decoding a second time gives the same bits.
  CJWLANa::DecodeRate1_2(coded.data(), 48, decoded.data(), 24);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 24, x.begin()));
}

// The receive chain of the SIGNAL symbol recovers rate and length for every rate.
TEST(CJWLANa, SignalSymbolDecodesToRateAndLength) {
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    const int lengthBytes = 13 * code + 1;
    const WLANaBurstGenerator burst(code, WLANaBurstGenerator::RandomPsdu(lengthBytes, 3));
    std::array<CJComplex, 48> values;
    CJWLANa::IQToSubcarriers(&burst.GetSamples()[WLANaBurstGenerator::kSignalStart], values.data(),
                             nullptr);
    std::array<CJComplex, 48> actual;
    std::array<CJComplex, 48> ideal;
    Bits channel(48);
    CJWLANa::Demodulate(values.data(), actual.data(), ideal.data(), 48, channel.data(), 48,
                        WLANA_MOD_BPSK);
    Bits coded(48);
    CJWLANa::Deinterleave(channel.data(), 48, coded.data(), 48, WLANA_RATE_6MBPS);
    Bits signal(24);
    CJWLANa::DecodeRate1_2(coded.data(), 48, signal.data(), 24);
    EXPECT_EQ(signal, Bits(burst.GetSignalBits().begin(), burst.GetSignalBits().end()));
    int rate = 0;
    int lengthBits = 0;
    ASSERT_TRUE(CJWLANa::InterpretSignalBits(signal.data(), rate, lengthBits));
    EXPECT_EQ(rate, code);
    EXPECT_EQ(lengthBits, 8 * lengthBytes);
  }
}

// Every DATA symbol of a burst with a common phase error per symbol and noise: extraction, phase
// correction and demapping give the transmitted channel bits; for the rate-1/2 rates the
// deinterleaver and the decoder then give the scrambled DATA field.
TEST(CJWLANa, DataSymbolsDemodulateToTheChannelBits) {
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    const WLANaBurstGenerator burst(code, WLANaBurstGenerator::RandomPsdu(400, 11 + code));
    const int numSymbols = burst.GetNumDataSymbols();
    std::vector<CJComplex> samples = burst.GetSamples();
    for (int n = 0; n < numSymbols; ++n) {
      const double angle = 0.6 * std::sin(0.7 * n);  // up to 34 degrees, changing every symbol
      for (int k = 0; k < 80; ++k) {
        CJComplex& x =
            samples[static_cast<std::size_t>(WLANaBurstGenerator::kDataStart + 80 * n + k)];
        x = Rotated({x.re, x.im}, angle);
      }
    }
    AwgnSource(5).Add(samples, 40.0, burst.GetMeanPower());
    ExtractedSymbols symbols = ExtractDataSymbols(samples, numSymbols);
    const int numValues = 48 * numSymbols;
    CJWLANa::CorrectSymbols(symbols.data.data(), symbols.data.data(), numValues,
                            symbols.pilots.data(), 4 * numSymbols);
    const WLANaRateParams rate = CJWLANa::GetParams(code);
    std::vector<CJComplex> actual(static_cast<std::size_t>(numValues));
    std::vector<CJComplex> ideal(static_cast<std::size_t>(numValues));
    Bits channel(burst.GetInterleavedBits().size());
    CJWLANa::Demodulate(symbols.data.data(), actual.data(), ideal.data(), numValues, channel.data(),
                        static_cast<int>(channel.size()), rate.modulation);
    ASSERT_EQ(channel, Bits(burst.GetInterleavedBits().begin(), burst.GetInterleavedBits().end()));
    const std::vector<std::complex<double>>& sent = burst.GetDataValues();
    for (int k = 0; k < numValues; ++k) {
      const auto i = static_cast<std::size_t>(k);
      ASSERT_NEAR(ideal[i].re, sent[i].real(), 1e-4) << k;
      ASSERT_NEAR(ideal[i].im, sent[i].imag(), 1e-4) << k;
    }
    if (rate.codeRate != WLANA_CODE_RATE_1_2) continue;
    const int perSymbol = rate.codedBitsPerSymbol;
    Bits coded(channel.size());
    for (int n = 0; n < numSymbols; ++n) {
      CJWLANa::Deinterleave(&channel[static_cast<std::size_t>(n * perSymbol)], perSymbol,
                            &coded[static_cast<std::size_t>(n * perSymbol)], perSymbol, code);
    }
    Bits decoded(coded.size() / 2);
    CJWLANa::DecodeRate1_2(coded.data(), static_cast<int>(coded.size()), decoded.data(),
                           static_cast<int>(decoded.size()));
    EXPECT_EQ(decoded, Bits(burst.GetScrambledBits().begin(), burst.GetScrambledBits().end()));
  }
}

// Pilots turned by an angle per symbol: the correction removes it, with the polarity of data
// symbol n being p_(n mod 127), so symbol 127 takes p_0 and symbol 128 p_1.
TEST(CJWLANa, CorrectSymbolsRemovesThePilotPhaseAcrossThePolarityCycle) {
  constexpr int kSymbols = 130;
  const auto pattern = CJWLANa::GetPilotPattern();
  const std::vector<int> polarity = WLANaStandard::PilotPolarity();
  std::vector<CJComplex> raw(48 * kSymbols);
  std::vector<CJComplex> pilots(4 * kSymbols);
  std::vector<CJComplex> expected(raw.size());
  std::mt19937 engine(9);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int n = 0; n < kSymbols; ++n) {
    const double theta = 0.7 * uniform(engine);  // within +-40 degrees
    for (int k = 0; k < 48; ++k) {
      const std::complex<double> d(uniform(engine), uniform(engine));
      expected[static_cast<std::size_t>(48 * n + k)].Set(d.real(), d.imag());
      raw[static_cast<std::size_t>(48 * n + k)] = Rotated(d, theta);
    }
    const int p = polarity[static_cast<std::size_t>((n + 1) % 127)];
    for (int k = 0; k < 4; ++k) {
      pilots[static_cast<std::size_t>(4 * n + k)] =
          Rotated(pattern[static_cast<std::size_t>(k)] * p, theta);
    }
  }
  std::vector<CJComplex> corrected(raw.size());
  CJWLANa::CorrectSymbols(raw.data(), corrected.data(), static_cast<int>(raw.size()), pilots.data(),
                          static_cast<int>(pilots.size()));
  for (std::size_t k = 0; k < raw.size(); ++k) {
    ASSERT_NEAR(corrected[k].re, expected[k].re, 1e-5) << k / 48;
    ASSERT_NEAR(corrected[k].im, expected[k].im, 1e-5) << k / 48;
  }
}

TEST(CJWLANa, DemodulateDecidesTheBoundariesAsDefined) {
  // BPSK: exactly +90 degrees is bit 1, exactly -90 degrees bit 0.
  const std::array<CJComplex, 2> bpsk = {CJComplex(0.0f, 1.0f), CJComplex(0.0f, -1.0f)};
  std::array<CJComplex, 2> actual;
  std::array<CJComplex, 2> ideal;
  Bits bits(2, 0xFF);
  CJWLANa::Demodulate(bpsk.data(), actual.data(), ideal.data(), 2, bits.data(), 2, WLANA_MOD_BPSK);
  EXPECT_EQ(bits, (Bits{1, 0}));
  EXPECT_EQ(ideal[0], CJComplex(1.0f, 0.0f));
  EXPECT_EQ(ideal[1], CJComplex(-1.0f, 0.0f));

  // QPSK on the axes: +90 is the first quadrant, 180 the second, -90 the fourth, 0 the fourth.
  const std::array<CJComplex, 4> qpsk = {CJComplex(0.0f, 1.0f), CJComplex(-1.0f, 0.0f),
                                         CJComplex(0.0f, -1.0f), CJComplex(1.0f, 0.0f)};
  std::array<CJComplex, 4> qActual;
  std::array<CJComplex, 4> qIdeal;
  Bits qBits(8, 0xFF);
  CJWLANa::Demodulate(qpsk.data(), qActual.data(), qIdeal.data(), 4, qBits.data(), 8,
                      WLANA_MOD_QPSK);
  EXPECT_EQ(qBits, (Bits{1, 1, 0, 1, 0, 0, 1, 0}));

  // All-zero input writes nothing and does not fail.
  const std::array<CJComplex, 3> zeros{};
  std::array<CJComplex, 3> zActual;
  std::array<CJComplex, 3> zIdeal;
  zActual.fill(CJComplex(5.0f, 5.0f));
  zIdeal.fill(CJComplex(5.0f, 5.0f));
  Bits zBits(18, 0xFF);
  for (int modulation = 1; modulation <= 4; ++modulation) {
    CJWLANa::Demodulate(zeros.data(), zActual.data(), zIdeal.data(), 3, zBits.data(), 18,
                        modulation);
  }
  EXPECT_EQ(zBits, Bits(18, 0xFF));
  EXPECT_EQ(zActual[0], CJComplex(5.0f, 5.0f));
  EXPECT_EQ(zIdeal[2], CJComplex(5.0f, 5.0f));
}

// 16-QAM at any level and with every point on its quadrant centre: the mean distance of the
// points from the quadrant centre sets the scale, which the decisions then follow.
TEST(CJWLANa, Demodulate16QAMScalesToTheConstellation) {
  const std::vector<std::uint8_t> bits = [] {
    const Bits b = RandomBits(4 * 480, 21);
    return std::vector<std::uint8_t>(b.begin(), b.end());
  }();
  const std::vector<std::complex<double>> points = WLANaStandard::Map(bits, 4);
  std::vector<CJComplex> input;
  for (const auto& p : points) input.push_back(Rotated(3.7 * p, 0.0));
  std::vector<CJComplex> actual(input.size());
  std::vector<CJComplex> ideal(input.size());
  Bits out(bits.size());
  CJWLANa::Demodulate(input.data(), actual.data(), ideal.data(), static_cast<int>(input.size()),
                      out.data(), static_cast<int>(out.size()), WLANA_MOD_16QAM);
  EXPECT_EQ(out, Bits(bits.begin(), bits.end()));
  for (std::size_t k = 0; k < points.size(); ++k) {
    ASSERT_NEAR(actual[k].re, points[k].real(), 2e-3) << k;
    ASSERT_NEAR(actual[k].im, points[k].imag(), 2e-3) << k;
  }
}

// QAM data that uses the outer corners more than the other points (every fifth value): the
// scale the input's own points suggest is off, but the gain fitted to the decisions brings the
// actual values back onto the constellation, so that the error vectors do not grow with the
// data's choice of points; the bits stay exact.
TEST(CJWLANa, DemodulateQAMFitsTheGainToTheDecisionsWhateverPointsTheDataUsed) {
  struct Case {
    int modulation;
    int bitsPerValue;
    std::vector<std::uint8_t> cornerBits;
  };
  const Case cases[] = {{WLANA_MOD_16QAM, 4, {1, 0, 1, 0}},
                        {WLANA_MOD_64QAM, 6, {1, 0, 0, 1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modulation);
    const Bits random = RandomBits(c.bitsPerValue * 240, 30 + c.modulation);
    std::vector<std::uint8_t> bits;
    for (std::size_t v = 0; v < 240; ++v) {
      if (v % 5 == 0) {
        bits.insert(bits.end(), c.cornerBits.begin(), c.cornerBits.end());
      } else {
        const auto first = random.begin() + static_cast<std::ptrdiff_t>(v * c.bitsPerValue);
        bits.insert(bits.end(), first, first + c.bitsPerValue);
      }
    }
    const std::vector<std::complex<double>> points = WLANaStandard::Map(bits, c.bitsPerValue);
    std::vector<CJComplex> input;
    for (const auto& p : points) input.push_back(Rotated(0.37 * p, 0.0));
    std::vector<CJComplex> actual(input.size());
    std::vector<CJComplex> ideal(input.size());
    Bits out(bits.size());
    CJWLANa::Demodulate(input.data(), actual.data(), ideal.data(), static_cast<int>(input.size()),
                        out.data(), static_cast<int>(out.size()), c.modulation);
    EXPECT_EQ(out, Bits(bits.begin(), bits.end()));
    for (std::size_t k = 0; k < points.size(); ++k) {
      ASSERT_NEAR(actual[k].re, points[k].real(), 1e-4) << k;
      ASSERT_NEAR(actual[k].im, points[k].imag(), 1e-4) << k;
    }
  }
}

TEST(CJWLANa, InterpretSignalBitsChecksTheRateField) {
  // R1..R4 = 1101 is 6 Mbit/s; LENGTH 0 gives 0 bits.
  Bits bits(24, 0);
  bits[0] = 1;
  bits[1] = 1;
  bits[3] = 1;
  int rate = -1;
  int length = -1;
  ASSERT_TRUE(CJWLANa::InterpretSignalBits(bits.data(), rate, length));
  EXPECT_EQ(rate, WLANA_RATE_6MBPS);
  EXPECT_EQ(length, 0);
  // R4 = 0 is refused whatever the rest holds; the outputs stay.
  for (int pattern = 0; pattern < 8; ++pattern) {
    Bits r4Zero = WLANaStandard::SignalBits(1 + pattern, 100);
    r4Zero[3] = 0;
    int r = -1;
    int l = -1;
    EXPECT_FALSE(CJWLANa::InterpretSignalBits(r4Zero.data(), r, l)) << pattern;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(l, -1);
  }
  // The standard's field of every rate with the longest LENGTH.
  for (int code = 1; code <= 8; ++code) {
    const std::vector<std::uint8_t> field = WLANaStandard::SignalBits(code, 4095);
    ASSERT_TRUE(CJWLANa::InterpretSignalBits(field.data(), rate, length));
    EXPECT_EQ(rate, code);
    EXPECT_EQ(length, 8 * 4095);
  }
  // Only a byte of exactly 1 is a set bit.
  bits[3] = 2;
  EXPECT_FALSE(CJWLANa::InterpretSignalBits(bits.data(), rate, length));
  bits[3] = 1;
  bits[0] = 2;   // R1 not set: 0101 is 12 Mbit/s
  bits[16] = 1;  // the most significant LENGTH bit
  bits[5] = 7;   // not a set bit
  ASSERT_TRUE(CJWLANa::InterpretSignalBits(bits.data(), rate, length));
  EXPECT_EQ(rate, WLANA_RATE_12MBPS);
  EXPECT_EQ(length, 8 * 2048);
}

// The subcarriers of a DATA symbol and its pilots in the order +7, +21, -21, -7.
TEST(CJWLANa, IQToSubcarriersPicksDataAndPilots) {
  const WLANaBurstGenerator burst(WLANA_RATE_54MBPS, WLANaBurstGenerator::RandomPsdu(100, 2));
  const ExtractedSymbols symbols = ExtractDataSymbols(burst.GetSamples(), 2);
  for (int n = 0; n < 2; ++n) {
    for (int k = 0; k < 48; ++k) {
      const auto i = static_cast<std::size_t>(48 * n + k);
      ASSERT_NEAR(symbols.data[i].re, burst.GetDataValues()[i].real(), 1e-5);
      ASSERT_NEAR(symbols.data[i].im, burst.GetDataValues()[i].imag(), 1e-5);
    }
    const int p = WLANaStandard::PilotPolarity()[static_cast<std::size_t>(n + 1)];
    const std::array<float, 4> expected = {1.0f * p, -1.0f * p, 1.0f * p, 1.0f * p};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(symbols.pilots[static_cast<std::size_t>(4 * n + k)].re,
                  expected[static_cast<std::size_t>(k)], 1e-5);
      EXPECT_NEAR(symbols.pilots[static_cast<std::size_t>(4 * n + k)].im, 0.0, 1e-5);
    }
  }
  // Without an FFT object a temporary one gives the same values.
  std::array<CJComplex, 48> data;
  std::array<CJComplex, 4> pilots;
  CJWLANa::IQToSubcarriers(&burst.GetSamples()[WLANaBurstGenerator::kDataStart], data.data(), 48,
                           pilots.data(), 4, nullptr);
  for (int k = 0; k < 48; ++k)
    EXPECT_EQ(data[static_cast<std::size_t>(k)], symbols.data[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(pilots[static_cast<std::size_t>(k)], symbols.pilots[static_cast<std::size_t>(k)]);
}

TEST(CJWLANa, BadArgumentsAreRefused) {
  std::array<CJComplex, 96> c{};
  c[0] = CJComplex(1.0f, 0.0f);
  Bits b(288, 0);
  int r = 0;
  int l = 0;
  CJComplex* const nc = nullptr;
  unsigned char* const nb = nullptr;
  const std::string trailParams = "CJWLANa::GetParams\n";
  const std::string trailIQ = "CJWLANa::IQToSubcarriers\n";
  const std::string trailCS = "CJWLANa::CorrectSymbols\n";
  const std::string trailDM = "CJWLANa::Demodulate\n";
  const std::string trailDI = "CJWLANa::Deinterleave\n";
  const std::string trailDC = "CJWLANa::DecodeRate1_2\n";
  const ExpectedError cases[] = {
      {"rate 0", [] { (void)CJWLANa::GetParams(0); }, 0, "Unknown bit rate for WLANa.",
       trailParams},
      {"rate 9", [] { (void)CJWLANa::GetParams(9); }, 0, "Unknown bit rate for WLANa.",
       trailParams},
      {"iq null samples", [&] { CJWLANa::IQToSubcarriers(nc, c.data(), nullptr); }, 0,
       "Null pointer to input data.", trailIQ},
      {"iq null data", [&] { CJWLANa::IQToSubcarriers(c.data(), nc, nullptr); }, 0,
       "Null pointer to output symbols.", trailIQ},
      {"iq data capacity",
       [&] { CJWLANa::IQToSubcarriers(c.data(), c.data(), 47, c.data(), 4, nullptr); }, 0,
       "Invalid number of points for the output symbols.", trailIQ},
      {"iq null pilots", [&] { CJWLANa::IQToSubcarriers(c.data(), c.data(), 48, nc, 4, nullptr); },
       0, "Null pointer to output pilot symbols.", trailIQ},
      {"iq pilot capacity",
       [&] { CJWLANa::IQToSubcarriers(c.data(), c.data(), 48, c.data(), 3, nullptr); }, 0,
       "Invalid number of points for the output pilot symbols.", trailIQ},
      {"cs null raw", [&] { CJWLANa::CorrectSymbols(nc, c.data(), 48, c.data(), 4); }, 0,
       "Null pointer to input raw symbols.", trailCS},
      {"cs null out", [&] { CJWLANa::CorrectSymbols(c.data(), nc, 48, c.data(), 4); }, 0,
       "Null pointer to output corrected symbols.", trailCS},
      {"cs count", [&] { CJWLANa::CorrectSymbols(c.data(), c.data(), 0, c.data(), 4); }, 0,
       "Invalid number of input symbols.", trailCS},
      {"cs null pilots", [&] { CJWLANa::CorrectSymbols(c.data(), c.data(), 48, nc, 4); }, 0,
       "Null pointer to input pilots.", trailCS},
      {"cs pilot count", [&] { CJWLANa::CorrectSymbols(c.data(), c.data(), 48, c.data(), 0); }, 0,
       "Invalid number of input pilots.", trailCS},
      {"cs below a symbol", [&] { CJWLANa::CorrectSymbols(c.data(), c.data(), 47, c.data(), 4); },
       0, "Invalid number of OFDM symbols.", trailCS},
      {"cs not whole", [&] { CJWLANa::CorrectSymbols(c.data(), c.data(), 50, c.data(), 4); }, 0,
       "Too few input symbols.", trailCS},
      {"cs few pilots", [&] { CJWLANa::CorrectSymbols(c.data(), c.data(), 96, c.data(), 7); }, 0,
       "Too few input symbols.", trailCS},
      {"dm null in", [&] { CJWLANa::Demodulate(nc, c.data(), c.data(), 1, b.data(), 1, 1); }, 0,
       "Null pointer to input symbols.", trailDM},
      {"dm null actual", [&] { CJWLANa::Demodulate(c.data(), nc, c.data(), 1, b.data(), 1, 1); }, 0,
       "Null pointer to output actual symbols.", trailDM},
      {"dm null ideal", [&] { CJWLANa::Demodulate(c.data(), c.data(), nc, 1, b.data(), 1, 1); }, 0,
       "Null pointer to output ideal symbols.", trailDM},
      {"dm null bits", [&] { CJWLANa::Demodulate(c.data(), c.data(), c.data(), 1, nb, 1, 1); }, 0,
       "Null pointer to output bits.", trailDM},
      {"dm count", [&] { CJWLANa::Demodulate(c.data(), c.data(), c.data(), 0, b.data(), 1, 1); }, 0,
       "Invalid number of input symbols.", trailDM},
      {"dm capacity",
       [&] { CJWLANa::Demodulate(c.data(), c.data(), c.data(), 4, b.data(), 23, 4); }, 0,
       "Invalid number of output bits.", trailDM},
      {"dm modulation",
       [&] { CJWLANa::Demodulate(c.data(), c.data(), c.data(), 4, b.data(), 24, 5); }, 0,
       "Invalid type of symbol modulation.", trailDM},
      {"di null in", [&] { CJWLANa::Deinterleave(nb, 48, b.data(), 48, 1); }, 0,
       "Null pointer to input bits.", trailDI},
      {"di null out", [&] { CJWLANa::Deinterleave(b.data(), 48, nb, 48, 1); }, 0,
       "Null pointer to output bits.", trailDI},
      {"di count", [&] { CJWLANa::Deinterleave(b.data(), 0, b.data(), 48, 1); }, 0,
       "Invalid number of input bits.", trailDI},
      {"di rate", [&] { CJWLANa::Deinterleave(b.data(), 48, b.data(), 48, 9); }, 0,
       "Unknown bit rate for WLANa.", trailDI},
      {"di not one symbol", [&] { CJWLANa::Deinterleave(b.data(), 96, b.data(), 288, 1); }, 0,
       "Invalid number of input bits.", trailDI},
      {"di capacity", [&] { CJWLANa::Deinterleave(b.data(), 288, b.data(), 287, 8); }, 0,
       "Invalid number of output bits.", trailDI},
      {"dc null in", [&] { CJWLANa::DecodeRate1_2(nb, 2, b.data(), 1); }, 0,
       "Null pointer to input bits.", trailDC},
      {"dc null out", [&] { CJWLANa::DecodeRate1_2(b.data(), 2, nb, 1); }, 0,
       "Null pointer to output bits.", trailDC},
      {"dc count", [&] { CJWLANa::DecodeRate1_2(b.data(), 0, b.data(), 1); }, 0,
       "Invalid number of input bits.", trailDC},
      {"dc capacity", [&] { CJWLANa::DecodeRate1_2(b.data(), 5, b.data(), 2); }, 0,
       "Invalid number of output bits.", trailDC},
      {"signal null", [&] { (void)CJWLANa::InterpretSignalBits(nb, r, l); }, 0,
       "Null pointer to input bits.", "CJWLANa::InterpretSignalBits\n"},
  };
  ExpectErrors(cases);
}
