#pragma once

#include <cstdint>
#include <random>
#include <span>

#include "core/CJComplex.h"

// Complex white Gaussian noise from a fixed seed, the same sequence on every run and platform
// build (the normal deviates come from the engine by Box-Muller, not from the library's
// distribution, whose algorithm is unspecified).
class AwgnSource {
 public:
  explicit AwgnSource(std::uint32_t seed) : engine_(seed) {}

  // One complex value of mean power powerW, split equally between I and Q.
  [[nodiscard]] CJComplex Next(double powerW);
  // Adds noise of power signalPowerW / 10^(esNodB / 10) to every symbol: Es/No esNodB for symbols
  // of mean power signalPowerW.
  void Add(std::span<CJComplex> symbols, double esNodB, double signalPowerW);
  // As Add, with the noise of the block scaled to exactly that power, so that a measurement of the
  // block sees the set Es/No without the spread of the noise power of a finite block.
  void AddExactPower(std::span<CJComplex> symbols, double esNodB, double signalPowerW);

 private:
  // Noise of power 1 / 10^(esNodB / 10) relative to signalPowerW, one value per symbol.
  static double NoisePower(double esNodB, double signalPowerW);
  // A standard normal deviate.
  double Normal();

  std::mt19937_64 engine_;
};
