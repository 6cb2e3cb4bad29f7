#include "support/NRTestSignals.h"

#include <cmath>
#include <random>

#include "demod/ofdm/CJNR.h"
#include "support/OFDMTestSignals.h"
#include "support/PUSCHReferenceSignals.h"

std::vector<CJComplex> NRPUSCHDemodRef(const CJNR& nr) {
  const int fss = (nr.cellIdentity % 30 + nr.sequenceShiftOffset) % 30;
  const int symbols = nr.GetSymbolsPerSlot();
  const std::vector<int> c =
      GoldSequence(static_cast<std::uint32_t>(nr.cellIdentity / 30), 8 * symbols + 8);
  return ZadoffChuReference(nr.GetNumSubcarriers(), fss,
                            (nr.cyclicShift1 + nr.cyclicShift2 + GoldByte(c, 0)) % 12);
}

std::vector<CJComplex> BuildNRPUSCHSlot(const CJNR& nr, int leadSamples, int tailSamples,
                                        int cutSamples) {
  const std::vector<CJComplex> reference = NRPUSCHDemodRef(nr);
  const int m = nr.GetNumSubcarriers();
  std::mt19937 rng(11);
  const float a = 1.0f / std::sqrt(2.0f);
  std::vector<CJComplex> out(static_cast<std::size_t>(leadSamples));
  std::vector<CJComplex> values(static_cast<std::size_t>(m));
  for (int i = 0; i < nr.GetSymbolsPerSlot(); ++i) {
    if (i == 0) {
      values = reference;
    } else {
      for (CJComplex& v : values) v = {rng() % 2 ? a : -a, rng() % 2 ? a : -a};
    }
    const int prefix = i == 0 || i == nr.GetSecondLongCPSymbol() ? nr.GetFirstCPLength()
                                                                 : nr.GetOtherCPLength();
    const std::vector<CJComplex> symbol =
        ToSamples(SynthesiseSymbol(values, nr.pointAHz, nr.GetSubcarrierSpacing(),
                                   nr.GetSampleRate(), prefix, prefix + nr.GetFFTLength()));
    out.insert(out.end(), symbol.begin(), symbol.end());
  }
  out.resize(out.size() - static_cast<std::size_t>(cutSamples));
  out.resize(out.size() + static_cast<std::size_t>(tailSamples));
  return out;
}
