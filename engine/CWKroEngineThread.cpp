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
  // A selection waits for the next set-up: it is taken here, and the step goes on.
  ServeWaitingRequests({MSG_GET_PARAM, MSG_SET_PARAM_NO_WAIT});
  // Any other setting may change what the step works with: the step gives way to it, so that neither
  // the setting nor what its sender sends next waits for the step to end.
  if (IsNextMessage(MSG_SET_PARAM)) throw CJStopped{};
}
