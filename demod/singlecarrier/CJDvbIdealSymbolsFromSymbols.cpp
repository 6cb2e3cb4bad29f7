#include "demod/singlecarrier/CJDvbIdealSymbolsFromSymbols.h"

#include <array>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/SlicerSteps.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "dsp/CJSymbol.h"

namespace {

// The points of one ring: numPoints evenly spaced from firstAngleDeg on.
struct RingLayout {
  int numPoints;
  double firstAngleDeg;
};

constexpr std::array<RingLayout, 1> kQpskLayout = {{{4, 45.0}}};
constexpr std::array<RingLayout, 1> k8PskLayout = {{{8, 0.0}}};
constexpr std::array<RingLayout, 1> kRotated8PskLayout = {{{8, 22.5}}};
constexpr std::array<RingLayout, 2> k16ApskLayout = {{{4, 45.0}, {12, 15.0}}};
constexpr std::array<RingLayout, 3> k32ApskLayout = {{{4, 45.0}, {12, 15.0}, {16, 0.0}}};
constexpr std::array<RingLayout, 4> k64ApskLayout = {
    {{4, 45.0}, {12, 15.0}, {20, 9.0}, {28, 180.0 / 28.0}}};
constexpr std::array<RingLayout, 8> k256ApskLayout = {{{32, 5.625},
                                                       {32, 5.625},
                                                       {32, 5.625},
                                                       {32, 5.625},
                                                       {32, 5.625},
                                                       {32, 5.625},
                                                       {32, 5.625},
                                                       {32, 5.625}}};

std::span<const RingLayout> LayoutOf(int symbolType) {
  switch (symbolType) {
    case SYMBOL_QPSK:
      return kQpskLayout;
    case SYMBOL_8PSK:
      return k8PskLayout;
    case SYMBOL_8PSK_ROTATED:
      return kRotated8PskLayout;
    case SYMBOL_16APSK:
      return k16ApskLayout;
    case SYMBOL_32APSK:
      return k32ApskLayout;
    case SYMBOL_64APSK:
      return k64ApskLayout;
    default:
      return k256ApskLayout;
  }
}

// The rings of a type: the APSK rings, or the unit circle of the PSK types.
DvbApskRings RingsOf(int symbolType, const DvbRingRatios& ratios) {
  const DvbApskRings apsk = DvbApskRingsOf(symbolType, ratios);
  if (apsk.count > 0) return apsk;
  DvbApskRings unit;
  unit.radius[0] = 1.0;
  unit.count = 1;
  return unit;
}

// The ring of a radius: the outermost ring whose lower midpoint (halfway to the ring inside it)
// the radius exceeds, else the innermost.
int RingOfRadius(const DvbApskRings& rings, float radius) {
  for (int k = rings.count - 1; k > 0; --k) {
    const double midpoint = (rings.radius[static_cast<std::size_t>(k - 1)] +
                             rings.radius[static_cast<std::size_t>(k)]) / 2.0;
    if (radius > midpoint) return k;
  }
  return 0;
}

// The angle of the ring point nearest an angle in -180 .. 180: a point owns the angles above the
// boundary halfway to the point below it up to and including the boundary to the point above.
// The angle -180 belongs to the lowest point, and a point at -180 is given as 180.
double DecideRingAngle(const RingLayout& ring, double angleDeg) {
  const double spacing = 360.0 / ring.numPoints;
  const double k = std::ceil((angleDeg - ring.firstAngleDeg) / spacing - 0.5);
  double decided = ring.firstAngleDeg + k * spacing;
  if (decided < -180.0) decided += spacing;
  if (decided <= -180.0) decided += 360.0;
  return decided;
}

struct RingDecision {
  int ring;
  double angleDeg;
};

RingDecision DecideOnRings(std::span<const RingLayout> layout, const DvbApskRings& rings,
                           double angleDeg, float radius) {
  const int ring = RingOfRadius(rings, radius);
  return {ring, DecideRingAngle(layout[static_cast<std::size_t>(ring)], angleDeg)};
}

CJComplex PointOf(const DvbApskRings& rings, const RingDecision& decision) {
  return DvbPolarPoint(rings.radius[static_cast<std::size_t>(decision.ring)], decision.angleDeg);
}

// The mean magnitude that the first scaling of an APSK type gives the symbols: 1 for 16-APSK, 0.76
// for 32-APSK, the RMS radius of the constellation for 64- and 256-APSK.
double FirstScaleTarget(int symbolType, std::span<const RingLayout> layout,
                        const DvbApskRings& rings) {
  if (symbolType == SYMBOL_16APSK) return 1.0;
  if (symbolType == SYMBOL_32APSK) return 0.76;
  double power = 0.0;
  int points = 0;
  for (int k = 0; k < rings.count; ++k) {
    const double r = rings.radius[static_cast<std::size_t>(k)];
    power += layout[static_cast<std::size_t>(k)].numPoints * r * r;
    points += layout[static_cast<std::size_t>(k)].numPoints;
  }
  return std::sqrt(power / points);
}

int Count(std::span<const CJComplex> s) { return static_cast<int>(s.size()); }

}  // namespace

