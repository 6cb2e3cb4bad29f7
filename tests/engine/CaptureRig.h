#pragma once

#include <string>

#include "EngineRig.h"
#include "core/CJCArrayTD.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/TempFolder.h"

// The engine rig on the real data manager thread, whose slots hold ".iqbin" captures that the test
// writes into its folder.
struct CaptureRig {
  RecordingWindowPort dataPort;
  CWMultiDataMgrThread dataManager;
  EngineRig rig{&dataManager};

  explicit CaptureRig(const TempFolder& folder) : folder_(folder) { dataManager.Start(dataPort); }

  void SetFile(int slot, const CJCArrayTD& block) {
    const std::string path = (folder_.Path() / ("slot" + std::to_string(slot) + ".iqbin")).string();
    CJIQBinFile writer;
    writer.SetFileName(path);
    writer.WriteToFile(block);
    dataManager.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, slot);
  }
  // Sets the receiver to run over the whole file of slot 0, segmentSec at a time when repeating.
  void Configure(int rcvrType, int repeatType = REPEAT_TYPE_SINGLE, double segmentSec = 0.0) {
    CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
    s.repeatValid = s.fileValid = true;
    s.repeatType = repeatType;
    s.segmentDurationSec = s.segmentIntervalSec = segmentSec;
    s.useFileStartTime = s.useFileStopTime = false;
    rig.engine->SetParam(kEngineSettings, s);
    rig.engine->SetParamNoWait(kEngineRcvrType, rcvrType);
  }
  // The first error the engine thread reported; empty when none.
  [[nodiscard]] std::string FirstReport() const {
    const auto reports = rig.engine->Reports();
    return reports.empty() ? std::string() : reports[0].GetMessage();
  }

 private:
  const TempFolder& folder_;
};
