#include "support/LTETestSignals.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>

#include "support/OFDMTestSignals.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/SymbolMapper.h"

namespace {

// The samples of symbol i carrying values, prefix included.
std::vector<CJComplex> LTESymbol(const CJLTE& lte, std::span<const CJComplex> values, int prefix) {
  const double start = -0.5 * (lte.GetNumSubcarriers() - 1) * 15000.0;
  return ToSamples(SynthesiseSymbol(values, start, 15000.0, lte.GetSampleRate(), prefix,
                                    prefix + lte.GetFFTLength()));
}

int PrefixOf(const CJLTE& lte, int symbolIndex) {
  return symbolIndex == 0 ? lte.GetFirstCPLength() : lte.GetOtherCPLength();
}

void Append(std::vector<CJComplex>& out, const std::vector<CJComplex>& samples) {
  out.insert(out.end(), samples.begin(), samples.end());
}

// X[k] = (1 / sqrt(M)) sum_n d[n] e^(-j 2 pi k n / M): the SC-FDMA spreading.
std::vector<CJComplex> Spread(std::span<const CJComplex> points, CJComplex gain) {
  const std::size_t m = points.size();
  std::vector<CJComplex> out(m);
  const std::complex<double> g(gain.re, gain.im);
  std::vector<std::complex<double>> twiddle(m);
  for (std::size_t t = 0; t < m; ++t)
    twiddle[t] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(t) / m);
  for (std::size_t k = 0; k < m; ++k) {
    std::complex<double> sum;
    for (std::size_t n = 0; n < m; ++n)
      sum += std::complex<double>(points[n].re, points[n].im) * twiddle[k * n % m];
    sum *= g / std::sqrt(static_cast<double>(m));
    out[k].Set(sum.real(), sum.imag());
  }
  return out;
}

constexpr int kSlotsPerFrame = 20;

// c(n), n < length, of TS 36.211 7.2: N_c = 1600, x1 from 1, 0, ..., x2 from the bits of cInit.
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

int LargestPrimeBelow(int m) {
  for (int p = m - 1;; --p) {
    bool prime = p > 1;
    for (int d = 2; d * d <= p && prime; ++d) prime = p % d != 0;
    if (prime) return p;
  }
}

}  // namespace

std::vector<CJComplex> LTEPUSCHDemodRef(const CJLTE& lte, int slot) {
  const int m = lte.GetNumSubcarriers();
  const int fss = (lte.cellIdentity % 30 + lte.sequenceShiftOffset) % 30;
  const int u = fss;
  const int nzc = LargestPrimeBelow(m);
  // q-bar = N_ZC (u + 1) / 31 held as a fraction: q = floor(q-bar + 1/2) (v = 0).
  const std::int64_t q = (2 * std::int64_t{nzc} * (u + 1) + 31) / 62;
  const int symbols = lte.GetSymbolsPerSlot();
  const std::vector<int> c = GoldSequence(
      static_cast<std::uint32_t>(32 * (lte.cellIdentity / 30) + fss), 8 * symbols * kSlotsPerFrame);
  int nPN = 0;
  for (int i = 0; i < 8; ++i) nPN += c[static_cast<std::size_t>(8 * symbols * slot + i)] << i;
  const int ncs = (lte.cyclicShift1 + lte.cyclicShift2 + nPN) % 12;
  std::vector<CJComplex> r(static_cast<std::size_t>(m));
  for (int n = 0; n < m; ++n) {
    const std::int64_t k = n % nzc;
    const double zcPhase = -std::numbers::pi * static_cast<double>(q * k * (k + 1) % (2 * nzc)) / nzc;
    const double phase = zcPhase + 2.0 * std::numbers::pi * (ncs * n % 12) / 12.0;
    r[static_cast<std::size_t>(n)].Set(std::cos(phase), std::sin(phase));
  }
  return r;
}

void ShiftFrequency(std::vector<CJComplex>& samples, double offsetHz, double sampleRateHz) {
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double phase =
        2.0 * std::numbers::pi * std::fmod(offsetHz * static_cast<double>(n) / sampleRateHz, 1.0);
    const CJComplex rotation(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
    samples[n] = samples[n] * rotation;
  }
}

int MapperTypeOf(int lteModulationType) {
  switch (lteModulationType) {
    case LTE_MOD_16QAM: return 12;
    case LTE_MOD_64QAM: return 13;
    default: return 2;
  }
}

std::vector<CJComplex> BuildLTEPUSCHSlots(const CJLTE& lte, int numSlots, std::uint32_t seed,
                                          CJComplex dataGain, int firstSlot) {
  const SymbolMapper mapper(MapperTypeOf(lte.GetModulationType()));
  const int m = lte.GetNumSubcarriers();
  std::vector<CJComplex> out;
  for (int slot = 0; slot < numSlots; ++slot) {
    for (int i = 0; i < lte.GetSymbolsPerSlot(); ++i) {
      const std::vector<CJComplex> values =
          i == lte.GetDMRSSymbolIndex()
              ? LTEPUSCHDemodRef(lte, (firstSlot + slot) % kSlotsPerFrame)
              : Spread(mapper.RandomSymbols(m, seed++), dataGain);
      Append(out, LTESymbol(lte, values, PrefixOf(lte, i)));
    }
  }
  return out;
}

std::vector<CJComplex> BuildLTEPDSCHSlot(const CJLTE& lte, std::uint32_t seed) {
  const SymbolMapper mapper(MapperTypeOf(lte.GetModulationType()));
  std::vector<CJComplex> out;
  for (int i = 0; i < lte.GetSymbolsPerSlot(); ++i)
    Append(out, LTESymbol(lte, mapper.RandomSymbols(lte.GetNumSubcarriers(), seed++),
                          PrefixOf(lte, i)));
  return out;
}

std::vector<CJComplex> BuildLTEPSSSymbol(const CJLTE& lte) {
  const int m = lte.GetNumSubcarriers();
  std::vector<CJComplex> values(static_cast<std::size_t>(m));
  for (int n = 0; n < 62; ++n) {
    const int u = 25;
    const double phase = n < 31 ? -std::numbers::pi * u * n * (n + 1) / 63.0
                                : -std::numbers::pi * u * (n + 1) * (n + 2) / 63.0;
    values[static_cast<std::size_t>(m / 2 - 31 + n)].Set(std::cos(phase), std::sin(phase));
  }
  return LTESymbol(lte, values, lte.GetOtherCPLength());
}
