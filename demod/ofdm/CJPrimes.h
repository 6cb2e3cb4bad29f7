#pragma once

// The primes that size the Zadoff-Chu sequences of the demodulation reference signals: every prime
// from 2 to 3301, enough for the widest allocation of 3300 subcarriers.
class CJPrimes {
 public:
  CJPrimes() = delete;

  static constexpr int kLargestPrime = 3301;

  // The largest prime strictly below n. n <= 2 (no prime below it) throws "Number too small.", n >
  // 3301 "Number too big."; trail "CJPrimes::MaxPrimeLessThan".
  static int MaxPrimeLessThan(int n);
};
