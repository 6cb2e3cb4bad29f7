#pragma once

#include "instruments/CJInstrIIOXcvr.h"

#include <string>

class CJAppSettings;
class CWGetSetData;
class CWWindowPort;

// The transceiver of the IIO manager thread: it serves the thread's requests, and its status texts
// go to the main window's status bar.
class CWInstrIIOXcvrMgr : public CJInstrIIOXcvr {
 public:
  // mainWindow must outlive the transceiver.
  explicit CWInstrIIOXcvrMgr(CWWindowPort& mainWindow) : mainWindow_(mainWindow) {}

  void SetStatusText(const std::string& text) override;

  // The requests of the ids of IIOXcvrParamId, as CWInstrIIOXcvrMgrThread describes them.
  void GetParam(CWGetSetData& request);
  void SetParam(CWGetSetData& request);
  // The requested settings under "Instr:Xcvr:"; a recall keeps the connection when the connection
  // dialog excludes it from recalls.
  void SaveSettings(CJAppSettings& settings);
  void RecallSettings(CJAppSettings& settings);

 private:
  CWWindowPort& mainWindow_;
};
