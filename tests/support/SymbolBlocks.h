#pragma once

#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

// Sample arrays of symbols for the single-carrier tools.

// One sample per symbol at symbolRateHz, time origin 0.
void FillSymbolArray(CJCArrayTD& array, std::span<const CJComplex> symbols, double symbolRateHz);
// oversample samples per symbol at oversample x symbolRateHz, symbol k on sample k x oversample and
// held until the next one; with offsetQ the Q parts are held from half a symbol (oversample / 2
// samples) later, as OQPSK sends them. Time origin 0.
void FillOversampledBlock(CJCArrayTD& block, std::span<const CJComplex> symbols, int oversample,
                          double symbolRateHz, bool offsetQ = false);

// Received symbols and their decisions as the tools after the slicer take them, one sample per
// symbol at symbolRateHz, time origin 0.
struct SymbolArrays {
  SymbolArrays(std::span<const CJComplex> received, std::span<const CJComplex> decisions,
               double symbolRateHz = 1.0e6);

  CJCArrayTD symbols;
  CJCArrayTD ideal;
};
