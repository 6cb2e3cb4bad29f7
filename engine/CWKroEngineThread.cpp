#include "engine/CWKroEngineThread.h"

#include <chrono>

#include "core/CJError.h"
#include "engine/CWKroEngine.h"

std::atomic<CWKroEngineThread*> gEngineThread{nullptr};

CWKroEngineThread::CWKroEngineThread(const EngineLinks& links)
    : CWUIThread("CWKroEngineThread"), links_(links) {}

CWKroEngineThread::~CWKroEngineThread() { Shutdown(); }

void CWKroEngineThread::InitInstance() {
  try {
    engine_ = std::make_unique<CWKroEngine>(links_);
  }
  CJ_RETHROW_WITH("CWKroEngineThread::InitInstance")
}

void CWKroEngineThread::ExitInstance() { engine_.reset(); }

void CWKroEngineThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    engine_->GetParam(request);
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgGetParam")
}

void CWKroEngineThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    engine_->SetParam(request);
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgSetParam")
}

void CWKroEngineThread::OnMsgSetParamNoWait(CWGetSetData& request) {
  try {
    engine_->SetParamNoWait(request);
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgSetParamNoWait")
}

void CWKroEngineThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    engine_->SaveSettings(settings);
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgSaveSettings")
}

void CWKroEngineThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    engine_->RecallSettings(settings);
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgRecallSettings")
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
      CWUIThread::OnThreadMessage(message);
  }
}

void CWKroEngineThread::OnMsgEngineStart() {
  while (IsMessageInQueue(MSG_ENGINE_START)) {
  }
  while (IsMessageInQueue(MSG_ENGINE_CONTINUE)) {
  }
  engine_->Start();
  PutMessage(MSG_ENGINE_CONTINUE);
}

void CWKroEngineThread::OnMsgEngineStop() {
  engine_->RequestStop();
  if (engine_->GetState() != ENGINE_STATE_IDLE) PutMessage(MSG_ENGINE_CONTINUE);
}

void CWKroEngineThread::OnMsgEnginePause(std::int64_t param) {
  engine_->SetPause(param == 1);
  if (param != 1) PutMessage(MSG_ENGINE_CONTINUE);
}

void CWKroEngineThread::OnMsgEngineContinue() {
  try {
    while (IsMessageInQueue(MSG_ENGINE_CONTINUE)) {
    }
    if (engine_->Execute() && engine_->GetState() != ENGINE_STATE_IDLE) PostContinue();
  }
  CJ_RETHROW_WITH("CWKroEngineThread::OnMsgEngineContinue")
}

void CWKroEngineThread::PostContinue() {
  const std::int64_t waitMs = engine_->GetPacedWaitMs();
  if (waitMs <= 0) {
    PutMessage(MSG_ENGINE_CONTINUE);
    return;
  }
  PutMessageAt(MSG_ENGINE_CONTINUE, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
}
