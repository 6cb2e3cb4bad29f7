#pragma once

#include <atomic>
#include <memory>

#include "core/CJWorkCheckpoint.h"
#include "core/CWWorkerThread.h"
#include "engine/EngineLinks.h"

class CWKroEngine;

// Instantiated with the thread (see CWWorkerThread).
extern template class CWWorkerThread<CWKroEngine>;

// The engine's thread: owns the one CWKroEngine and serves its queue. A run advances by
// MSG_ENGINE_CONTINUE messages that the thread posts to itself, one engine step per message, so that
// requests from other threads are served between two steps. The paced wait of "Continuous Paced" is
// a continue timed for the end of the pace, so requests are served during it too; gets, selections and
// settings are served during a step as well, between two pieces of its work, and a setting that changed
// what the run works with ends the step there.
class CWKroEngineThread : public CWWorkerThread<CWKroEngine>, private CJWorkCheckpoint {
 public:
  // The engine reaches the other threads through links (they must outlive this thread).
  explicit CWKroEngineThread(const EngineLinks& links);
  ~CWKroEngineThread() override;

 protected:
  std::unique_ptr<CWKroEngine> MakeWorker() override;
  void OnThreadMessage(const CWThreadMessage& message) override;
  // A Stop, a Start and a quit end the receiver's computation between two of its stages.
  [[nodiscard]] bool EndsLongWork(int id) const override;

 private:
  void OnMsgEngineStart();
  void OnMsgEngineStop();
  void OnMsgEnginePause(std::int64_t param);
  void OnMsgEngineContinue();
  // The next MSG_ENGINE_CONTINUE: at once, or when the engine's paced wait ends.
  void PostContinue();
  // Between two pieces of a step's work: a Stop, a Start or a quit put meanwhile ends it; the gets,
  // selections and settings at the head of the queue are served, so that no request waits for a long
  // stage to end, and the step ends when one of them changed what it works with.
  void OnPass() override;

  const EngineLinks links_;
};

// The application's engine thread; set at start-up, cleared when the thread object is deleted.
extern std::atomic<CWKroEngineThread*> gEngineThread;
