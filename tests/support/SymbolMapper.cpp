/*
 * The constructor builds the point table of one symbol type once, from rings or from a square
 * grid, and the other methods only read it. A point's position in the table is its symbol index,
 * so the order in which points are appended is part of the mapping. Random blocks are drawn as
 * indices and then mapped, while balanced blocks shuffle whole copies of the table.
 */
#include "support/SymbolMapper.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace {

CJComplex Polar(double radius, double degrees) {
  const double rad = degrees * std::numbers::pi / 180.0;
  return {static_cast<float>(radius * std::cos(rad)), static_cast<float>(radius * std::sin(rad))};
}

// Points on one ring: count points of the radius at first, first + step, ...
void AddRing(std::vector<CJComplex>& points, int count, double radius, double firstDeg,
             double stepDeg) {
  for (int k = 0; k < count; ++k) points.push_back(Polar(radius, firstDeg + k * stepDeg));
}

// Square constellation from its per-axis levels.
std::vector<CJComplex> Square(const std::vector<double>& levels) {
  std::vector<CJComplex> points;
  for (const double i : levels) {
    for (const double q : levels) points.emplace_back(static_cast<float>(i), static_cast<float>(q));
  }
  return points;
}

// +-a, +-3a, .. with a chosen so that the mean power of the square constellation is 1.
std::vector<double> UnitPowerLevels(int levelsPerAxis) {
  const double sumOfSquares =
      (levelsPerAxis * levelsPerAxis - 1.0) / 3.0;  // mean of (2i - L + 1)^2
  const double a = 1.0 / std::sqrt(2.0 * sumOfSquares);
  std::vector<double> levels;
  for (int i = 0; i < levelsPerAxis; ++i) levels.push_back((2 * i - levelsPerAxis + 1) * a);
  return levels;
}

// Rings are appended from the inside out, so inner points get the lowest indices. Types that share
// a case differ in transmission but have the same points here.
std::vector<CJComplex> PointsOf(int symbolType) {
  std::vector<CJComplex> points;
  switch (symbolType) {
    case 1:
      AddRing(points, 2, 1.0, 0.0, 180.0);
      break;
    case 2:
    case 3:
      AddRing(points, 4, 1.0, 45.0, 90.0);
      break;
    case 4:
    case 5:
      AddRing(points, 8, 1.0, 0.0, 45.0);
      break;
    case 7:
      AddRing(points, 8, 1.0, 22.5, 45.0);
      break;
    // With the outer ring at radius 1 the mean power of the APSK types is below 1: here (4 x
    // 0.140625 + 12) / 16, about 0.785.
    case 8:
      AddRing(points, 4, 0.375, 45.0, 90.0);
      AddRing(points, 12, 1.0, 15.0, 30.0);
      break;
    case 9:
      AddRing(points, 4, 1.0 / 4.3, 45.0, 90.0);
      AddRing(points, 12, 2.53 / 4.3, 15.0, 30.0);
      AddRing(points, 16, 1.0, 0.0, 22.5);
      break;
    case 10:
      AddRing(points, 4, 1.0 / 7.0, 45.0, 90.0);
      AddRing(points, 12, 2.4 / 7.0, 15.0, 30.0);
      AddRing(points, 20, 4.3 / 7.0, 9.0, 18.0);
      AddRing(points, 28, 1.0, 180.0 / 28.0, 360.0 / 28.0);
      break;
    case 11:
      for (int ring = 1; ring <= 8; ++ring) AddRing(points, 32, ring / 8.0, 5.625, 11.25);
      break;
    case 12:
      // These levels are not scaled to unit power: the mean is about 1.115, so noise levels must
      // be based on GetMeanPower rather than on 1.
      return Square({-1.00155, -0.33385, 0.33385, 1.00155});
    case 13:
      return Square(UnitPowerLevels(8));
    case 14:
      return Square(UnitPowerLevels(16));
    default:
      throw std::invalid_argument("no test constellation for symbol type " +
                                  std::to_string(symbolType));
  }
  return points;
}

}  // namespace

SymbolMapper::SymbolMapper(int symbolType)
    : symbolType_(symbolType), points_(PointsOf(symbolType)) {}

double SymbolMapper::GetMeanPower() const {
  double sum = 0.0;
  for (const CJComplex& p : points_)
    sum += static_cast<double>(p.re) * p.re + static_cast<double>(p.im) * p.im;
  return sum / static_cast<double>(points_.size());
}

// A negative index becomes a huge unsigned value, so at() rejects it just like one past the end.
CJComplex SymbolMapper::Map(int index) const { return points_.at(static_cast<std::size_t>(index)); }

std::vector<CJComplex> SymbolMapper::Map(std::span<const int> indices) const {
  std::vector<CJComplex> symbols;
  symbols.reserve(indices.size());
  for (const int index : indices) symbols.push_back(Map(index));
  return symbols;
}

std::vector<int> SymbolMapper::RandomIndices(int n, std::uint32_t seed) const {
  // A fresh engine for each call makes the result depend only on the arguments, not on earlier
  // calls. The standard leaves the distribution's algorithm open, so tests should not rely on
  // particular indices across standard libraries.
  std::mt19937 engine(seed);
  // Both bounds are inclusive, hence the - 1.
  std::uniform_int_distribution<int> pick(0, GetNumPoints() - 1);
  std::vector<int> indices(static_cast<std::size_t>(n));
  for (int& index : indices) index = pick(engine);
  return indices;
}

std::vector<CJComplex> SymbolMapper::RandomSymbols(int n, std::uint32_t seed) const {
  // The same n and seed passed to RandomIndices give the indices behind these symbols.
  return Map(RandomIndices(n, seed));
}

std::vector<CJComplex> SymbolMapper::BalancedSymbols(int repeats, std::uint32_t seed) const {
  std::vector<CJComplex> symbols;
  // Whole copies of the table keep the counts exactly equal: 3 repeats of a 4-point type give 12
  // symbols, and 0 repeats give an empty block. The shuffle changes only their order.
  for (int r = 0; r < repeats; ++r) symbols.insert(symbols.end(), points_.begin(), points_.end());
  std::mt19937 engine(seed);
  std::shuffle(symbols.begin(), symbols.end(), engine);
  return symbols;
}
