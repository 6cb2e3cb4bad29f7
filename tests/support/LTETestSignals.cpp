#include "support/LTETestSignals.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>

#include "support/OFDMTestSignals.h"
#include "support/PUSCHReferenceSignals.h"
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

}  // namespace

std::vector<CJComplex> LTEPUSCHDemodRef(const CJLTE& lte, int slot) {
  const int fss = (lte.cellIdentity % 30 + lte.sequenceShiftOffset) % 30;
  const int symbols = lte.GetSymbolsPerSlot();
  const std::vector<int> c = GoldSequence(
      static_cast<std::uint32_t>(32 * (lte.cellIdentity / 30) + fss), 8 * symbols * kSlotsPerFrame);
  const int nPN = GoldByte(c, 8 * symbols * slot);
  return ZadoffChuReference(lte.GetNumSubcarriers(), fss,
                            (lte.cyclicShift1 + lte.cyclicShift2 + nPN) % 12);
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
