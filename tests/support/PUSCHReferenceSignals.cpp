#include "support/PUSCHReferenceSignals.h"

#include <cmath>
#include <numbers>

namespace {

int LargestPrimeBelow(int m) {
  for (int p = m - 1;; --p) {
    bool prime = p > 1;
    for (int d = 2; d * d <= p && prime; ++d) prime = p % d != 0;
    if (prime) return p;
  }
}

}  // namespace

std::vector<int> GoldSequence(std::uint32_t cInit, int length) {
  const int nc = 1600;
  const auto total = static_cast<std::size_t>(nc + length + 31);
  std::vector<int> x1(total);
  std::vector<int> x2(total);
  x1[0] = 1;
  for (int i = 0; i < 31; ++i) x2[static_cast<std::size_t>(i)] = static_cast<int>((cInit >> i) & 1u);
  for (std::size_t n = 0; n + 31 < total; ++n) {
    x1[n + 31] = (x1[n + 3] + x1[n]) % 2;
    x2[n + 31] = (x2[n + 3] + x2[n + 2] + x2[n + 1] + x2[n]) % 2;
  }
  std::vector<int> c(static_cast<std::size_t>(length));
  for (std::size_t n = 0; n < c.size(); ++n) c[n] = (x1[n + nc] + x2[n + nc]) % 2;
  return c;
}

int GoldByte(const std::vector<int>& c, int first) {
  int value = 0;
  for (int i = 0; i < 8; ++i) value += c[static_cast<std::size_t>(first + i)] << i;
  return value;
}

std::vector<CJComplex> ZadoffChuReference(int m, int u, int ncs) {
  const int nzc = LargestPrimeBelow(m);
  // q-bar = N_ZC (u + 1) / 31 held as a fraction: q = floor(q-bar + 1/2).
  const std::int64_t q = (2 * std::int64_t{nzc} * (u + 1) + 31) / 62;
  std::vector<CJComplex> r(static_cast<std::size_t>(m));
  for (int n = 0; n < m; ++n) {
    const std::int64_t k = n % nzc;
    const double zcPhase =
        -std::numbers::pi * static_cast<double>(q * k * (k + 1) % (2 * nzc)) / nzc;
    const double phase = zcPhase + 2.0 * std::numbers::pi * (ncs * n % 12) / 12.0;
    r[static_cast<std::size_t>(n)].Set(std::cos(phase), std::sin(phase));
  }
  return r;
}
