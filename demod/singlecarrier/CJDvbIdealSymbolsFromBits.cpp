#include "demod/singlecarrier/CJDvbIdealSymbolsFromBits.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJSymbol.h"

namespace {

constexpr float kDiag = 0.70710677f;  // cos 45 degrees in single precision

// A point of a table by ring (index into DvbApskRings, innermost 0) and angle in degrees.
struct RingAngle {
  int ring;
  double angleDeg;
};

// 16-APSK by b0 b1: the first-quadrant point; b2 mirrors it to 180 - angle, b3 negates the angle.
constexpr std::array<RingAngle, 4> k16ApskQuadrant = {{{1, 45.0}, {1, 15.0}, {1, 75.0}, {0, 45.0}}};

// 32-APSK by the whole label b0 .. b4: rings 0 (inner), 1, 2 (outer).
constexpr std::array<RingAngle, 32> k32Apsk = {{
    {1, 45.0},    {1, 75.0},    {1, -45.0},   {1, -75.0},     // 00000 .. 00011
    {1, 135.0},   {1, 105.0},   {1, -135.0},  {1, -105.0},    // 00100 .. 00111
    {2, 22.5},    {2, 67.5},    {2, -45.0},   {2, -90.0},     // 01000 .. 01011
    {2, 135.0},   {2, 90.0},    {2, -157.5},  {2, -112.5},    // 01100 .. 01111
    {1, 15.0},    {0, 45.0},    {1, -15.0},   {0, -45.0},     // 10000 .. 10011
    {1, 165.0},   {0, 135.0},   {1, -165.0},  {0, -135.0},    // 10100 .. 10111
    {2, 0.0},     {2, 45.0},    {2, -22.5},   {2, -67.5},     // 11000 .. 11011
    {2, 157.5},   {2, 112.5},   {2, 180.0},   {2, -135.0},    // 11100 .. 11111
}};

// The outer ring of 64-APSK carries 28 points at odd multiples of 180/28 degrees.
constexpr double R4Angle(int oddMultiple) { return 180.0 * oddMultiple / 28.0; }

// 64-APSK by b0 .. b3: the first-quadrant point on rings 0 .. 3; b4 mirrors it to 180 - angle, b5
// negates the angle.
constexpr std::array<RingAngle, 16> k64ApskQuadrant = {{
    {3, 45.0},       {3, R4Angle(13)}, {3, R4Angle(1)},  {0, 45.0},   // 0000 .. 0011
    {3, R4Angle(9)}, {3, R4Angle(11)}, {2, 9.0},         {1, 15.0},   // 0100 .. 0111
    {3, R4Angle(5)}, {2, 81.0},        {3, R4Angle(3)},  {1, 75.0},   // 1000 .. 1011
    {2, 45.0},       {2, 63.0},        {2, 27.0},        {1, 45.0},   // 1100 .. 1111
}};

// 256-APSK: ring by b0 b1 b2 (a Gray order of the eight rings), first-quadrant angle by b5 b6 b7
// (odd multiples of 5.625 degrees in Gray order); b3 b4 choose the quadrant.
constexpr std::array<int, 8> k256ApskRing = {0, 1, 3, 2, 7, 6, 4, 5};
constexpr std::array<int, 8> k256ApskOddMultiple = {1, 3, 7, 5, 15, 13, 9, 11};

// 8-PSK of DVB-S2 by label.
const std::array<CJComplex, 8> k8Psk = {{
    {kDiag, kDiag}, {1.0f, 0.0f}, {-1.0f, 0.0f}, {-kDiag, -kDiag},
    {0.0f, 1.0f}, {kDiag, -kDiag}, {-kDiag, kDiag}, {0.0f, -1.0f},
}};

// 8-PSK of DVB-RCS2 by label before its turn by 22.5 degrees.
const std::array<CJComplex, 8> k8PskRotatedBase = {{
    {1.0f, 0.0f}, {kDiag, kDiag}, {kDiag, -kDiag}, {0.0f, -1.0f},
    {-kDiag, kDiag}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {-kDiag, -kDiag},
}};

constexpr float k16QamInner = 0.31623f;
constexpr float k16QamOuter = 0.94869f;

bool Bit(unsigned label, int bitsPerSymbol, int k) {
  return ((label >> (bitsPerSymbol - 1 - k)) & 1U) != 0;
}

// The angle of a first-quadrant point after the mirror (180 - angle) and the negation bits.
double Quadrant(double angleDeg, bool mirror, bool negate) {
  const double mirrored = mirror ? 180.0 - angleDeg : angleDeg;
  return negate ? -mirrored : mirrored;
}

CJComplex OnRing(const DvbApskRings& rings, const RingAngle& point, double angleDeg) {
  return DvbPolarPoint(rings.radius[static_cast<std::size_t>(point.ring)], angleDeg);
}

// The point of one label (b0 its most significant bit); pi/2-BPSK also needs the symbol's position.
CJComplex MapLabel(int symbolType, unsigned label, int symbolIndex, const DvbApskRings& rings) {
  switch (symbolType) {
    case SYMBOL_QPSK:
      return {Bit(label, 2, 0) ? -kDiag : kDiag, Bit(label, 2, 1) ? -kDiag : kDiag};
    case SYMBOL_8PSK:
      return k8Psk[label];
    case SYMBOL_8PSK_ROTATED: {
      const auto turnRad = static_cast<float>(22.5 / 180.0 * std::numbers::pi);
      return k8PskRotatedBase[label] * CJComplex(std::cos(turnRad), std::sin(turnRad));
    }
    case SYMBOL_16APSK: {
      const RingAngle& p = k16ApskQuadrant[label >> 2];
      return OnRing(rings, p, Quadrant(p.angleDeg, Bit(label, 4, 2), Bit(label, 4, 3)));
    }
    case SYMBOL_32APSK: {
      const RingAngle& p = k32Apsk[label];
      return OnRing(rings, p, p.angleDeg);
    }
    case SYMBOL_64APSK: {
      const RingAngle& p = k64ApskQuadrant[label >> 2];
      return OnRing(rings, p, Quadrant(p.angleDeg, Bit(label, 6, 4), Bit(label, 6, 5)));
    }
    case SYMBOL_256APSK: {
      const RingAngle p{k256ApskRing[label >> 5], 5.625 * k256ApskOddMultiple[label & 7U]};
      // b3 b4: 00 angle, 01 180 - angle, 10 -angle, 11 angle + 180.
      static constexpr std::array<double, 4> kSign = {1.0, -1.0, -1.0, 1.0};
      static constexpr std::array<double, 4> kOffset = {0.0, 180.0, 0.0, 180.0};
      const unsigned quadrant = (label >> 3) & 3U;
      return OnRing(rings, p, kOffset[quadrant] + kSign[quadrant] * p.angleDeg);
    }
    case SYMBOL_16QAM: {
      const float i = (Bit(label, 4, 3) ? k16QamInner : k16QamOuter) * (Bit(label, 4, 2) ? 1.0f : -1.0f);
      const float q = (Bit(label, 4, 1) ? k16QamInner : k16QamOuter) * (Bit(label, 4, 0) ? 1.0f : -1.0f);
      return {i, q};
    }
    default: {  // pi/2-BPSK: even symbols on the diagonal, odd ones turned by 90 degrees
      const float m = label != 0 ? -kDiag : kDiag;
      return symbolIndex % 2 == 0 ? CJComplex(m, m) : CJComplex(-m, m);
    }
  }
}

}  // namespace

