#include "support/WLANaStandard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using Complex = WLANaStandard::Complex;

const std::array<WLANaStandard::Rate, 8> kRates = {{
    {6, 1, 48, 24, 1, 2, {1, 1, 0, 1}},
    {9, 1, 48, 36, 3, 4, {1, 1, 1, 1}},
    {12, 2, 96, 48, 1, 2, {0, 1, 0, 1}},
    {18, 2, 96, 72, 3, 4, {0, 1, 1, 1}},
    {24, 4, 192, 96, 1, 2, {1, 0, 0, 1}},
    {36, 4, 192, 144, 3, 4, {1, 0, 1, 1}},
    {48, 6, 288, 192, 2, 3, {0, 0, 0, 1}},
    {54, 6, 288, 216, 3, 4, {0, 0, 1, 1}},
}};

// 17.3.3: S_-26,26 = sqrt(13/6) x the signs below times (1 + j), every fourth subcarrier.
constexpr std::array<int, 53> kShortSigns = {
    0, 0, 1, 0,  0, 0, -1, 0,  0, 0, 1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 0, 0, -1, 0, 0, 0,  -1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0, 1, 0, 0};

// 17.3.3: L_-26,26.
constexpr std::array<int, 53> kLong = {1,  1,  -1, -1, 1,  1,  -1, 1,  -1, 1,  1,  1,  1,  1,
                                       1,  -1, -1, 1,  1,  -1, 1,  -1, 1,  1,  1,  1,  0,  1,
                                       -1, -1, 1,  1,  -1, 1,  -1, 1,  -1, -1, -1, -1, -1, 1,
                                       1,  -1, -1, 1,  -1, 1,  -1, 1,  1,  1,  1};

// Gray levels of one axis by the bits' value read first bit as most significant (17.3.5.7).
constexpr std::array<int, 2> kLevels1 = {-1, 1};
constexpr std::array<int, 4> kLevels2 = {-3, -1, 3, 1};                // 00 01 10 11
constexpr std::array<int, 8> kLevels3 = {-7, -5, -1, -3, 7, 5, 1, 3};  // 000 .. 111

int AxisLevel(std::span<const std::uint8_t> bits) {
  int value = 0;
  for (const std::uint8_t b : bits) value = 2 * value + b;
  switch (bits.size()) {
    case 1:
      return kLevels1[static_cast<std::size_t>(value)];
    case 2:
      return kLevels2[static_cast<std::size_t>(value)];
    default:
      return kLevels3[static_cast<std::size_t>(value)];
  }
}

std::size_t SubcarrierIndex(int subcarrier) { return static_cast<std::size_t>(subcarrier + 26); }

}  // namespace

const WLANaStandard::Rate& WLANaStandard::GetRate(int rateCode) {
  if (rateCode < 1 || rateCode > 8) throw std::out_of_range("802.11a rate code");
  return kRates[static_cast<std::size_t>(rateCode - 1)];
}

std::array<Complex, 53> WLANaStandard::ShortTrainingSubcarriers() {
  const double a = std::sqrt(13.0 / 6.0);
  std::array<Complex, 53> s{};
  for (std::size_t k = 0; k < s.size(); ++k) s[k] = a * kShortSigns[k] * Complex(1.0, 1.0);
  return s;
}

std::array<Complex, 53> WLANaStandard::LongTrainingSubcarriers() {
  std::array<Complex, 53> l{};
  for (std::size_t k = 0; k < l.size(); ++k) l[k] = kLong[k];
  return l;
}

std::vector<Complex> WLANaStandard::InverseTransform(std::span<const Complex> subcarriers) {
  // e^(j 2 pi m / 64) for m = 0..63: the exponent k n only matters modulo 64.
  static const std::vector<Complex> kTwiddles = [] {
    std::vector<Complex> w(kFFTSize);
    for (int m = 0; m < kFFTSize; ++m) {
      w[static_cast<std::size_t>(m)] = std::polar(1.0, 2.0 * std::numbers::pi * m / kFFTSize);
    }
    return w;
  }();
  std::vector<Complex> x(kFFTSize);
  for (int n = 0; n < kFFTSize; ++n) {
    Complex sum;
    for (int k = -26; k <= 26; ++k) {
      sum += subcarriers[SubcarrierIndex(k)] *
             kTwiddles[static_cast<std::size_t>(((k * n) % kFFTSize + kFFTSize) % kFFTSize)];
    }
    x[static_cast<std::size_t>(n)] = sum / static_cast<double>(kFFTSize);
  }
  return x;
}

std::vector<Complex> WLANaStandard::ShortTrainingField() {
  const std::vector<Complex> t = InverseTransform(ShortTrainingSubcarriers());
  std::vector<Complex> field(kFieldSamples);
  for (int i = 0; i < kFieldSamples; ++i)
    field[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i % 16)];
  return field;
}

std::vector<Complex> WLANaStandard::LongTrainingField() {
  const std::vector<Complex> t = InverseTransform(LongTrainingSubcarriers());
  std::vector<Complex> field(kFieldSamples);
  for (int i = 0; i < kFieldSamples; ++i) {
    field[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>((i + 32) % kFFTSize)];
  }
  return field;
}

WLANaStandard::Bits WLANaStandard::ScramblerSequence(int n, std::uint8_t state) {
  Bits out(static_cast<std::size_t>(n));
  unsigned s = state & 0x7FU;
  for (auto& bit : out) {
    const unsigned feedback = ((s >> 6) ^ (s >> 3)) & 1U;  // x7 XOR x4
    bit = static_cast<std::uint8_t>(feedback);
    s = ((s << 1) | feedback) & 0x7FU;
  }
  return out;
}

