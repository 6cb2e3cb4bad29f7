#pragma once

#include "demod/ofdm/CJSubcarrierSymbol.h"

// The resource elements of one LTE uplink SC-FDMA symbol, before de-spreading.
class CJLTESC_FDMASymbol : public CJSubcarrierSymbol {
 public:
  CJLTESC_FDMASymbol()
      : CJSubcarrierSymbol("CJLTESC_FDMASymbol",
                           "No data in SC_FDMA symbol. Call SetSize() first.") {}

  using CJSubcarrierSymbol::SetNumResourceBlocks;
};
