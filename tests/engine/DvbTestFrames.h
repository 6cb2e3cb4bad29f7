#pragma once

#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/ShapedWaveform.h"

// DVB-S2 test frames and the receiver set for them: 1 Msym/s at 4 samples per symbol, root raised
// cosine 0.25 (code 2), short frames.
constexpr double kDvbTestSymbolRate = 1.0e6;
constexpr int kDvbTestSamplesPerSymbol = 4;

inline CJDvbRcvrMgrSettings DvbSReceiver(int symbolType) {
  CJDvbRcvrMgrSettings s;
  s.symbolType = symbolType;
  s.symbolRateSps = kDvbTestSymbolRate;
  s.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  s.receiveFilterParameter = 2;
  s.frameLength = 2;
  return s;
}

// The same for an APSK payload, its ring ratios those of the test constellations (SymbolMapper).
inline CJDvbRcvrMgrSettings DvbSApskReceiver(int symbolType) {
  CJDvbRcvrMgrSettings s = DvbSReceiver(symbolType);
  if (symbolType == SYMBOL_16APSK) {
    s.gammas[0] = 1.0F / 0.375F;
  } else {
    s.gammas[0] = 2.53F;
    s.gammas[1] = 4.3F;
  }
  return s;
}

// One short frame of the payload type, its start of frame at sample 400, at Es/No esNodB; its
// header sends plsCode (-1: the DVB-S2 code of the payload).
inline ShapedWaveform DvbFrameBlock(int symbolType, double esNodB, double carrierPhaseDeg, int plsCode = -1) {
  const DvbPLFrameBuilder frame({symbolType, true, false, 11, plsCode});
  WaveformSettings shaping;
  shaping.rollOff = 0.25;
  shaping.esNodB = esNodB;
  shaping.carrierPhaseDeg = carrierPhaseDeg;
  shaping.seed = 12;
  return frame.MakeBlock(400, kDvbTestSamplesPerSymbol, shaping, 200);
}
