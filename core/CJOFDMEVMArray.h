#pragma once

#include "core/CJFArray.h"

// The two EVM traces (EVM per subcarrier: average first, maximum second) that the OFDM receivers hand
// to their display, with the kind of signal they came from.
class CJOFDMEVMArray {
 public:
  CJOFDMEVMArray() = default;

  // Copies whichever trace is given (non-null); a null one leaves that trace as it was. An empty
  // trace is refused ("Null pointer to data."). The signal kind is not touched.
  void Set(const CJFArray* first, const CJFArray* second);

  // 1 for 802.11a results, 0 for LTE and NR results; set by the receiver managers after each fill.
  [[nodiscard]] int GetSignalKind() const { return signalKind_; }
  void SetSignalKind(int signalKind) { signalKind_ = signalKind; }
  [[nodiscard]] CJFArray& GetTrace1() { return trace1_; }
  [[nodiscard]] const CJFArray& GetTrace1() const { return trace1_; }
  [[nodiscard]] CJFArray& GetTrace2() { return trace2_; }
  [[nodiscard]] const CJFArray& GetTrace2() const { return trace2_; }

 private:
  int signalKind_ = 0;
  CJFArray trace1_;
  CJFArray trace2_;
};
