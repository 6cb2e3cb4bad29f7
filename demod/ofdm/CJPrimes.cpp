#include "demod/ofdm/CJPrimes.h"

#include <algorithm>
#include <array>

#include "core/CJError.h"

namespace {

constexpr int kNumPrimes = 464;  // primes up to and including 3301

// The table, sieved at compile time.
constexpr std::array<int, kNumPrimes> MakePrimeTable() {
  std::array<bool, CJPrimes::kLargestPrime + 1> composite{};
  std::array<int, kNumPrimes> primes{};
  int count = 0;
  for (int n = 2; n <= CJPrimes::kLargestPrime; ++n) {
    if (composite[n]) continue;
    primes[count++] = n;
    for (int multiple = n * n; multiple <= CJPrimes::kLargestPrime; multiple += n)
      composite[multiple] = true;
  }
  return primes;
}

constexpr std::array<int, kNumPrimes> kPrimes = MakePrimeTable();
static_assert(kPrimes.back() == CJPrimes::kLargestPrime, "the table must end with 3301");

}  // namespace

int CJPrimes::MaxPrimeLessThan(int n) {
  if (n <= kPrimes.front()) throw CJError("Number too small.", "CJPrimes::MaxPrimeLessThan");
  if (n > kLargestPrime) throw CJError("Number too big.", "CJPrimes::MaxPrimeLessThan");
  // The first prime at or above n is preceded by the answer.
  return *(std::lower_bound(kPrimes.begin(), kPrimes.end(), n) - 1);
}
