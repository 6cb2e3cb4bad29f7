#pragma once

#include <cstddef>

// The x values of evenly spaced samples held as their rule instead of an array: value i is
// i / rate + origin, computed as an array of sample times holds it, so that a trace drawn over the
// grid is drawn as over that array. Read like a span of doubles; a part of the grid (subspan) keeps
// the indices of the whole.
class CWSampleGrid {
 public:
  CWSampleGrid(double origin, double rate, std::size_t count) : origin_(origin), rate_(rate), count_(count) {}

  [[nodiscard]] double operator[](std::size_t i) const { return static_cast<double>(first_ + i) / rate_ + origin_; }
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] CWSampleGrid subspan(std::size_t start, std::size_t count) const {
    CWSampleGrid part = *this;
    part.first_ += start;
    part.count_ = count;
    return part;
  }

  friend bool operator==(const CWSampleGrid&, const CWSampleGrid&) = default;

 private:
  double origin_;
  double rate_;
  std::size_t first_ = 0;
  std::size_t count_;
};
