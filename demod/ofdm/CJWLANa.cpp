#include "demod/ofdm/CJWLANa.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "dsp/CJFFT.h"
#include "dsp/DSPMath.h"

namespace {

constexpr int kNumRates = 8;

constexpr std::array<WLANaRateParams, kNumRates> kRateTable = {{
    {WLANA_CODE_RATE_1_2, WLANA_MOD_BPSK, 1, 48, 24, 48},
    {WLANA_CODE_RATE_3_4, WLANA_MOD_BPSK, 1, 48, 36, 48},
    {WLANA_CODE_RATE_1_2, WLANA_MOD_QPSK, 2, 96, 48, 48},
    {WLANA_CODE_RATE_3_4, WLANA_MOD_QPSK, 2, 96, 72, 48},
    {WLANA_CODE_RATE_1_2, WLANA_MOD_16QAM, 4, 192, 96, 48},
    {WLANA_CODE_RATE_3_4, WLANA_MOD_16QAM, 4, 192, 144, 48},
    {WLANA_CODE_RATE_2_3, WLANA_MOD_64QAM, 6, 288, 192, 48},
    {WLANA_CODE_RATE_3_4, WLANA_MOD_64QAM, 6, 288, 216, 48},
}};

// Subcarriers -26..-1 sit in bins 38..63, +1..+26 in bins 1..26.
constexpr std::array<std::int8_t, CJWLANa::kNumDataSubcarriers> kDataBins = {
    38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 58, 59, 60, 61, 62, 63,
    1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26};
constexpr std::array<std::int8_t, CJWLANa::kNumPilots> kPilotBins = {7, 21, 43, 57};
constexpr std::array<std::int8_t, CJWLANa::kNumPilots> kPilotPattern = {1, -1, 1, 1};

// The output of the scrambler x^7 + x^4 + 1 from the all-ones state, 0 -> +1 and 1 -> -1.
constexpr std::array<std::int8_t, CJWLANa::kPolarityLength> kPilotPolarity = {
    1,  1,  1,  1,  -1, -1, -1, 1,  -1, -1, -1, -1, 1,  1,  -1, 1,  -1, -1, 1, 1,  -1, 1,
    1,  -1, 1,  1,  1,  1,  1,  1,  -1, 1,  1,  1,  -1, 1,  1,  -1, -1, 1,  1, 1,  -1, 1,
    -1, -1, -1, 1,  -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  1,  1,  1,  -1, -1, 1, 1,  -1, -1,
    1,  -1, 1,  -1, 1,  1,  -1, -1, -1, 1,  1,  -1, -1, -1, -1, 1,  -1, -1, 1, -1, 1,  1,
    1,  1,  -1, 1,  -1, 1,  -1, 1,  -1, -1, -1, -1, -1, 1,  -1, 1,  1,  -1, 1, -1, 1,  1,
    1,  -1, -1, 1,  -1, -1, -1, 1,  1,  1,  -1, -1, -1, -1, -1, -1, -1};

constexpr int kMaxCodedBitsPerSymbol = 288;

const WLANaRateParams& RateRow(int rateCode) {
  if (rateCode < 1 || rateCode > kNumRates) throw CJError("Unknown bit rate for WLANa.");
  return kRateTable[static_cast<std::size_t>(rateCode - 1)];
}

// One axis of a square constellation: the bits and the level of a value.
struct AxisDecision {
  float threshold;  // lower bound of the decision region (the last row takes everything left)
  bool inclusive;   // the bound itself belongs to the region
  std::array<unsigned char, 3> bits;
  float level;
};

// Regions from the top down; the first whose bound the value reaches wins. The positive bounds are
// inclusive and the others not, so a value on any threshold goes to the outer level and 0 to the
// negative inner level.
template <std::size_t N>
const AxisDecision& DecideAxis(const std::array<AxisDecision, N>& regions, float value) {
  for (std::size_t r = 0; r + 1 < N; ++r) {
    const AxisDecision& region = regions[r];
    if (region.inclusive ? value >= region.threshold : value > region.threshold) return region;
  }
  return regions[N - 1];
}

const float k16 = static_cast<float>(1.0 / std::sqrt(10.0));
const float k64 = static_cast<float>(1.0 / std::sqrt(42.0));

const std::array<AxisDecision, 4> k16QAMAxis = {{
    {2.0f * k16, true, {1, 0, 0}, 3.0f * k16},
    {0.0f, false, {1, 1, 0}, 1.0f * k16},
    {-2.0f * k16, false, {0, 1, 0}, -1.0f * k16},
    {0.0f, false, {0, 0, 0}, -3.0f * k16},
}};

const std::array<AxisDecision, 8> k64QAMAxis = {{
    {6.0f * k64, true, {1, 0, 0}, 7.0f * k64},
    {4.0f * k64, true, {1, 0, 1}, 5.0f * k64},
    {2.0f * k64, true, {1, 1, 1}, 3.0f * k64},
    {0.0f, false, {1, 1, 0}, 1.0f * k64},
    {-2.0f * k64, false, {0, 1, 0}, -1.0f * k64},
    {-4.0f * k64, false, {0, 1, 1}, -3.0f * k64},
    {-6.0f * k64, false, {0, 0, 1}, -5.0f * k64},
    {0.0f, false, {0, 0, 0}, -7.0f * k64},
}};

// Scale of the 16-QAM input: unit mean magnitude first, then the mean distance of (|I|, |Q|) from
// its own mean set to that of the ideal constellation (sqrt(2/10)). An input whose points all sit
// on that mean (no spread to measure) keeps the first scale.
void Normalize16QAM(const CJComplex* input, CJComplex* actual, int n, float meanMag) {
  CJArrayMath::ArrayScalarMult(input, 1.0f / meanMag, actual, n);
  double sumI = 0.0;
  double sumQ = 0.0;
  for (int k = 0; k < n; ++k) {
    sumI += std::fabs(actual[k].re);
    sumQ += std::fabs(actual[k].im);
  }
  const double meanI = sumI / n;
  const double meanQ = sumQ / n;
  double sumDist = 0.0;
  for (int k = 0; k < n; ++k) {
    sumDist += std::hypot(std::fabs(actual[k].re) - meanI, std::fabs(actual[k].im) - meanQ);
  }
  const double meanDist = sumDist / n;
  if (meanDist > 0.0) {
    CJArrayMath::ArrayScalarMult(actual, static_cast<float>(std::sqrt(0.2) / meanDist), n);
  }
}

// The normalising magnitude of the input by modulation: 0 leaves the outputs untouched.
float NormalizingMagnitude(const CJComplex* input, int n, int modulation) {
  if (modulation == WLANA_MOD_BPSK || modulation == WLANA_MOD_QPSK) {
    return CJArrayMath::CalcRMSAverage(input, n);
  }
  return CJArrayMath::CalcMagAverage(input, n);
}

// Mean magnitude of the unit-spaced odd-integer 8 x 8 grid.
constexpr double k64QAMGridMeanMag = 6.08689022;

// The scale of the QAM input rests on the spread or mean magnitude of the points the data used,
// which matches the constellation's only when the data uses every point evenly: a short frame
// can be scaled several percent off, which the error vectors then carry. The gain fitted to the
// decided points (actual = gain x ideal in the least-squares sense) does not depend on which
// points were used; dividing it out leaves the decisions as they are.
void FitGainToDecisions(CJComplex* actual, const CJComplex* ideal, int n) {
  double cross = 0.0;
  double idealPower = 0.0;
  for (int k = 0; k < n; ++k) {
    cross += static_cast<double>(actual[k].re) * ideal[k].re +
             static_cast<double>(actual[k].im) * ideal[k].im;
    idealPower += ideal[k].MagSqr();
  }
  if (cross > 0.0) CJArrayMath::ArrayScalarMult(actual, static_cast<float>(idealPower / cross), n);
}

template <std::size_t N>
void DecideSquare(const std::array<AxisDecision, N>& axis, int bitsPerAxis, const CJComplex& x,
                  CJComplex& ideal, unsigned char* bits) {
  const AxisDecision& i = DecideAxis(axis, x.re);
  const AxisDecision& q = DecideAxis(axis, x.im);
  std::copy_n(i.bits.begin(), bitsPerAxis, bits);
  std::copy_n(q.bits.begin(), bitsPerAxis, bits + bitsPerAxis);
  ideal = CJComplex(i.level, q.level);
}

// BPSK and QPSK by the phase of the value (atan2, a value with a real part of exactly 0 lying at
// +90, -90 or 0 degrees), compared through the signs of its parts so that values on the axes fall
// exactly where their phase puts them: BPSK bit 1 for (-90, 90]; QPSK 0 1 for (90, 180], 1 1 for
// (0, 90], 1 0 for (-90, 0] and 0 0 otherwise.
void DecidePSK(int modulation, const CJComplex& x, CJComplex& ideal, unsigned char* bits) {
  constexpr float a = 0.70711f;
  const bool rightHalf = x.re > 0.0f || (x.re == 0.0f && x.im >= 0.0f);  // (-90, 90]
  if (modulation == WLANA_MOD_BPSK) {
    bits[0] = rightHalf ? 1 : 0;
    ideal = CJComplex(rightHalf ? 1.0f : -1.0f, 0.0f);
    return;
  }
  // The upper half (0, 180]: a value on the positive real axis lies at 0 degrees, below it.
  const bool upperHalf = x.im > 0.0f || (x.im == 0.0f && x.re < 0.0f);
  bits[0] = rightHalf ? 1 : 0;
  bits[1] = upperHalf ? 1 : 0;
  ideal = CJComplex(rightHalf ? a : -a, upperHalf ? a : -a);
}

// Transforms samples 16..79 of a symbol and picks the data values and, when pilots is given, the
// pilots; a null fft is replaced by a temporary one.
void TransformSymbol(const CJComplex* samples, CJComplex* data, CJComplex* pilots, CJFFT* fft) {
  std::unique_ptr<CJFFT> temporary;
  if (fft == nullptr) {
    temporary = std::make_unique<CJFFT>();
    fft = temporary.get();
  }
  fft->Compute(samples + CJWLANa::kGuardSamples, CJWLANa::kFFTSize, CJFFT::Type::Forward);
  const CJComplex* bins = fft->GetOutputData();
  for (int k = 0; k < CJWLANa::kNumDataSubcarriers; ++k) data[k] = bins[kDataBins[k]];
  if (pilots == nullptr) return;
  for (int k = 0; k < CJWLANa::kNumPilots; ++k) pilots[k] = bins[kPilotBins[k]];
}

}  // namespace

