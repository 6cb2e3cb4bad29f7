#pragma once

#include "demod/ofdm/CJSubcarrierSymbol.h"

// The resource elements of one LTE downlink OFDM symbol.
class CJLTEOFDMSymbol : public CJSubcarrierSymbol {
 public:
  CJLTEOFDMSymbol();

  using CJSubcarrierSymbol::SetSize;
  // subcarriersPerBlock x numResourceBlocks values, all 0; "Invalid number of subcarriers." or
  // "Invalid number of resource blocks." for a count <= 0.
  void SetSize(int subcarriersPerBlock, int numResourceBlocks);
};
