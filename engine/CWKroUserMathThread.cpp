#include "engine/CWKroUserMathThread.h"

#include "core/CJError.h"

template class CWWorkerThread<CWKroUserMath>;

std::atomic<CWKroUserMathThread*> gUserMathThread{nullptr};
std::atomic<CWKroUserMathThread*> gCfrMathThread{nullptr};

CWKroUserMathThread::CWKroUserMathThread(const PlugInHostKind& kind)
    : CWWorkerThread(kind.threadName), kind_(kind) {}

CWKroUserMathThread::~CWKroUserMathThread() {
  Shutdown();
  CWKroUserMathThread* self = this;
  gUserMathThread.compare_exchange_strong(self, nullptr);
  self = this;
  gCfrMathThread.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<CWKroUserMath> CWKroUserMathThread::MakeWorker() {
  return std::make_unique<CWKroUserMath>(kind_);
}

void CWKroUserMathThread::OnThreadMessage(const CWThreadMessage& message) {
  if (message.id != MSG_CLEANUP) {
    CWWorkerThread::OnThreadMessage(message);
    return;
  }
  try {
    GetWorker().CleanUp();
  }
  CJ_RETHROW_WITH(Trail("OnMsgCleanup"))
}