WLANaRateParams CJWLANa::GetParams(int rateCode) {
  try {
    return RateRow(rateCode);
  }
  CJ_RETHROW_WITH("CJWLANa::GetParams")
}

std::span<const std::int8_t, CJWLANa::kNumDataSubcarriers> CJWLANa::GetDataBins() {
  return kDataBins;
}

std::span<const std::int8_t, CJWLANa::kNumPilots> CJWLANa::GetPilotBins() { return kPilotBins; }

std::span<const std::int8_t, CJWLANa::kNumPilots> CJWLANa::GetPilotPattern() {
  return kPilotPattern;
}

std::span<const std::int8_t, CJWLANa::kPolarityLength> CJWLANa::GetPilotPolarity() {
  return kPilotPolarity;
}

int CJWLANa::PilotPolarity(int symbolIndex) {
  const int index = ((symbolIndex % kPolarityLength) + kPolarityLength) % kPolarityLength;
  return kPilotPolarity[static_cast<std::size_t>(index)];
}

void CJWLANa::IQToSubcarriers(const CJComplex* samples, CJComplex* data, CJFFT* fft) {
  try {
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (data == nullptr) throw CJError("Null pointer to output symbols.");
    TransformSymbol(samples, data, nullptr, fft);
  }
  CJ_RETHROW_WITH("CJWLANa::IQToSubcarriers")
}

