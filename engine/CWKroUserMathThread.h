#pragma once

#include <atomic>
#include <memory>

#include "core/CWUIThread.h"
#include "engine/CWKroUserMath.h"

// The thread of a plug-in host (user math or crest factor, by its kind): every plug-in call runs
// here, one at a time. MSG_CLEANUP cleans the plug-in up and releases its library, so that a new
// library name takes effect at the next Initialize.
class CWKroUserMathThread : public CWUIThread {
 public:
  explicit CWKroUserMathThread(const PlugInHostKind& kind);
  ~CWKroUserMathThread() override;

 protected:
  void InitInstance() override;
  void ExitInstance() override;
  void OnMsgGetParam(CWGetSetData& request) override;
  void OnMsgSetParam(CWGetSetData& request) override;
  void OnMsgSetParamNoWait(CWGetSetData& request) override;
  void OnMsgSaveSettings(CJAppSettings& settings) override;
  void OnMsgRecallSettings(CJAppSettings& settings) override;
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  const PlugInHostKind& kind_;
  std::unique_ptr<CWKroUserMath> host_;
};

// The application's plug-in host threads; set at start-up, cleared when the thread objects go.
extern std::atomic<CWKroUserMathThread*> gUserMathThread;
extern std::atomic<CWKroUserMathThread*> gCfrMathThread;
