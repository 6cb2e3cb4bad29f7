#pragma once

#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJLTE.h"

// One slot configuration of a table of receiver cases, with the equaliser type asked for and the one
// the receiver is expected to take.
struct LTESlotCase {
  int bandwidthType;
  int cpType;
  int modulationType;
  int eqType;
  int expectedEqType;
};

// An LTE receiver (CJLTEPUSCHRcvr, CJLTEPDSCHRcvr) configured from its own record, with the block
// it measures.
template <typename Rcvr>
struct LTEReceiverHarness {
  CJLTE lte;
  Rcvr rcvr;
  CJCArrayTD block;

  LTEReceiverHarness(int signalType, int bandwidthType, int cpType, int modulationType,
                     int eqType) {
    lte.Initialize(signalType, bandwidthType, cpType, modulationType);
    rcvr.SetLTE(&lte);
    rcvr.SetEqualizationType(eqType);
    rcvr.Initialize();
  }
  // Measures a copy of count samples at the LTE rate.
  void Run(const CJComplex* samples, int count) {
    block.Set(samples, count, CJLTE::kSampleRateHz, 0.0);
    rcvr.SetInput(&block);
    rcvr.Compute();
  }
  void Run(const std::vector<CJComplex>& samples) {
    Run(samples.data(), static_cast<int>(samples.size()));
  }
};