void CJWLANa::IQToSubcarriers(const CJComplex* samples, CJComplex* data, int dataCapacity,
                              CJComplex* pilots, int pilotCapacity, CJFFT* fft) {
  try {
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (data == nullptr) throw CJError("Null pointer to output symbols.");
    if (dataCapacity < kNumDataSubcarriers) {
      throw CJError("Invalid number of points for the output symbols.");
    }
    if (pilots == nullptr) throw CJError("Null pointer to output pilot symbols.");
    if (pilotCapacity < kNumPilots) {
      throw CJError("Invalid number of points for the output pilot symbols.");
    }
    TransformSymbol(samples, data, pilots, fft);
  }
  CJ_RETHROW_WITH("CJWLANa::IQToSubcarriers")
}

void CJWLANa::CorrectSymbols(const CJComplex* raw, CJComplex* corrected, int numValues,
                             const CJComplex* pilots, int numPilots) {
  try {
    if (raw == nullptr) throw CJError("Null pointer to input raw symbols.");
    if (corrected == nullptr) throw CJError("Null pointer to output corrected symbols.");
    if (numValues <= 0) throw CJError("Invalid number of input symbols.");
    if (pilots == nullptr) throw CJError("Null pointer to input pilots.");
    if (numPilots <= 0) throw CJError("Invalid number of input pilots.");
    if (numValues < kNumDataSubcarriers) throw CJError("Invalid number of OFDM symbols.");
    const int numSymbols = numValues / kNumDataSubcarriers;
    if (numValues % kNumDataSubcarriers != 0 || numPilots < kNumPilots * numSymbols) {
      throw CJError("Too few input symbols.");
    }
    for (int n = 0; n < numSymbols; ++n) {
      const auto polarity = static_cast<float>(PilotPolarity(n + 1));
      double phaseSum = 0.0;
      for (int p = 0; p < kNumPilots; ++p) {
        // The expected values are real +-1: multiplying by them undoes them.
        const CJComplex& received = pilots[n * kNumPilots + p];
        phaseSum += (received * CJComplex(kPilotPattern[p] * polarity, 0.0f)).Phase();
      }
      const CJComplex rotation = UnitPhasor(-phaseSum * 0.25);
      const int first = n * kNumDataSubcarriers;
      for (int k = first; k < first + kNumDataSubcarriers; ++k) corrected[k] = raw[k] * rotation;
    }
  }
  CJ_RETHROW_WITH("CJWLANa::CorrectSymbols")
}

