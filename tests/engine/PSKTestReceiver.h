#pragma once

#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgrSettings.h"

// A PSK/QAM receiver set for the shaped test captures: 1 Msym/s, root raised cosine 0.35.
inline CJPSKRcvrMgrSettings PSKTestReceiver(int symbolType = SYMBOL_QPSK) {
  CJPSKRcvrMgrSettings s;
  s.symbolType = symbolType;
  s.symbolRateSps = 1.0e6;
  s.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  s.receiveFilterParameter = 0.35F;
  return s;
}
