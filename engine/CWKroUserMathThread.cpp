#include "engine/CWKroUserMathThread.h"

#include <string>

#include "core/CJError.h"

std::atomic<CWKroUserMathThread*> gUserMathThread{nullptr};
std::atomic<CWKroUserMathThread*> gCfrMathThread{nullptr};

CWKroUserMathThread::CWKroUserMathThread(const PlugInHostKind& kind)
    : CWUIThread(kind.threadName), kind_(kind) {}

CWKroUserMathThread::~CWKroUserMathThread() {
  Shutdown();
  CWKroUserMathThread* self = this;
  gUserMathThread.compare_exchange_strong(self, nullptr);
  self = this;
  gCfrMathThread.compare_exchange_strong(self, nullptr);
}

void CWKroUserMathThread::InitInstance() {
  try {
    host_ = std::make_unique<CWKroUserMath>(kind_);
  }
  CJ_RETHROW_WITH(std::string(kind_.threadName) + "::InitInstance")
}

// The thread's end destroys the plug-in object without its clean-up.
void CWKroUserMathThread::ExitInstance() { host_.reset(); }

void CWKroUserMathThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    host_->GetParam(request);
  }
  CJ_RETHROW_WITH(std::string(kind_.threadName) + "::OnMsgGetParam")
}

void CWKroUserMathThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    host_->SetParam(request);
  }
  CJ_RETHROW_WITH(std::string(kind_.threadName) + "::OnMsgSetParam")
}

// The hosts serve no id without a wait: the request is dropped.
void CWKroUserMathThread::OnMsgSetParamNoWait(CWGetSetData&) {}

void CWKroUserMathThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    host_->SaveSettings(settings);
  }
  CJ_RETHROW_WITH(std::string(kind_.threadName) + "::OnMsgSaveSettings")
}

void CWKroUserMathThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    host_->RecallSettings(settings);
  }
  CJ_RETHROW_WITH(std::string(kind_.threadName) + "::OnMsgRecallSettings")
}

void CWKroUserMathThread::OnThreadMessage(const CWThreadMessage& message) {
  if (message.id != MSG_CLEANUP) {
    CWUIThread::OnThreadMessage(message);
    return;
  }
  try {
    host_->CleanUp();
  }
  CJ_RETHROW_WITH(std::string(kind_.threadName) + "::OnMsgCleanup")
}
