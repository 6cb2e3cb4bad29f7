#include <gtest/gtest.h>

#include <vector>

#include "demod/ofdm/CJPrimes.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"

TEST(CJPrimes, LargestPrimeBelowEveryServedNumber) {
  PythonReference ref;
  ref.Run(
      "limit = 3302\n"
      "sieve = np.ones(limit, dtype=bool)\n"
      "sieve[:2] = False\n"
      "for p in range(2, 60):\n"
      "    sieve[p * p::p] = False\n"
      "primes = np.flatnonzero(sieve)\n"
      "emit('below', [primes[primes < n].max() for n in range(3, limit)])\n");
  const std::vector<double> below = ref.GetReal("below");
  ASSERT_EQ(below.size(), 3299u);
  for (int n = 3; n <= 3301; ++n) {
    ASSERT_EQ(CJPrimes::MaxPrimeLessThan(n), static_cast<int>(below[n - 3])) << n;
  }
}

TEST(CJPrimes, EdgesOfTheTable) {
  EXPECT_EQ(CJPrimes::MaxPrimeLessThan(288), 283);
  EXPECT_EQ(CJPrimes::MaxPrimeLessThan(3301), 3299);
  EXPECT_EQ(CJPrimes::MaxPrimeLessThan(3), 2);
  EXPECT_EQ(CJPrimes::MaxPrimeLessThan(36), 31);
  const char* trail = "CJPrimes::MaxPrimeLessThan\n";
  const ExpectedError cases[] = {
      {"3302", [] { (void)CJPrimes::MaxPrimeLessThan(3302); }, 0, "Number too big.", trail},
      {"2", [] { (void)CJPrimes::MaxPrimeLessThan(2); }, 0, "Number too small.", trail},
      {"1", [] { (void)CJPrimes::MaxPrimeLessThan(1); }, 0, "Number too small.", trail},
      {"-7", [] { (void)CJPrimes::MaxPrimeLessThan(-7); }, 0, "Number too small.", trail},
  };
  ExpectErrors(cases);
}
