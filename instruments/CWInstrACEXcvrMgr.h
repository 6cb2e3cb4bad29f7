#pragma once

#include "instruments/CWInstrACEXcvr.h"

#include <string>

class CWWindowPort;

// The transceiver of the ACE manager thread: its status texts go to the main window's status bar.
class CWInstrACEXcvrMgr : public CWInstrACEXcvr {
 public:
  // mainWindow and clock must outlive the transceiver.
  explicit CWInstrACEXcvrMgr(CWWindowPort& mainWindow, CWPauseClock& clock = CWPauseClock::Steady())
      : CWInstrACEXcvr(clock), mainWindow_(mainWindow) {}

  void SetStatusText(const std::string& text) override;

 private:
  CWWindowPort& mainWindow_;
};
