#include "support/NRTestSignals.h"

#include <cmath>
#include <random>

#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRBasebandProc.h"
#include "demod/ofdm/CJNROFDMSymbol.h"
#include "demod/ofdm/CJNRReferenceGen.h"

std::vector<CJComplex> BuildNRPUSCHSlot(const CJNR& nr, int leadSamples, int tailSamples,
                                        int cutSamples) {
  CJNRBasebandProc proc;
  proc.SetNR(&nr);
  CJNRReferenceGen ref;
  ref.SetNR(&nr);
  ref.MakeFirstSlotDemodRef();
  const int m = nr.GetNumSubcarriers();
  std::mt19937 rng(11);
  const float a = 1.0f / std::sqrt(2.0f);
  std::vector<CJComplex> out(leadSamples);
  out.reserve(static_cast<std::size_t>(leadSamples + tailSamples +
                                       nr.GetSymbolsPerSlot() * nr.GetOtherSymbolLength() +
                                       2 * (nr.GetFirstCPLength() - nr.GetOtherCPLength())));
  CJNROFDMSymbol symbol;
  std::vector<CJComplex> values(static_cast<std::size_t>(m));
  for (int i = 0; i < nr.GetSymbolsPerSlot(); ++i) {
    if (i == 0) {
      symbol.Set(ref.GetDemodRefData(), m);
    } else {
      for (CJComplex& v : values) v = {rng() % 2 ? a : -a, rng() % 2 ? a : -a};
      symbol.Set(values.data(), m);
    }
    proc.TransmitPrefixAndSymbol(&symbol);
    const CJComplex* s = proc.GetOutputData();
    const int other = nr.GetOtherCPLength();
    const int fft = nr.GetFFTLength();
    if (i == 0 || i == nr.GetSecondLongCPSymbol()) {
      // The longer prefix reaches further back into the useful part.
      out.insert(out.end(), s + other + fft - nr.GetFirstCPLength(), s + fft);
    }
    out.insert(out.end(), s, s + other + fft);
  }
  out.resize(out.size() - static_cast<std::size_t>(cutSamples));
  out.resize(out.size() + static_cast<std::size_t>(tailSamples));
  return out;
}
