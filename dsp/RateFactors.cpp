#include "dsp/RateFactors.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::array<int, 4> kPrimesLargestFirst = {7, 5, 3, 2};

// Calls visit with every valid rate in the int range (a few thousand): cheaper than searching
// number by number, where the gaps between valid rates grow to millions.
template <typename Visit>
void ForEachValidRate(Visit&& visit) {
  constexpr long long kMax = std::numeric_limits<int>::max();
  for (long long a = 1; a <= kMax; a *= 7) {
    for (long long b = a; b <= kMax; b *= 5) {
      for (long long c = b; c <= kMax; c *= 3) {
        for (long long d = c; d <= kMax; d *= 2) visit(d);
      }
    }
  }
}

}  // namespace

bool RateFactors::Split(int rate) {
  *this = {};
  if (rate <= 0) return false;
  int* const exponents[] = {&sevens, &fives, &threes, &twos};
  for (std::size_t p = 0; p < kPrimesLargestFirst.size(); ++p) {
    while (rate % kPrimesLargestFirst[p] == 0) {
      rate /= kPrimesLargestFirst[p];
      ++*exponents[p];
    }
  }
  return rate == 1;
}

std::vector<int> RateFactors::LargestFirst() const {
  std::vector<int> factors;
  const int counts[] = {sevens, fives, threes, twos};
  for (std::size_t p = 0; p < kPrimesLargestFirst.size(); ++p) {
    factors.insert(factors.end(), counts[p], kPrimesLargestFirst[p]);
  }
  return factors;
}

std::vector<int> RateFactors::SmallestFirst() const {
  std::vector<int> factors = LargestFirst();
  std::reverse(factors.begin(), factors.end());
  return factors;
}

int RateFactors::SmallestValidRateFrom(long long minimum) {
  long long best = 0;
  ForEachValidRate([&](long long rate) {
    if (rate >= minimum && (best == 0 || rate < best)) best = rate;
  });
  return static_cast<int>(best);
}

int RateFactors::LargestValidRateUpTo(long long maximum) {
  long long best = 1;
  ForEachValidRate([&](long long rate) {
    if (rate <= maximum && rate > best) best = rate;
  });
  return static_cast<int>(best);
}