void CJWLANa::Demodulate(const CJComplex* input, CJComplex* actual, CJComplex* ideal, int numValues,
                         unsigned char* bits, int bitCapacity, int modulation) {
  try {
    if (input == nullptr) throw CJError("Null pointer to input symbols.");
    if (actual == nullptr) throw CJError("Null pointer to output actual symbols.");
    if (ideal == nullptr) throw CJError("Null pointer to output ideal symbols.");
    if (bits == nullptr) throw CJError("Null pointer to output bits.");
    if (numValues < 1) throw CJError("Invalid number of input symbols.");
    if (modulation < WLANA_MOD_BPSK || modulation > WLANA_MOD_64QAM) {
      throw CJError("Invalid type of symbol modulation.");
    }
    constexpr std::array<int, 5> kBitsPerSubcarrier = {0, 1, 2, 4, 6};
    const int bitsPerValue = kBitsPerSubcarrier[static_cast<std::size_t>(modulation)];
    if (static_cast<long long>(bitCapacity) < static_cast<long long>(numValues) * bitsPerValue) {
      throw CJError("Invalid number of output bits.");
    }
    const float magnitude = NormalizingMagnitude(input, numValues, modulation);
    if (!(magnitude > 0.0f)) return;

    switch (modulation) {
      case WLANA_MOD_16QAM:
        Normalize16QAM(input, actual, numValues, magnitude);
        break;
      case WLANA_MOD_64QAM:
        CJArrayMath::ArrayScalarMult(
            input, static_cast<float>(k64QAMGridMeanMag / std::sqrt(42.0) / magnitude), actual,
            numValues);
        break;
      default:
        CJArrayMath::ArrayScalarMult(input, 1.0f / magnitude, actual, numValues);
        break;
    }
    for (int k = 0; k < numValues; ++k) {
      unsigned char* valueBits = bits + static_cast<std::ptrdiff_t>(k) * bitsPerValue;
      if (modulation == WLANA_MOD_16QAM) {
        DecideSquare(k16QAMAxis, 2, actual[k], ideal[k], valueBits);
      } else if (modulation == WLANA_MOD_64QAM) {
        DecideSquare(k64QAMAxis, 3, actual[k], ideal[k], valueBits);
      } else {
        DecidePSK(modulation, actual[k], ideal[k], valueBits);
      }
    }
    if (modulation == WLANA_MOD_16QAM || modulation == WLANA_MOD_64QAM) {
      FitGainToDecisions(actual, ideal, numValues);
    }
  }
  CJ_RETHROW_WITH("CJWLANa::Demodulate")
}

