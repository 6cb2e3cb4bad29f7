#pragma once

#include "instruments/CWInstrACEXcvr.h"

#include <string>

class CJAppSettings;
class CWGetSetData;
class CWWindowPort;

// The transceiver of the ACE manager thread: it serves the thread's requests, and its status texts
// go to the main window's status bar.
class CWInstrACEXcvrMgr : public CWInstrACEXcvr {
 public:
  // mainWindow and clock must outlive the transceiver; linkTimeoutMs: see CWInstrACEXcvr.
  explicit CWInstrACEXcvrMgr(CWWindowPort& mainWindow, CWPauseClock& clock = CWPauseClock::Steady(),
                             int linkTimeoutMs = EvalLink::kTimeoutMs)
      : CWInstrACEXcvr(clock, linkTimeoutMs), mainWindow_(mainWindow) {}

  void SetStatusText(const std::string& text) override;

  // The requests of the ACE ids of ACEXcvrParamId, as CWInstrACEXcvrMgrThread describes them.
  void GetParam(CWGetSetData& request);
  void SetParam(CWGetSetData& request);
  // The settings under "InstrACE:Xcvr:"; a recall replaces every part.
  void SaveSettings(CJAppSettings& settings);
  void RecallSettings(CJAppSettings& settings);

 private:
  CWWindowPort& mainWindow_;
};
