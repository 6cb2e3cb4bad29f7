#include "demod/ofdm/CJLTESlotReferences.h"

#include <algorithm>

#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEBasebandProc.h"
#include "demod/ofdm/CJLTEReferenceGen.h"
#include "demod/ofdm/CJLTESC_FDMASymbol.h"

namespace {

bool SameValues(std::span<const CJComplex> a, std::span<const CJComplex> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](CJComplex x, CJComplex y) { return x.re == y.re && x.im == y.im; });
}

}  // namespace

void CJLTESlotReferences::Make(const CJLTE& lte, CJLTEBasebandProc& baseband) {
  CJLTEReferenceGen referenceGen;
  referenceGen.SetLTE(&lte);
  std::vector<std::vector<CJComplex>> distinct;
  timeSamples_.clear();
  subcarriers_.clear();
  CJLTESC_FDMASymbol symbol;
  const int fft = lte.GetFFTLength();
  for (int slot = 0; slot < CJLTEReferenceGen::kSlotsPerFrame; ++slot) {
    referenceGen.MakeSlotDemodRef(slot);
    const std::span<const CJComplex> values = referenceGen.GetDemodRef();
    if (std::any_of(distinct.begin(), distinct.end(),
                    [&](const std::vector<CJComplex>& d) { return SameValues(d, values); }))
      continue;
    distinct.emplace_back(values.begin(), values.end());
    symbol.Set(values.data(), static_cast<int>(values.size()));
    baseband.TransmitSymbol(&symbol);
    const CJComplex* samples = baseband.GetOutputData();
    timeSamples_.emplace_back(samples, samples + fft);
    baseband.ReceiveSymbol(timeSamples_.back().data(), fft, &symbol);
    const std::span<const CJComplex> received = symbol.GetValues();
    subcarriers_.emplace_back(received.begin(), received.end());
  }
  samples_.clear();
  for (const std::vector<CJComplex>& s : timeSamples_) samples_.push_back(s.data());
}
