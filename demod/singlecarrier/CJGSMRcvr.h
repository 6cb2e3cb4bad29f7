#pragma once

#include "demod/singlecarrier/CJFSKPipeline.h"
#include "demod/singlecarrier/CJGSMFindTimeslot.h"

// GSM receiver: GMSK demodulated as 2-level FSK by the FSK pipeline, on the span from the start of
// the first burst to the end of the n-th; a block with fewer bursts ends after the cut with only
// the carrier frequency in its results. Trails name "CJGSMRcvr::<Method>".
//
// The clock search lies within 2 % of the symbol rate, so the receiver must be built with the GSM
// rate: it fails or finds no clock at any other. Bursts separated by noise-only guards (no
// modulation between them, as in an uplink capture) hide the clock line over the span; the clock
// is then searched again over the bursts alone and the span demodulated by it; failing that, in
// the strongest burst, and that burst alone demodulated.
class CJGSMRcvr : public CJFSKPipeline {
 public:
  // GSM symbol rate, 13 MHz / 48 (about 270.833 ksym/s).
  static constexpr double kGSMSymbolRateHz = 13e6 / 48.0;
  // Bursts gathered into one span unless the engine sets another count.
  static constexpr int kDefaultNumTimeslots = 7;

  CJGSMRcvr();

  // Bursts to gather into one span; below 1 counts as 1.
  void SetNumTimeslots(int numTimeslots) { numTimeslots_ = numTimeslots; }
  [[nodiscard]] int GetNumTimeslots() const { return numTimeslots_; }

 private:
  // The cut stage: the span of the bursts, and the bursts for a second clock search.
  bool CutToTimeslots(CJCArrayTD& working, CJCArrayTD& processed);

  int numTimeslots_ = kDefaultNumTimeslots;
  CJGSMFindTimeslot finder_;
};