std::vector<int> WLANaStandard::PilotPolarity() {
  const Bits sequence = ScramblerSequence(127, 0x7F);
  std::vector<int> p;
  for (const std::uint8_t b : sequence) p.push_back(b == 0 ? 1 : -1);
  return p;
}

WLANaStandard::Bits WLANaStandard::Scramble(std::span<const std::uint8_t> bits,
                                            std::uint8_t state) {
  Bits out = ScramblerSequence(static_cast<int>(bits.size()), state);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] ^= bits[k];
  return out;
}

WLANaStandard::Bits WLANaStandard::Encode(std::span<const std::uint8_t> bits) {
  constexpr unsigned kG0 = 0133;  // taps on the input and the delays 2, 3, 5, 6
  constexpr unsigned kG1 = 0171;  // taps on the input and the delays 1, 2, 3, 6
  Bits out;
  out.reserve(2 * bits.size());
  unsigned shift = 0;  // bit 6 = the current input, bit 5 = delay 1, .. bit 0 = delay 6
  for (const std::uint8_t b : bits) {
    shift = ((shift >> 1) | (static_cast<unsigned>(b & 1U) << 6)) & 0x7FU;
    out.push_back(static_cast<std::uint8_t>(std::popcount(shift & kG0) & 1));
    out.push_back(static_cast<std::uint8_t>(std::popcount(shift & kG1) & 1));
  }
  return out;
}

WLANaStandard::Bits WLANaStandard::Puncture(std::span<const std::uint8_t> coded, int rateCode) {
  const Rate& rate = GetRate(rateCode);
  // Kept positions of one puncturing period of coded bits A0 B0 A1 B1 A2 B2.
  std::vector<bool> keep;
  if (rate.codeRateDenominator == 4) {
    keep = {true, true, true, false, false, true};  // A0 B0 A1 B2
  } else if (rate.codeRateDenominator == 3) {
    keep = {true, true, true, false};  // A0 B0 A1
  } else {
    keep = {true, true};
  }
  Bits out;
  for (std::size_t k = 0; k < coded.size(); ++k) {
    if (keep[k % keep.size()]) out.push_back(coded[k]);
  }
  return out;
}

WLANaStandard::Bits WLANaStandard::Interleave(std::span<const std::uint8_t> symbolBits,
                                              int rateCode) {
  const Rate& rate = GetRate(rateCode);
  const int n = rate.codedBitsPerSymbol;
  if (static_cast<int>(symbolBits.size()) != n) throw std::invalid_argument("one symbol of bits");
  const int s = std::max(rate.bitsPerSubcarrier / 2, 1);
  Bits out(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const int i = (n / 16) * (k % 16) + k / 16;
    const int j = s * (i / s) + (i + n - (16 * i / n)) % s;
    out[static_cast<std::size_t>(j)] = symbolBits[static_cast<std::size_t>(k)];
  }
  return out;
}

std::vector<Complex> WLANaStandard::Map(std::span<const std::uint8_t> bits, int bitsPerSubcarrier) {
  const std::size_t perAxis =
      bitsPerSubcarrier == 1 ? 1 : static_cast<std::size_t>(bitsPerSubcarrier / 2);
  double kMod = 1.0;
  switch (bitsPerSubcarrier) {
    case 2:
      kMod = 1.0 / std::sqrt(2.0);
      break;
    case 4:
      kMod = 1.0 / std::sqrt(10.0);
      break;
    case 6:
      kMod = 1.0 / std::sqrt(42.0);
      break;
    default:
      break;
  }
  const auto step = static_cast<std::size_t>(bitsPerSubcarrier);
  std::vector<Complex> points;
  for (std::size_t k = 0; k + step <= bits.size(); k += step) {
    const double i = AxisLevel(bits.subspan(k, perAxis));
    const double q = bitsPerSubcarrier == 1 ? 0.0 : AxisLevel(bits.subspan(k + perAxis, perAxis));
    points.emplace_back(kMod * i, kMod * q);
  }
  return points;
}

int WLANaStandard::DataSubcarrier(int dataIndex) {
  int subcarrier = -27;
  for (int k = 0; k <= dataIndex; ++k) {
    do {
      ++subcarrier;
    } while (subcarrier == 0 || subcarrier == -21 || subcarrier == -7 || subcarrier == 7 ||
             subcarrier == 21);
  }
  return subcarrier;
}

std::vector<Complex> WLANaStandard::ModulateSymbol(std::span<const Complex> data, int polarity) {
  std::array<Complex, 53> subcarriers{};
  for (int k = 0; k < kNumDataSubcarriers; ++k) {
    subcarriers[SubcarrierIndex(DataSubcarrier(k))] = data[static_cast<std::size_t>(k)];
  }
  subcarriers[SubcarrierIndex(-21)] = polarity;
  subcarriers[SubcarrierIndex(-7)] = polarity;
  subcarriers[SubcarrierIndex(7)] = polarity;
  subcarriers[SubcarrierIndex(21)] = -polarity;
  const std::vector<Complex> t = InverseTransform(subcarriers);
  std::vector<Complex> symbol(t.end() - kGuardSamples, t.end());
  symbol.insert(symbol.end(), t.begin(), t.end());
  return symbol;
}

WLANaStandard::Bits WLANaStandard::SignalBits(int rateCode, int lengthBytes) {
  const Rate& rate = GetRate(rateCode);
  Bits bits(24, 0);
  std::copy(rate.r1r4.begin(), rate.r1r4.end(), bits.begin());
  for (int k = 0; k < 12; ++k) bits[static_cast<std::size_t>(5 + k)] = (lengthBytes >> k) & 1;
  int ones = 0;
  for (int k = 0; k < 17; ++k) ones += bits[static_cast<std::size_t>(k)];
  bits[17] = static_cast<std::uint8_t>(ones & 1);
  return bits;
}
