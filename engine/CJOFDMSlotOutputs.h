#pragma once

#include "core/CJCArray.h"
#include "core/CJOFDMEVMArray.h"

class CJOFDMSlotRcvr;

// What the LTE and NR receiver managers hand on of a slot measurement: the measured symbols for the
// constellation and the average and maximum EVM per subcarrier for the EVM display.
class CJOFDMSlotOutputs {
 public:
  // The symbols (emptied when there are none) and, when both traces hold points, the EVM array
  // (signal kind 0); otherwise the EVM array stays empty.
  void CopyFrom(const CJOFDMSlotRcvr& rcvr);
  void Clear();

  [[nodiscard]] const CJCArray& GetSymbols() const { return symbols_; }
  [[nodiscard]] const CJOFDMEVMArray& GetEVM() const { return evm_; }

 private:
  CJCArray symbols_;
  CJOFDMEVMArray evm_;
};
