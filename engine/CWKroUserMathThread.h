#pragma once

#include <atomic>
#include <memory>

#include "core/CWWorkerThread.h"
#include "engine/CWKroUserMath.h"

// Instantiated with the thread (see CWWorkerThread).
extern template class CWWorkerThread<CWKroUserMath>;

// The thread of a plug-in host (user math or crest factor, by its kind): every plug-in call runs
// here, one at a time. MSG_CLEANUP cleans the plug-in up and releases its library, so that a new
// library name takes effect at the next Initialize. The hosts serve no id without a wait. The thread's
// end destroys the plug-in object without its clean-up.
class CWKroUserMathThread : public CWWorkerThread<CWKroUserMath> {
 public:
  explicit CWKroUserMathThread(const PlugInHostKind& kind);
  ~CWKroUserMathThread() override;

 protected:
  std::unique_ptr<CWKroUserMath> MakeWorker() override;
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  const PlugInHostKind& kind_;
};

// The application's plug-in host threads; set at start-up, cleared when the thread objects go.
extern std::atomic<CWKroUserMathThread*> gUserMathThread;
extern std::atomic<CWKroUserMathThread*> gCfrMathThread;
