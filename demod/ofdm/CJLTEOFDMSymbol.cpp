/*
 * Sizes a downlink symbol as subcarriers per block times blocks, for example 12 x 6 = 72 values,
 * and refuses counts below 1 before resizing.
 */
#include "demod/ofdm/CJLTEOFDMSymbol.h"

#include "core/CJError.h"

CJLTEOFDMSymbol::CJLTEOFDMSymbol()
    : CJSubcarrierSymbol("CJLTEOFDMSymbol", "No data in SC_FDMA symbol. Call SetSize() first.") {}

void CJLTEOFDMSymbol::SetSize(int subcarriersPerBlock, int numResourceBlocks) {
  try {
    if (subcarriersPerBlock <= 0) throw CJError("Invalid number of subcarriers.");
    if (numResourceBlocks <= 0) throw CJError("Invalid number of resource blocks.");
    Resize(subcarriersPerBlock, numResourceBlocks);
  }
  CJ_RETHROW_WITH("CJLTEOFDMSymbol::SetSize")
}
