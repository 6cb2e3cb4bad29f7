#pragma once

#include <string>

#include "core/CWUIThread.h"

// Holds the place of a thread whose own class the program does not have yet: it announces itself,
// takes part in the settings chain with no keys of its own and ends on MSG_QUIT like every thread.
// Set requests are accepted and change nothing; get requests are refused as unhandled.
class CWKroStandInThread final : public CWUIThread {
 public:
  explicit CWKroStandInThread(std::string className);
  ~CWKroStandInThread() override;

 protected:
  void OnMsgSetParam(CWGetSetData& request) override;
  void OnMsgSetParamNoWait(CWGetSetData& request) override;
};
