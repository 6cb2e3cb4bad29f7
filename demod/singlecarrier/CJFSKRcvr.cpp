/*
 * Supplies the cut stage: trims the working block and lets every run go on.
 */
#include "demod/singlecarrier/CJFSKRcvr.h"

CJFSKRcvr::CJFSKRcvr()
    : CJFSKPipeline("CJFSKRcvr", kDefaultSymbolRateHz, [this](CJCArrayTD& working, CJCArrayTD&) {
        trim_.SetInput(&working);
        trim_.Compute();
        working.Set(&trim_.GetOutput());
        return true;
      }) {}