CJComplex CJDvbIdealSymbolsFromSymbols::Decide(int symbolType, const DvbRingRatios& ratios,
                                               const CJComplex& symbol) {
  try {
    if (!CJDvb::IsDvbConstellation(symbolType)) throw CJError("Unknown symbol type.");
    if (symbolType == SYMBOL_16QAM) return CJPSKIdealSymbolsFromSymbols::Decide(symbolType, symbol);
    const DvbApskRings rings = RingsOf(symbolType, ratios);
    return PointOf(rings, DecideOnRings(LayoutOf(symbolType), rings, SymbolAngleDeg(symbol),
                                        symbol.Mag()));
  }
  CJ_RETHROW_WITH("CJDvbIdealSymbolsFromSymbols::Decide")
}

void CJDvbIdealSymbolsFromSymbols::Compute() {
  try {
    gain_ = 1.0f;
    turnDeg_ = 0.0;
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    if (!CJDvb::IsDvbConstellation(symbolType_)) throw CJError("Unknown symbol type.");
    if (oversample_ < 1) throw CJError("Invalid symbol oversample rate.");
    receivedSymbols_.Clear();
    idealSymbols_.Clear();
    scaledInput_.Clear();
    const int numSymbols = input_->GetNumPoints() / oversample_;
    if (numSymbols < 1) throw CJError("Too few symbols to process.");
    if (input_->GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");

    const std::span<CJComplex> s(receivedSymbols_.SetSizeForOverwrite(numSymbols), numSymbols);
    const std::span<CJComplex> d(idealSymbols_.SetSizeForOverwrite(numSymbols), numSymbols);
    const CJComplex* x = input_->GetData();
    for (int k = 0; k < numSymbols; ++k) s[k] = x[k * oversample_];
    CJArrayMath::ZeroFill(d.data(), numSymbols);
    switch (symbolType_) {
      case SYMBOL_QPSK:
      case SYMBOL_8PSK:
      case SYMBOL_8PSK_ROTATED:
        SlicePSK(s, d);
        break;
      case SYMBOL_16QAM:
        Slice16QAM(s, d);
        break;
      default:
        SliceAPSK(s, d);
        break;
    }

    DescribeSlicerOutputs(*input_, oversample_, gain_, receivedSymbols_, idealSymbols_,
                          scaledInput_);
  }
  CJ_RETHROW_WITH("CJDvbIdealSymbolsFromSymbols::Compute")
}

void CJDvbIdealSymbolsFromSymbols::SlicePSK(std::span<CJComplex> s, std::span<CJComplex> d) {
  const float rms = CJArrayMath::CalcRMSAverage(s.data(), Count(s));
  if (rms == 0.0f) return;
  gain_ = 1.0f / rms;
  ScaleSymbols(s, gain_);
  for (int k = 0; k < Count(s); ++k) d[k] = Decide(symbolType_, ringRatios_, s[k]);
}

void CJDvbIdealSymbolsFromSymbols::Slice16QAM(std::span<CJComplex> s, std::span<CJComplex> d) {
  const float gain = Normalize16QAM(s);
  if (gain == 0.0f) return;
  gain_ = gain;
  for (int k = 0; k < Count(s); ++k) d[k] = Decide(symbolType_, ringRatios_, s[k]);
}

void CJDvbIdealSymbolsFromSymbols::SliceAPSK(std::span<CJComplex> s, std::span<CJComplex> d) {
  const float meanMag = CJArrayMath::CalcMagAverage(s.data(), Count(s));
  if (meanMag == 0.0f) return;
  const DvbApskRings rings = RingsOf(symbolType_, ringRatios_);
  const std::span<const RingLayout> layout = LayoutOf(symbolType_);
  gain_ = static_cast<float>(FirstScaleTarget(symbolType_, layout, rings) / meanMag);
  ScaleSymbols(s, gain_);
  // The outer ring carries the scale: its mean radius becomes 1.
  const double outerThreshold =
      (rings.radius[static_cast<std::size_t>(rings.count - 2)] + 1.0) / 2.0;
  gain_ *= NormalizeOuterRing(s, static_cast<float>(outerThreshold));
  // A carrier line at power 12 leaves the phase known modulo 30 degrees, which the rings of 16-,
  // 32- and 64-APSK do not share; 256-APSK's own turn is the line's.
  if (symbolType_ != SYMBOL_256APSK) {
    turnDeg_ = ResolveApskTurn(s, [&](double angleDeg, float radius) {
      return DecideOnRings(layout, rings, angleDeg, radius).angleDeg;
    });
  }
  for (int k = 0; k < Count(s); ++k)
    d[k] = PointOf(rings, DecideOnRings(layout, rings, SymbolAngleDeg(s[k]), s[k].Mag()));
}
