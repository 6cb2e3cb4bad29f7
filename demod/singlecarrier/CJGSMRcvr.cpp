#include "demod/singlecarrier/CJGSMRcvr.h"

#include <vector>

CJGSMRcvr::CJGSMRcvr()
    : CJFSKPipeline("CJGSMRcvr", kGSMSymbolRateHz,
                    [this](CJCArrayTD& working, CJCArrayTD& processed) {
                      return CutToTimeslots(working, processed);
                    }) {}

bool CJGSMRcvr::CutToTimeslots(CJCArrayTD& working, CJCArrayTD& processed) {
  finder_.SetNumTimeslots(numTimeslots_);
  finder_.SetInput(&working);
  finder_.Compute();
  if (!finder_.IsFound()) return false;
  // Bursts apart by quiet guards carry the clock line only while they last: should the span show
  // none, it is searched again in the bursts.
  const double fs = working.GetSampleRate();
  const double originSec = working.GetTimeOrigin();
  const auto onTimeAxis = [&](const CJGSMFindTimeslot::Burst& burst) {
    return TimeSpan{originSec + burst.start / fs, originSec + burst.end / fs};
  };
  std::vector<TimeSpan> bursts;
  for (const CJGSMFindTimeslot::Burst& burst : finder_.GetBursts()) {
    bursts.push_back(onTimeAxis(burst));
  }
  SetClockRetry(bursts, onTimeAxis(finder_.GetStrongestBurst()));
  working.Set(&finder_.GetOutput());
  processed.Set(&finder_.GetOutput());
  return true;
}
