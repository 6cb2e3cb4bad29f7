#include "demod/singlecarrier/CJGSMRcvr.h"

CJGSMRcvr::CJGSMRcvr()
    : CJFSKPipeline("CJGSMRcvr", kGSMSymbolRateHz,
                    [this](CJCArrayTD& working, CJCArrayTD& processed) {
                      finder_.SetNumTimeslots(numTimeslots_);
                      finder_.SetInput(&working);
                      finder_.Compute();
                      if (!finder_.IsFound()) return false;
                      working.Set(&finder_.GetOutput());
                      processed.Set(&finder_.GetOutput());
                      return true;
                    }) {}
