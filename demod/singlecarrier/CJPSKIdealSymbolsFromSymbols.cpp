/*
 * Turns a block of samples into normalised symbols and the ideal points they decide to. Compute
 * picks one value per symbol into symbols_, and the slicer for the type's family scales those
 * values in place, writes the decisions into idealSymbols_ and leaves the total factor in gain_.
 * The angle-based families also leave a mean angle error in phaseDeg_. Only then are the outputs
 * described, because that step needs the final gain. Decide applies the same decision rules to a
 * single symbol, without any scaling.
 */
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"

#include <array>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/singlecarrier/SlicerSteps.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "dsp/CJSymbol.h"
#include "dsp/DSPMath.h"

namespace {

constexpr float kPSKDiag = 0.70711f;  // cos 45 degrees as the ideal points carry it

// A decision by angle: a symbol takes the point of the first sector whose threshold its angle
// exceeds; the last sector, whose threshold is -180, takes every angle left.
struct AngleSector {
  double thresholdDeg;
  double idealAngleDeg;
  CJComplex point;
};

// The point at 180 degrees has two sectors so that angle errors stay small across the wrap: a
// symbol at -170 is measured against -180, an error of 10, where 180 would give -350. The 8-PSK
// table does the same.
const std::array<AngleSector, 3> kBPSKSectors = {{
    {90.0, 180.0, {-1.0f, 0.0f}},
    {-90.0, 0.0, {1.0f, 0.0f}},
    {-180.0, -180.0, {-1.0f, 0.0f}},
}};
const std::array<AngleSector, 4> kQPSKSectors = {{
    {90.0, 135.0, {-kPSKDiag, kPSKDiag}},
    {0.0, 45.0, {kPSKDiag, kPSKDiag}},
    {-90.0, -45.0, {kPSKDiag, -kPSKDiag}},
    {-180.0, -135.0, {-kPSKDiag, -kPSKDiag}},
}};
const std::array<AngleSector, 9> k8PSKSectors = {{
    {157.5, 180.0, {-1.0f, 0.0f}},
    {112.5, 135.0, {-kPSKDiag, kPSKDiag}},
    {67.5, 90.0, {0.0f, 1.0f}},
    {22.5, 45.0, {kPSKDiag, kPSKDiag}},
    {-22.5, 0.0, {1.0f, 0.0f}},
    {-67.5, -45.0, {kPSKDiag, -kPSKDiag}},
    {-112.5, -90.0, {0.0f, -1.0f}},
    {-157.5, -135.0, {-kPSKDiag, -kPSKDiag}},
    {-180.0, -180.0, {-1.0f, 0.0f}},
}};

std::span<const AngleSector> SectorsOf(int symbolType) {
  switch (symbolType) {
    case SYMBOL_BPSK:
      return kBPSKSectors;
    case SYMBOL_QPSK:
    case SYMBOL_OQPSK:
      return kQPSKSectors;
    // DQPSK and 8-PSK both land here. A type the slicer does not know would too, so callers check
    // IsSliced first.
    default:
      return k8PSKSectors;
  }
}

// Relies on the sectors being sorted by falling threshold. An angle exactly on a threshold belongs
// to the next sector: in QPSK, 100 degrees decides to 135, but 90 decides to 45.
const AngleSector& DecideByAngle(std::span<const AngleSector> sectors, double angleDeg) {
  for (std::size_t i = 0; i + 1 < sectors.size(); ++i) {
    if (angleDeg > sectors[i].thresholdDeg) return sectors[i];
  }
  return sectors.back();
}

// 16-APSK rings.
constexpr float kApskRingBoundary = 0.6875f;
// The boundary above is the midpoint of the two radii, (0.375 + 1) / 2 = 0.6875.
constexpr float kApskInnerRadius = 0.375f;

// The angle is kept beside the radius, rather than a finished point, because Slice16APSK needs it
// for the phase error and for resolving the turn.
struct PSKRingDecision {
  double angleDeg;
  float radius;
};

// The ideal point of 16-APSK for an angle (degrees, not wrapped) and the symbol's magnitude.
PSKRingDecision DecideApsk(double angleDeg, float magnitude) {
  if (magnitude > kApskRingBoundary) {
    // Outer ring: 30-degree sectors with boundaries at multiples of 30, points at 15 + 30k.
    for (double boundary = 150.0; boundary > -180.0; boundary -= 30.0) {
      // An angle of 20 fails the boundaries from 150 down to 30, passes 0 and decides to 15. What
      // fails -150 as well is left for the return below.
      if (angleDeg > boundary) return {boundary + 15.0, 1.0f};
    }
    return {-165.0, 1.0f};
  }
  for (double boundary = 90.0; boundary > -180.0; boundary -= 90.0) {
    if (angleDeg > boundary) return {boundary + 45.0, kApskInnerRadius};
  }
  return {-135.0, kApskInnerRadius};
}

CJComplex RingPoint(const PSKRingDecision& ring) {
  CJComplex p = UnitPhasor(ring.angleDeg / kDegPerRad);
  p.re *= ring.radius;
  p.im *= ring.radius;
  return p;
}

// 16-QAM component levels with the boundary between them.
constexpr float kPSK16QAMInner = 0.33385f;
constexpr float k16QAMOuter = 1.00155f;
// Halfway between the two levels, which stand in the ratio 1 to 3.
constexpr float k16QAMBoundary = 0.6677f;

// Values on a boundary are not treated alike: 0.6677 and -0.6677 both go to the outer level of
// their sign, while 0 goes to the negative inner one.
float Decide16QAMComponent(float v) {
  if (v >= k16QAMBoundary) return k16QAMOuter;
  if (v > 0.0f) return kPSK16QAMInner;
  if (v > -k16QAMBoundary) return -kPSK16QAMInner;
  return -k16QAMOuter;
}

// Spacing unit a of the square 64- and 256-QAM, levels +-a, +-3a, ...
struct SquareQAM {
  float a;
  int levelsPerAxis;
  // 256-QAM sends a value on a positive boundary to the outer level, 64-QAM to the inner one.
  bool positiveBoundaryGoesUp;
};

// The units give mean power 1 over equally frequent points. For 64-QAM the squares 1, 9, 25 and 49
// average 21 per axis, 42 for both; for 256-QAM the average is 85 per axis, 170 for both.
SquareQAM SquareQAMOf(int symbolType) {
  if (symbolType == SYMBOL_64QAM) return {static_cast<float>(1.0 / std::sqrt(42.0)), 8, false};
  return {static_cast<float>(1.0 / std::sqrt(170.0)), 16, true};
}

float DecideSquareComponent(const SquareQAM& q, float v) {
  // Boundaries at -(L - 2) a .. (L - 2) a in steps of 2a; the level index counts those passed.
  int index = 0;
  // For 64-QAM, 2.5a passes the boundaries at -6a, -4a, -2a, 0 and 2a, so the index is 5 and the
  // level 2 * 5 + 1 - 8 = 3, that is 3a. Values beyond the last boundary stay at the outermost
  // level.
  for (int k = 2 - q.levelsPerAxis; k <= q.levelsPerAxis - 2; k += 2) {
    const float boundary = static_cast<float>(k) * q.a;
    const bool above = (q.positiveBoundaryGoesUp && k > 0) ? v >= boundary : v > boundary;
    if (above) ++index;
  }
  return static_cast<float>(2 * index + 1 - q.levelsPerAxis) * q.a;
}

// The span must not be empty, since its size is the divisor; Compute refuses a block without a
// whole symbol before it gets here.
double MeanPower(std::span<const CJComplex> s) {
  double sum = 0.0;
  for (const CJComplex& v : s) sum += v.MagSqr();
  return sum / static_cast<double>(s.size());
}

int PSKCount(std::span<const CJComplex> s) { return static_cast<int>(s.size()); }

}  // namespace