CJDvbIdealSymbolsFromBits::CJDvbIdealSymbolsFromBits() = default;
CJDvbIdealSymbolsFromBits::~CJDvbIdealSymbolsFromBits() = default;

int CJDvbIdealSymbolsFromBits::GetBitsPerSymbol() const {
  try {
    return CJSymbol::BitsPerSymbol(symbolType_);
  }
  CJ_RETHROW_WITH("CJDvbIdealSymbolsFromBits::GetBitsPerSymbol")
}

void CJDvbIdealSymbolsFromBits::Compute() {
  try {
    if (bits_ == nullptr) throw CJError("Null pointer to input data.");
    if (numBits_ < 1) throw CJError("Invalid number of input bits.");
    if (!(bitRateHz_ > 0.0)) throw CJError("Invalid bit rate.");
    if (!CJDvb::IsDvbConstellation(symbolType_) && symbolType_ != SYMBOL_PI2_BPSK) throw CJError("Unsupported symbol type.");
    const int bitsPerSymbol = GetBitsPerSymbol();
    if (numBits_ < bitsPerSymbol) throw CJError("Invalid number of symbols to be created.");

    symbolRateHz_ = bitRateHz_ / bitsPerSymbol;
    numSymbols_ = numBits_ / bitsPerSymbol;
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    CJComplex* out = output_->SetSizeForOverwrite(numSymbols_);
    const DvbApskRings rings = DvbApskRingsOf(symbolType_, ringRatios_);
    const std::uint8_t* bit = bits_;
    for (int k = 0; k < numSymbols_; ++k) {
      unsigned label = 0;
      for (int b = 0; b < bitsPerSymbol; ++b) label = (label << 1) | (*bit++ != 0 ? 1U : 0U);
      out[k] = MapLabel(symbolType_, label, k, rings);
    }
    output_->SetIsComplex(true);
    output_->SetSampleRate(symbolRateHz_);
    output_->SetTimeOrigin(0.0);
  }
  CJ_RETHROW_WITH("CJDvbIdealSymbolsFromBits::Compute")
}
