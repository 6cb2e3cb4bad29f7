#pragma once

#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJCArrayTD.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A transceiver that keeps the status texts it shows.
class StatusRecordingXcvr : public CJInstrIIOXcvr {
 public:
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// Changes the requested settings as a dialog would: the whole record, every part marked.
inline void RequestSettings(CJInstrIIOXcvr& xcvr, const std::function<void(CJInstrIIOXcvrSettings&)>& change) {
  CJInstrIIOXcvrSettings settings = xcvr.GetRequestedSettings();
  change(settings);
  settings.SetAllChanged(true);
  xcvr.SetSettings(settings);
}

// One acquisition into a block of its own.
inline std::unique_ptr<CJCArrayTD> AcquireBlock(CJInstrIIOXcvr& xcvr) {
  auto block = std::make_unique<CJCArrayTD>();
  xcvr.GetRcvrData(block.get());
  return block;
}
