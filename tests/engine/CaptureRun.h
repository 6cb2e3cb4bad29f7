#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "EngineRig.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

// How a capture run repeats and whether it counts bit errors.
struct CaptureRunOptions {
  int repeatType = REPEAT_TYPE_SINGLE;
  int repeatNumber = 1;  // for "Fixed Number": every iteration reads the whole capture again
  bool berOn = false;
};

// A capture written as "<folder>/capture.iqbin", read by the real data manager thread and run
// through the engine once to the end with the receiver of rcvrType, whose settings a test gives
// with its own parameter id before Run. The reference files of a bit-error run lie beside it.
struct CaptureRun {
  // The capture is the ShapedWaveform of the given arguments.
  template <typename... WaveArgs>
  explicit CaptureRun(TempFolder& folder, WaveArgs&&... waveArgs)
      : capture(std::forward<WaveArgs>(waveArgs)...), rig(&dataManager) {
    WriteAndOpen(folder);
  }
  // The capture is what make returns (a waveform that cannot be moved, such as a frame builder's).
  template <typename Make>
    requires std::is_same_v<std::invoke_result_t<Make>, ShapedWaveform>
  CaptureRun(TempFolder& folder, Make make) : capture(make()), rig(&dataManager) {
    WriteAndOpen(folder);
  }

  // The file of the capture's name with the given extension.
  static std::string Path(TempFolder& folder, const char* extension) {
    return (folder.Path() / (std::string("capture") + extension)).string();
  }

  // Starts the run and waits until the engine has gone idle again.
  void Run(int rcvrType, const CaptureRunOptions& options = {}) { RunOver(capture.block, rcvrType, options); }

  // Writes block as "<folder>/<name>.iqbin", gives it to the data manager in place of the capture
  // and runs the same engine over it as Run does.
  void RunOther(TempFolder& folder, const char* name, const CJCArrayTD& block, int rcvrType) {
    Open((folder.Path() / (std::string(name) + ".iqbin")).string(), block);
    RunOver(block, rcvrType, {});
  }

  // Writes the capture and gives its name to the data manager's first slot.
  void WriteAndOpen(TempFolder& folder) {
    dataManager.Start(dataPort);
    Open(Path(folder, ".iqbin"), capture.block);
  }

  [[nodiscard]] CJSnapshot<CJMeasResultsSet> Results() {
    return rig.engine->GetParam(kEngineResults);
  }

  ShapedWaveform capture;
  RecordingWindowPort dataPort;
  CWMultiDataMgrThread dataManager;
  EngineRig rig;

 private:
  void Open(const std::string& path, const CJCArrayTD& block) {
    CJIQBinFile writer;
    writer.SetFileName(path);
    writer.WriteToFile(block);
    dataManager.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  }

  // Runs the engine once to the end over the file of block.
  void RunOver(const CJCArrayTD& block, int rcvrType, const CaptureRunOptions& options) {
    CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
    s.repeatValid = s.fileValid = s.berValid = true;
    s.repeatType = options.repeatType;
    s.repeatNumber = options.repeatNumber;
    // Segments of the whole capture that do not advance: each iteration reads the same block.
    s.segmentDurationSec = block.GetNumPoints() / block.GetSampleRate();
    s.segmentIntervalSec = 0.0;
    s.useFileStartTime = s.useFileStopTime = false;
    s.berOn = options.berOn;
    rig.engine->SetParam(kEngineSettings, s);
    rig.engine->SetParamNoWait(kEngineRcvrType, rcvrType);
    rig.RunToIdle();
  }
};
