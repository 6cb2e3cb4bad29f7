#include "engine/CWKroEngineSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

CWKroEngineSettings CWKroEngineSettings::RecallDefaults() {
  CWKroEngineSettings record;
  record.paceSec = 1.0F;
  record.segmentDurationSec = kDefaultSegmentSec;
  record.segmentIntervalSec = kDefaultSegmentSec;
  record.useFileStartTime = true;
  record.useFileModInfo = true;
  return record;
}

// The saved values in file order; save and recall both walk this one list.
template <typename Self, typename Visit>
void CWKroEngineSettings::VisitValues(Self& r, Visit&& visit) {
  visit("Zuvure:Repeat type", r.repeatType);
  visit("Zuvure:Repeat number", r.repeatNumber);
  visit("Zuvure:Repeat pace", r.paceSec);
  visit("Zuvure:Repeat segment duration", r.segmentDurationSec);
  visit("Zuvure:Repeat segment interval", r.segmentIntervalSec);
  visit("Zuvure:Use file start time", r.useFileStartTime);
  visit("Zuvure:Use file stop time", r.useFileStopTime);
  visit("Zuvure:File start time", r.fileStartTimeSec);
  visit("Zuvure:File stop time", r.fileStopTimeSec);
  visit("Zuvure:Use file mod info", r.useFileModInfo);
  visit("Zuvure:BER on", r.berOn);
  visit("Zuvure:User math on", r.userMathOn);
  visit("Zuvure:User math data on", r.userMathDataOn);
}

template class CJSettingsRecord<CWKroEngineSettings>;
