#include "engine/CWKroEngineThread.h"

#include <chrono>

#include "core/CJError.h"
#include "engine/CWKroEngine.h"

template class CWWorkerThread<CWKroEngine>;

std::atomic<CWKroEngineThread*> gEngineThread{nullptr};

CWKroEngineThread::CWKroEngineThread(const EngineLinks& links)
    : CWWorkerThread("CWKroEngineThread"), links_(links) {}

CWKroEngineThread::~CWKroEngineThread() { Shutdown(); }

std::unique_ptr<CWKroEngine> CWKroEngineThread::MakeWorker() {
  return std::make_unique<CWKroEngine>(links_, &StopFlag());
}

bool CWKroEngineThread::EndsLongWork(int id) const {
  return id == MSG_ENGINE_STOP || id == MSG_ENGINE_START || CWWorkerThread::EndsLongWork(id);
}

void CWKroEngineThread::OnThreadMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_ENGINE_START:
      OnMsgEngineStart();
      break;
    case MSG_ENGINE_STOP:
      OnMsgEngineStop();
      break;
    case MSG_ENGINE_PAUSE:
      OnMsgEnginePause(message.param);
      break;
    case MSG_ENGINE_CONTINUE:
      OnMsgEngineContinue();
      break;
    default:
      CWWorkerThread::OnThreadMessage(message);
  }
}

void CWKroEngineThread::OnMsgEngineStart() {
  // A later start stays queued: served in its turn, after a stop sent between the two, it starts
  // the run again; right behind this one it only repeats the set-up that has not begun.
  LowerStopFlag();
  while (IsMessageInQueue(MSG_ENGINE_CONTINUE)) {
  }
  GetWorker().Start();
  PutMessage(MSG_ENGINE_CONTINUE);
}

void CWKroEngineThread::OnMsgEngineStop() {
  LowerStopFlag();
  GetWorker().RequestStop();
  if (GetWorker().GetState() != ENGINE_STATE_IDLE) PutMessage(MSG_ENGINE_CONTINUE);
}

void CWKroEngineThread::OnMsgEnginePause(std::int64_t param) {
  GetWorker().SetPause(param == 1);
  if (param != 1) PutMessage(MSG_ENGINE_CONTINUE);
}

void CWKroEngineThread::OnMsgEngineContinue() {
  try {
    while (IsMessageInQueue(MSG_ENGINE_CONTINUE)) {
    }
    const Scope checkpoint(*this);
    if (GetWorker().Execute() && GetWorker().GetState() != ENGINE_STATE_IDLE) PostContinue();
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgEngineContinue")
}

void CWKroEngineThread::PostContinue() {
  const std::int64_t waitMs = GetWorker().GetPacedWaitMs();
  if (waitMs <= 0) {
    PutMessage(MSG_ENGINE_CONTINUE);
    return;
  }
  PutMessageAt(MSG_ENGINE_CONTINUE, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
}

void CWKroEngineThread::OnPass() {
  if (StopFlag().IsRaised()) throw CJStopped{};
  // Gets, selections and settings are taken here, each answered at once. A setting's own comparison
  // decides what it changed: the same value again, a refused one, another receiver's or one the run
  // does not use leaves the step going, and only a change to what the run works with (or a stop
  // request) ends it.
  ServeWaitingRequests({MSG_GET_PARAM, MSG_SET_PARAM_NO_WAIT, MSG_SET_PARAM});
  if (GetWorker().IsStepOutdated()) throw CJStopped{};
}
