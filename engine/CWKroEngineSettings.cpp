/*
 * Builds the record that a recall starts from and holds the one explicit instantiation of the
 * settings base that the header declares extern.
 */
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

template class CJSettingsRecord<CWKroEngineSettings>;
