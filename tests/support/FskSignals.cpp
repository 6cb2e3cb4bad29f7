#include "support/FskSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "support/AwgnSource.h"

float FskLevel(int levels, int index) {
  return static_cast<float>(-1.0 + 2.0 * index / (levels - 1));
}

std::vector<double> ShapeFrequencyPulses(std::span<const double> symbolLevels,
                                         double samplesPerSymbol, int numSamples,
                                         double gaussianBT) {
  const int n = numSamples;
  std::vector<double> f(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto k =
        static_cast<std::size_t>(std::min<double>(i / samplesPerSymbol, symbolLevels.size() - 1));
    f[i] = symbolLevels[k];
  }
  if (gaussianBT <= 0.0) return f;
  // Gaussian of standard deviation sqrt(ln 2) / (2 pi BT) symbols.
  const double sigma =
      std::sqrt(std::log(2.0)) / (2.0 * std::numbers::pi * gaussianBT) * samplesPerSymbol;
  const int reach = static_cast<int>(std::ceil(4.0 * sigma));
  std::vector<double> taps(static_cast<std::size_t>(2 * reach + 1));
  double sum = 0.0;
  for (int j = -reach; j <= reach; ++j)
    sum += taps[j + reach] = std::exp(-0.5 * j * j / (sigma * sigma));
  std::vector<double> out(f.size());
  for (int i = 0; i < n; ++i) {
    double acc = 0.0;
    for (int j = -reach; j <= reach; ++j) acc += taps[j + reach] * f[std::clamp(i - j, 0, n - 1)];
    out[i] = acc / sum;
  }
  return out;
}

std::vector<CJComplex> IntegrateFrequency(std::span<const double> frequencyHz,
                                          double sampleRateHz) {
  std::vector<CJComplex> samples(frequencyHz.size());
  double phase = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
    phase += 2.0 * std::numbers::pi * frequencyHz[i] / sampleRateHz;
    phase = std::remainder(phase, 2.0 * std::numbers::pi);
  }
  return samples;
}

FskSignal MakeFsk(const FskSpec &spec) {
  FskSignal signal;
  std::mt19937 engine(spec.seed);
  std::vector<double> levels;
  for (int k = 0; k < spec.numSymbols; ++k) {
    // The engine's raw output, not a library distribution, keeps the symbols
    // the same everywhere.
    signal.symbols.push_back(static_cast<int>(engine() % static_cast<unsigned>(spec.levels)));
    signal.levelValues.push_back(FskLevel(spec.levels, signal.symbols.back()));
    levels.push_back(signal.levelValues.back());
  }
  const int n =
      static_cast<int>(std::lround(spec.numSymbols * spec.sampleRateHz / spec.symbolRateHz));
  std::vector<double> f = ShapeFrequencyPulses(levels, spec.sampleRateHz / spec.symbolRateHz, n,
                                               spec.gaussianBT);
  for (double &v : f) v = spec.carrierOffsetHz + spec.deviationHz * v;
  signal.samples = IntegrateFrequency(f, spec.sampleRateHz);
  AwgnSource noise(spec.seed + 1000);
  const double noisePower = std::pow(10.0, -spec.snrDb / 10.0);
  for (CJComplex &s : signal.samples) {
    const CJComplex z = noise.Next(noisePower);
    s = {s.re + z.re, s.im + z.im};
  }
  return signal;
}
