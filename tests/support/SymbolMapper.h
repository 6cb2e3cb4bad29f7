#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Maps symbol indices to the ideal points of a single-carrier symbol type, on the scale the slicer
// decides to, built from the constellations' definitions rather than from the system's tables:
//   1 BPSK; 2 QPSK, 3 OQPSK (points at 45 + 90k degrees); 4 DQPSK, 5 8-PSK (45k degrees);
//   7 8-PSK rotated (22.5 + 45k degrees), all of radius 1;
//   8 16-APSK: 4 points of radius 0.375 at 45 + 90k, then 12 of radius 1 at 15 + 30k degrees;
//   9 32-APSK: 4 points of radius 1/4.3 at 45 + 90k, 12 of radius 2.53/4.3 at 15 + 30k, then 16
//   of radius 1 at 22.5k degrees (ring ratios 2.53 and 4.3);
//   10 64-APSK: 4, 12, 20 and 28 points of radii 1/7, 2.4/7, 4.3/7 and 1 at 45 + 90k, 15 + 30k,
//   9 + 18k and (2k + 1) 180/28 degrees; 11 256-APSK: 8 rings of radii 1/8 .. 1, each of 32 points
//   at 5.625 + 11.25k degrees;
//   12 16-QAM with levels +-0.33385, +-1.00155; 13 64-QAM, 14 256-QAM with levels +-a, +-3a, ..
//   (a = 1/sqrt(42), 1/sqrt(170)); square constellations in index order I level major, Q minor,
//   levels from the most negative up.
// Later single-carrier work adds its own types here.
class SymbolMapper {
 public:
  // Throws std::invalid_argument for a type without a constellation here.
  explicit SymbolMapper(int symbolType);

  [[nodiscard]] int GetSymbolType() const { return symbolType_; }
  // M, the number of points.
  [[nodiscard]] int GetNumPoints() const { return static_cast<int>(points_.size()); }
  // Every point in index order.
  [[nodiscard]] std::span<const CJComplex> GetPoints() const { return points_; }
  // Mean power of the points (Es of a block that uses them equally often).
  [[nodiscard]] double GetMeanPower() const;

  // The point of index 0 .. M - 1 (std::out_of_range otherwise).
  [[nodiscard]] CJComplex Map(int index) const;
  [[nodiscard]] std::vector<CJComplex> Map(std::span<const int> indices) const;
  // n indices uniform over 0 .. M - 1 from a fixed seed.
  [[nodiscard]] std::vector<int> RandomIndices(int n, std::uint32_t seed) const;
  // n symbols of uniformly drawn indices.
  [[nodiscard]] std::vector<CJComplex> RandomSymbols(int n, std::uint32_t seed) const;
  // Every point exactly repeats times, shuffled with a fixed seed: a block whose statistics are
  // those of the constellation itself.
  [[nodiscard]] std::vector<CJComplex> BalancedSymbols(int repeats, std::uint32_t seed) const;

 private:
  int symbolType_;
  std::vector<CJComplex> points_;
};
