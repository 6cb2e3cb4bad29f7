#include "support/FskSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "support/AwgnSource.h"

float FskLevel(int levels, int index) {
  return static_cast<float>(-1.0 + 2.0 * index / (levels - 1));
}

namespace {

// Frequency in units of the deviation at every sample, optionally
// Gaussian-filtered.
std::vector<double> FrequencyPulses(const FrequencyModulation &mod, std::span<const float> levels,
                                    int n) {
  const double samplesPerSymbol = mod.sampleRateHz / mod.symbolRateHz;
  std::vector<double> f(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto k =
        static_cast<std::size_t>(std::min<double>(i / samplesPerSymbol, levels.size() - 1));
    f[i] = levels[k];
  }
  if (mod.gaussianBT <= 0.0) return f;
  // Gaussian of standard deviation sqrt(ln 2) / (2 pi BT) symbols.
  const double sigma =
      std::sqrt(std::log(2.0)) / (2.0 * std::numbers::pi * mod.gaussianBT) * samplesPerSymbol;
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

}  // namespace

std::vector<CJComplex> ModulateFrequency(const FrequencyModulation &mod,
                                         std::span<const float> levels, int numSamples,
                                         std::span<const float> envelope) {
  const std::vector<double> f = FrequencyPulses(mod, levels, numSamples);
  AwgnSource noise(mod.noiseSeed);
  const double noisePower = std::pow(10.0, -mod.snrDb / 10.0);
  double phase = 0.0;
  std::vector<CJComplex> samples(static_cast<std::size_t>(numSamples));
  for (int i = 0; i < numSamples; ++i) {
    const double a = static_cast<std::size_t>(i) < envelope.size() ? envelope[i] : 1.0;
    const CJComplex z = noise.Next(noisePower);
    samples[i] = {static_cast<float>(a * std::cos(phase) + z.re),
                  static_cast<float>(a * std::sin(phase) + z.im)};
    phase +=
        2.0 * std::numbers::pi * (mod.carrierOffsetHz + mod.deviationHz * f[i]) / mod.sampleRateHz;
    phase = std::remainder(phase, 2.0 * std::numbers::pi);
  }
  return samples;
}

FskSignal MakeFsk(const FskSettings &settings) {
  FskSignal signal;
  std::mt19937 engine(settings.seed);
  for (int k = 0; k < settings.numSymbols; ++k) {
    // The engine's raw output, not a library distribution, keeps the symbols
    // the same everywhere.
    signal.symbols.push_back(static_cast<int>(engine() % static_cast<unsigned>(settings.levels)));
    signal.levelValues.push_back(FskLevel(settings.levels, signal.symbols.back()));
  }
  const int n =
      static_cast<int>(std::lround(settings.numSymbols * settings.sampleRateHz / settings.symbolRateHz));
  const FrequencyModulation mod{settings.sampleRateHz,    settings.symbolRateHz, settings.deviationHz,
                                settings.carrierOffsetHz, settings.gaussianBT,   settings.snrDb,
                                settings.seed + 1000};
  signal.samples = ModulateFrequency(mod, signal.levelValues, n);
  return signal;
}
