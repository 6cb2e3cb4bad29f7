#pragma once

#include <cmath>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"

// The front of the PSK/QAM receive chain as the receivers run it (the production chain's receive
// filter stage, root raised cosine matched to the symbol rate). Returns the number of samples
// dropped from the front: sample 0 of out is sample that number of input.
inline int ReceiveFilter(const CJCArrayTD& input, double symbolRateHz, float rollOff,
                         CJCArrayTD& out) {
  CJSingleCarrierChain chain;
  chain.Configure(SYMBOL_QPSK, symbolRateHz, false, CJRecvFilter::kFilterRootRaisedCosine, rollOff);
  chain.GetWorking().Set(&input);
  const int dropped = chain.ReceiveFilter();
  out.Set(&chain.GetWorking());
  return dropped;
}

// Distance in symbols from the time timeSec to the nearest instant of a symbol stream whose
// symbol 0 lies at firstSymbolSec, at symbolRateHz.
inline double SymbolInstantDistance(double timeSec, double firstSymbolSec, double symbolRateHz) {
  const double symbols = (timeSec - firstSymbolSec) * symbolRateHz;
  return std::abs(symbols - std::round(symbols));
}
