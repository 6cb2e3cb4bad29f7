#pragma once

#include "demod/ofdm/CJSubcarrierSymbol.h"

// The resource elements of one NR OFDM symbol (CP-OFDM, or DFT-s-OFDM before de-precoding).
class CJNROFDMSymbol : public CJSubcarrierSymbol {
 public:
  CJNROFDMSymbol()
      : CJSubcarrierSymbol("CJNROFDMSymbol", "No data in OFDM symbol. Call SetSize() first.") {}

  using CJSubcarrierSymbol::SetNumResourceBlocks;
};
