#pragma once

#include <cmath>

#include "core/CJCArrayTD.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJRecvFilter.h"

// The front of the PSK/QAM receive chain as the receivers run it: the root-raised-cosine receive
// filter matched to the symbol rate, then round(2 fs / Rs) samples dropped from each end, where
// the circular filter wraps, with the time origin left where it was. Returns the number of
// samples dropped from the front: sample 0 of out is sample that number of input.
inline int ReceiveFilter(const CJCArrayTD& input, double symbolRateHz, float rollOff,
                         CJCArrayTD& out) {
  CJRecvFilter filter;
  filter.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
  filter.SetAlpha(rollOff);
  filter.SetOversampleRate(0);
  filter.SetSymbolRate(symbolRateHz);
  filter.SetInput(&input);
  filter.Compute();
  out.Set(filter.GetOutput());
  const int dropped = RoundToInt(2.0 * input.GetSampleRate() / symbolRateHz);
  out.RemoveData(dropped, dropped);
  return dropped;
}

// Distance in symbols from the time timeSec to the nearest instant of a symbol stream whose
// symbol 0 lies at firstSymbolSec, at symbolRateHz.
inline double SymbolInstantDistance(double timeSec, double firstSymbolSec, double symbolRateHz) {
  const double symbols = (timeSec - firstSymbolSec) * symbolRateHz;
  return std::abs(symbols - std::round(symbols));
}
