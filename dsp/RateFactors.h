#pragma once

#include <vector>

// A rate change split into stages by 2, 3, 5 and 7: the rates the decimators and the interpolator
// can run. The fields are the exponents of each prime.
struct RateFactors {
  int twos = 0;
  int threes = 0;
  int fives = 0;
  int sevens = 0;

  // Divides rate by 7, 5, 3 and 2 while it divides, counting; true when 1 remains. A rate <= 0
  // gives false with every exponent 0.
  bool Split(int rate);
  // The stage factors, largest first (decimation: later stages run on fewer points) or smallest
  // first (interpolation: the long tables of the larger factors run last).
  [[nodiscard]] std::vector<int> LargestFirst() const;
  [[nodiscard]] std::vector<int> SmallestFirst() const;

  // The smallest valid rate >= minimum, or 0 when none fits in an int.
  [[nodiscard]] static int SmallestValidRateFrom(long long minimum);
  // The largest valid rate <= maximum, at least 1.
  [[nodiscard]] static int LargestValidRateUpTo(long long maximum);
};