void CJWLANa::Deinterleave(const unsigned char* in, int numIn, unsigned char* out, int outCapacity,
                           int rateCode) {
  try {
    if (in == nullptr) throw CJError("Null pointer to input bits.");
    if (out == nullptr) throw CJError("Null pointer to output bits.");
    if (numIn <= 0) throw CJError("Invalid number of input bits.");
    const WLANaRateParams& rate = RateRow(rateCode);
    const int n = rate.codedBitsPerSymbol;
    // The permutations are defined for one whole symbol; any other count would index past it.
    if (numIn != n) throw CJError("Invalid number of input bits.");
    if (outCapacity < numIn) throw CJError("Invalid number of output bits.");
    const int s = std::max(rate.bitsPerSubcarrier / 2, 1);
    std::array<unsigned char, kMaxCodedBitsPerSymbol> temp{};
    for (int j = 0; j < n; ++j) temp[s * (j / s) + (j + 16 * j / n) % s] = in[j];
    for (int i = 0; i < n; ++i) out[16 * i - (n - 1) * (16 * i / n)] = temp[i];
  }
  CJ_RETHROW_WITH("CJWLANa::Deinterleave")
}

void CJWLANa::DecodeRate1_2(const unsigned char* in, int numIn, unsigned char* out,
                            int outCapacity) {
  try {
    if (in == nullptr) throw CJError("Null pointer to input bits.");
    if (out == nullptr) throw CJError("Null pointer to output bits.");
    if (numIn <= 0) throw CJError("Invalid number of input bits.");
    if (2LL * outCapacity < numIn) throw CJError("Invalid number of output bits.");
    // d[1] is the most recent decoded bit; d[0] is unused so that indices match the taps.
    std::array<unsigned char, 7> d{};
    for (int k = 0; 2 * k < numIn; ++k) {
      const unsigned char bit = (in[2 * k] ^ d[2] ^ d[3] ^ d[5] ^ d[6]) & 1U;
      std::copy_backward(d.begin() + 1, d.end() - 1, d.end());
      d[1] = bit;
      out[k] = bit;
    }
  }
  CJ_RETHROW_WITH("CJWLANa::DecodeRate1_2")
}

bool CJWLANa::InterpretSignalBits(const unsigned char* bits, int& rateCode, int& dataLengthBits) {
  try {
    if (bits == nullptr) throw CJError("Null pointer to input bits.");
    const auto set = [bits](int k) { return bits[k] == 1 ? 1 : 0; };
    if (set(3) != 1) return false;
    // R1 R2 R3 with R4 = 1, read as the number R1 + 2 R2 + 4 R3, to the rate code.
    constexpr std::array<int, 8> kRateOfBits = {7, 5, 3, 1, 8, 6, 4, 2};
    rateCode = kRateOfBits[static_cast<std::size_t>(set(0) + 2 * set(1) + 4 * set(2))];
    int length = 0;
    for (int k = 0; k < 12; ++k) length += set(5 + k) << k;
    dataLengthBits = 8 * length;
    return true;
  }
  CJ_RETHROW_WITH("CJWLANa::InterpretSignalBits")
}