// Gate for both Decide and Compute. A type added here also needs a case in their switches and in
// SectorsOf, or it is silently decided as 8-PSK.
bool CJPSKIdealSymbolsFromSymbols::IsSliced(int symbolType) {
  switch (symbolType) {
    case SYMBOL_BPSK:
    case SYMBOL_QPSK:
    case SYMBOL_OQPSK:
    case SYMBOL_DQPSK:
    case SYMBOL_8PSK:
    case SYMBOL_16APSK:
    case SYMBOL_16QAM:
    case SYMBOL_64QAM:
    case SYMBOL_256QAM:
      return true;
    default:
      return false;
  }
}

CJComplex CJPSKIdealSymbolsFromSymbols::Decide(int symbolType, const CJComplex& symbol) {
  try {
    if (!IsSliced(symbolType)) throw CJError("Unknown symbol type.");
    switch (symbolType) {
      case SYMBOL_16QAM:
        return {Decide16QAMComponent(symbol.re), Decide16QAMComponent(symbol.im)};
      case SYMBOL_64QAM:
      case SYMBOL_256QAM: {
        const SquareQAM q = SquareQAMOf(symbolType);
        return {DecideSquareComponent(q, symbol.re), DecideSquareComponent(q, symbol.im)};
      }
      case SYMBOL_16APSK:
        return RingPoint(DecideApsk(SymbolAngleDeg(symbol), symbol.Mag()));
      default:
        return DecideByAngle(SectorsOf(symbolType), SymbolAngleDeg(symbol)).point;
    }
  }
  CJ_RETHROW_WITH("CJPSKIdealSymbolsFromSymbols::Decide")
}

