/*
 * Turns symbol lists into sample arrays, either one sample per symbol or each symbol held over
 * several samples, with Q optionally lagging I.
 */
#include "support/SymbolBlocks.h"

#include <vector>

void FillSymbolArray(CJCArrayTD& array, std::span<const CJComplex> symbols, double symbolRateHz) {
  array.Set(symbols.data(), static_cast<int>(symbols.size()), symbolRateHz, 0.0);
}

void FillOversampledBlock(CJCArrayTD& block, std::span<const CJComplex> symbols, int oversample,
                          double symbolRateHz, bool offsetQ) {
  const int n = static_cast<int>(symbols.size());
  const int qDelay = offsetQ ? oversample / 2 : 0;
  std::vector<CJComplex> samples(static_cast<std::size_t>(n) * oversample);
  for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
    const int qIndex = i < qDelay ? 0 : (i - qDelay) / oversample;
    samples[i] = {symbols[i / oversample].re, symbols[qIndex].im};
  }
  block.Set(samples.data(), static_cast<int>(samples.size()), oversample * symbolRateHz, 0.0);
}

SymbolArrays::SymbolArrays(std::span<const CJComplex> received,
                           std::span<const CJComplex> decisions, double symbolRateHz) {
  FillSymbolArray(symbols, received, symbolRateHz);
  FillSymbolArray(ideal, decisions, symbolRateHz);
}
