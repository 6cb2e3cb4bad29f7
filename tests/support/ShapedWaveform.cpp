/*
 * Both constructors first settle the symbols, drawn from a mapper or given by the caller, and then
 * run the same shaping step with their mean power. That step derives the burst's place and length,
 * sums the pulses reaching each sample, turns the sum by the carrier, adds noise if asked and
 * stores the result in the block. Since it reads the symbols from the member, they must be in
 * place before it runs.
 */
#include "support/ShapedWaveform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "support/AwgnSource.h"
#include "support/SymbolMapper.h"

namespace {

// Serves both as the cut-off of the pulse and as the width of the summing window in Shape, which
// therefore skips no symbol that contributes.
constexpr double kPulseSpanSymbols = 16.0;

double PulseAt(PulseShape pulse, double t, double rollOff) {
  if (pulse == PulseShape::Rectangular) return t >= 0.0 && t < 1.0 ? 1.0 : 0.0;
  return std::abs(t) <= kPulseSpanSymbols ? RootRaisedCosinePulse(t, rollOff) : 0.0;
}

}  // namespace

double RootRaisedCosinePulse(double t, double rollOff) {
  constexpr double pi = std::numbers::pi;
  const double a = rollOff;
  // The general formula is 0/0 at t = 0, so its limit is returned.
  if (std::abs(t) < 1e-9) return 1.0 - a + 4.0 * a / pi;
  // Here 1 - x * x vanishes, so the limit is used again; for a roll-off of 0.25 this happens at t
  // = +-1. The test a > 0 keeps the division from running with a roll-off of 0.
  if (a > 0.0 && std::abs(std::abs(t) - 1.0 / (4.0 * a)) < 1e-9) {
    return a / std::numbers::sqrt2 *
           ((1.0 + 2.0 / pi) * std::sin(pi / (4.0 * a)) +
            (1.0 - 2.0 / pi) * std::cos(pi / (4.0 * a)));
  }
  const double x = 4.0 * a * t;
  return (std::sin(pi * t * (1.0 - a)) + x * std::cos(pi * t * (1.0 + a))) /
         (pi * t * (1.0 - x * x));
}

ShapedWaveform::ShapedWaveform(const WaveformSettings& s) {
  const SymbolMapper mapper(s.symbolType);
  indices = mapper.RandomIndices(s.numSymbols, s.seed);
  symbols = mapper.Map(indices);
  Shape(s, mapper.GetMeanPower());
}

ShapedWaveform::ShapedWaveform(const WaveformSettings& s, std::vector<CJComplex> givenSymbols)
    : symbols(std::move(givenSymbols)) {
  double power = 0.0;
  for (const CJComplex& v : symbols) power += static_cast<double>(v.MagSqr());
  // An empty list gets power 0 instead of a division by zero.
  Shape(s, symbols.empty() ? 0.0 : power / static_cast<double>(symbols.size()));
}

void ShapedWaveform::Shape(const WaveformSettings& s, double symbolPower) {
  const int numSymbols = static_cast<int>(symbols.size());
  const double sps = s.samplesPerSymbol;
  const double sampleRateHz = sps * s.symbolRateHz;
  burstFirstSample = s.idleSamplesBefore;
  // Rounded up so that a partial last sample period still gets a sample: a delay of 0.5 with 10
  // symbols at 4 samples each gives 42.
  burstNumSamples = static_cast<int>(std::ceil((s.delaySymbols + numSymbols) * sps));
  const int n = s.idleSamplesBefore + burstNumSamples + s.idleSamplesAfter;
  // In symbol periods from sample 0.
  const double firstInstant = s.idleSamplesBefore / sps + s.delaySymbols;
  firstSymbolTimeSec = firstInstant / s.symbolRateHz;

  const double reach = s.pulse == PulseShape::Rectangular ? 1.0 : kPulseSpanSymbols;
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = i / sps - firstInstant;  // symbol periods after symbol 0
    // Only symbols within reach of t are summed, clamped to those that exist. With t = 20.5 and a
    // reach of 16 they are symbols 5 to 36; in a gap the range can be empty, which leaves the
    // sample at zero.
    const int first = std::max(0, static_cast<int>(std::ceil(t - reach)));
    const int last = std::min(numSymbols - 1, static_cast<int>(std::floor(t + reach)));
    double re = 0.0;
    double im = 0.0;
    for (int k = first; k <= last; ++k) {
      const double p = PulseAt(s.pulse, t - k, s.rollOff);
      re += p * symbols[k].re;
      im += p * symbols[k].im;
    }
    // The phase runs from sample 0 of the block, so leading idle samples advance the carrier too.
    const double phase = 2.0 * std::numbers::pi * s.carrierOffsetHz * i / sampleRateHz +
                         s.carrierPhaseDeg * std::numbers::pi / 180.0;
    const double c = std::cos(phase) * s.amplitude;
    const double d = std::sin(phase) * s.amplitude;
    samples[i].Set(re * c - im * d, re * d + im * c);
  }

  if (std::isfinite(s.esNodB)) {
    // Behind a matched filter of unit gain at the symbol instants, white noise of power P per
    // sample leaves P / sps per symbol.
    const double noisePower =
        symbolPower * s.amplitude * s.amplitude * sps / std::pow(10.0, s.esNodB / 10.0);
    AwgnSource noise(s.seed + 1);
    for (CJComplex& v : samples) v += noise.Next(noisePower);
  }
  block.Set(samples.data(), n, sampleRateHz, 0.0);
}
