/*
 * Replaces whatever was held with one slot's corrected symbols and its EVM per subcarrier.
 */
#include "engine/CJOFDMSlotOutputs.h"

#include "demod/ofdm/CJOFDMSlotRcvr.h"

void CJOFDMSlotOutputs::CopyFrom(const CJOFDMSlotRcvr& rcvr) {
  Clear();
  const CJSubcarrierEVMStats& stats = rcvr.GetSubcarrierStats();
  // One empty trace drops both, and the pair cleared above then stays empty.
  if (stats.GetRMSEVMPercent().GetNumPoints() > 0 && stats.GetMaxEVMPercent().GetNumPoints() > 0) {
    evm_.Set(&stats.GetRMSEVMPercent(), &stats.GetMaxEVMPercent());
    evm_.SetSignalKind(0);
  }
  symbols_.Set(&rcvr.GetCorrectedSymbols());
}

void CJOFDMSlotOutputs::Clear() {
  symbols_.Clear();
  evm_.GetTrace1().Clear();
  evm_.GetTrace2().Clear();
}