void CJPSKIdealSymbolsFromSymbols::Compute() {
  try {
    // Set before the checks, so a refused block does not leave the gain and phase of the block
    // before it.
    gain_ = 1.0f;
    phaseDeg_ = 0.0f;
    if (input_ == nullptr || input_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    if (!IsSliced(symbolType_)) throw CJError("Unknown symbol type.");
    if (oversample_ < 1) throw CJError("Invalid symbol oversample rate.");
    // Samples after the last whole symbol are dropped: 103 samples at 10 per symbol give 10
    // symbols.
    const int numSymbols = input_->GetNumPoints() / oversample_;
    if (numSymbols < 1) {
      symbols_.Clear();
      idealSymbols_.Clear();
      scaledInput_.Clear();
      throw CJError("Too few symbols to process.");
    }
    if (input_->GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");

    const std::span<CJComplex> s(symbols_.SetSizeForOverwrite(numSymbols), numSymbols);
    const std::span<CJComplex> d(idealSymbols_.SetSizeForOverwrite(numSymbols), numSymbols);
    PickSymbols(s);
    // The slicers return early on an all-zero block without writing d, so its points have to be
    // zero beforehand.
    CJArrayMath::ZeroFill(d.data(), numSymbols);
    switch (symbolType_) {
      case SYMBOL_16QAM:
        Slice16QAM(s, d);
        break;
      case SYMBOL_64QAM:
      case SYMBOL_256QAM:
        SliceSquareQAM(s, d);
        break;
      case SYMBOL_16APSK:
        Slice16APSK(s, d);
        break;
      default:
        SlicePSK(s, d);
        break;
    }

    DescribeSlicerOutputs(*input_, oversample_, gain_, symbols_, idealSymbols_, scaledInput_);
  }
  CJ_RETHROW_WITH("CJPSKIdealSymbolsFromSymbols::Compute")
}

void CJPSKIdealSymbolsFromSymbols::PickSymbols(std::span<CJComplex> s) const {
  const CJComplex* x = input_->GetData();
  const int qDelay = symbolType_ == SYMBOL_OQPSK ? oversample_ / 2 : 0;
  for (int k = 0; k < PSKCount(s); ++k) {
    const int at = k * oversample_;
    s[k] = {x[at].re, x[at + qDelay].im};
  }
}

void CJPSKIdealSymbolsFromSymbols::SlicePSK(std::span<CJComplex> s, std::span<CJComplex> d) {
  const float rms = CJArrayMath::CalcRMSAverage(s.data(), PSKCount(s));
  if (rms == 0.0f) return;
  gain_ = 1.0f / rms;
  ScaleSymbols(s, gain_);
  const std::span<const AngleSector> sectors = SectorsOf(symbolType_);
  double errorSumDeg = 0.0;
  for (int k = 0; k < PSKCount(s); ++k) {
    const double angleDeg = SymbolAngleDeg(s[k]);
    const AngleSector& sector = DecideByAngle(sectors, angleDeg);
    d[k] = sector.point;
    // The error is only measured; the symbols are not turned by it.
    errorSumDeg += angleDeg - sector.idealAngleDeg;
  }
  phaseDeg_ = static_cast<float>(errorSumDeg / PSKCount(s));
}

void CJPSKIdealSymbolsFromSymbols::Slice16QAM(std::span<CJComplex> s, std::span<CJComplex> d) {
  // A gain of 0 is taken as nothing to slice: gain_ stays 1 and the decisions stay zero.
  const float gain = Normalize16QAM(s);
  if (gain == 0.0f) return;
  gain_ = gain;
  for (int k = 0; k < PSKCount(s); ++k)
    d[k] = {Decide16QAMComponent(s[k].re), Decide16QAMComponent(s[k].im)};
}

void CJPSKIdealSymbolsFromSymbols::SliceSquareQAM(std::span<CJComplex> s, std::span<CJComplex> d) {
  const double power = MeanPower(s);
  if (power <= 0.0) return;
  const SquareQAM q = SquareQAMOf(symbolType_);
  const auto decideAll = [&] {
    for (int k = 0; k < PSKCount(s); ++k)
      d[k] = {DecideSquareComponent(q, s[k].re), DecideSquareComponent(q, s[k].im)};
  };
  // The first decisions, made at mean power 1, serve only to estimate the scale; the second pass
  // overwrites them.
  gain_ = static_cast<float>(1.0 / std::sqrt(power));
  ScaleSymbols(s, gain_);
  decideAll();
  // Noise raises the mean power of the symbols above that of their decisions; matching the two
  // puts the symbols back on the decisions' scale before the final decisions.
  const auto match = static_cast<float>(std::sqrt(MeanPower(d)) / std::sqrt(MeanPower(s)));
  // No level is zero, so the decisions always have power. If theirs is 0.96 against 1 for the
  // symbols, the factor is about 0.98.
  ScaleSymbols(s, match);
  gain_ *= match;
  decideAll();
}

void CJPSKIdealSymbolsFromSymbols::Slice16APSK(std::span<CJComplex> s, std::span<CJComplex> d) {
  const float meanMag = CJArrayMath::CalcMagAverage(s.data(), PSKCount(s));
  if (meanMag == 0.0f) return;
  // Mean magnitude 1 is only a first scale. With equally frequent points the ideal mean is (4 *
  // 0.375 + 12) / 16 = 0.84375, so the rings land near 0.44 and 1.19, already on their own sides
  // of the boundary that NormalizeOuterRing is given.
  gain_ = 1.0f / meanMag;
  ScaleSymbols(s, gain_);
  // The outer ring carries the scale.
  gain_ *= NormalizeOuterRing(s, kApskRingBoundary);
  // Has to follow the ring scaling, because DecideApsk tells the rings apart by magnitude, and
  // precede the final decisions, which depend on the turn.
  ResolveApskTurn(s, [](double angleDeg, float magnitude) {
    return DecideApsk(angleDeg, magnitude).angleDeg;
  });
  double errorSumDeg = 0.0;
  for (int k = 0; k < PSKCount(s); ++k) {
    const double angleDeg = SymbolAngleDeg(s[k]);
    const PSKRingDecision ring = DecideApsk(angleDeg, s[k].Mag());
    d[k] = RingPoint(ring);
    errorSumDeg += angleDeg - ring.angleDeg;
  }
  phaseDeg_ = static_cast<float>(errorSumDeg / PSKCount(s));
}
