#pragma once

#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "support/ShapedWaveform.h"

// A PSK/QAM receiver set for the shaped test captures: 1 Msym/s, root raised cosine 0.35.
inline CJPSKRcvrMgrSettings PSKTestReceiver(int symbolType = SYMBOL_QPSK) {
  CJPSKRcvrMgrSettings s;
  s.symbolType = symbolType;
  s.symbolRateSps = 1.0e6;
  s.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  s.receiveFilterParameter = 0.35F;
  return s;
}

// The capture that receiver measures: 20,000 symbols, 4 samples per symbol, Es/No 30 dB, a fraction
// of a symbol late, with a carrier offset and phase.
inline WaveformSettings PSKTestCapture(int symbolType = SYMBOL_QPSK) {
  WaveformSettings w;
  w.symbolType = symbolType;
  w.numSymbols = 20000;
  w.samplesPerSymbol = 4.0;
  w.rollOff = 0.35;
  w.esNodB = 30.0;
  w.delaySymbols = 0.4;
  w.carrierOffsetHz = 1500.0;
  w.carrierPhaseDeg = 25.0;
  return w;
}
