#pragma once

#include "instruments/CJInstrIIOXcvr.h"

#include <string>

class CWWindowPort;

// The transceiver of the IIO manager thread: its status texts go to the main window's status bar.
class CWInstrIIOXcvrMgr : public CJInstrIIOXcvr {
 public:
  // mainWindow must outlive the transceiver.
  explicit CWInstrIIOXcvrMgr(CWWindowPort& mainWindow) : mainWindow_(mainWindow) {}

  void SetStatusText(const std::string& text) override;

 private:
  CWWindowPort& mainWindow_;
};
