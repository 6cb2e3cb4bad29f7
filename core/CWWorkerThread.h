#pragma once

#include <memory>

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/CWUIThread.h"

class CJAppSettings;

// A thread that owns one worker object and hands it the requests of its queue: the worker is built
// on the thread when it starts (MakeWorker) and deleted there when it quits, so that nothing but the
// thread touches it. Get, set, no-wait set, save and recall go to the worker's GetParam, SetParam,
// SetParamNoWait, SaveSettings and RecallSettings, their errors trailed "<Thread>::OnMsgX"; a worker
// without SetParamNoWait serves no id without a wait, which is then reported as the base reports an
// unhandled message. A derived thread serves its own messages (OnThreadMessage) on GetWorker(), and
// calls Shutdown() in its own destructor, since its handlers are its own.
//
// The members are defined outside the class, so that a thread's header can forward-declare its
// worker: it declares the class's instantiation extern, and its source, where the worker is complete,
// instantiates it:
//
//   extern template class CWWorkerThread<CWKroEngine>;  // header, before the thread class
//   template class CWWorkerThread<CWKroEngine>;         // source
template <class Worker>
class CWWorkerThread : public CWUIThread {
 public:
  using CWUIThread::CWUIThread;
  // The worker goes with the thread: the thread ends first.
  ~CWWorkerThread() override;

 protected:
  // Runs on the thread when it starts; an error is reported with "<Thread>::InitInstance" and ends
  // the thread.
  virtual std::unique_ptr<Worker> MakeWorker() = 0;
  // Only on the thread, between its start and its end.
  [[nodiscard]] Worker& GetWorker() { return *worker_; }
  [[nodiscard]] bool HasWorker() const { return worker_ != nullptr; }

  void InitInstance() override;
  void ExitInstance() override;
  void OnMsgGetParam(CWGetSetData& request) override;
  void OnMsgSetParam(CWGetSetData& request) override;
  void OnMsgSetParamNoWait(CWGetSetData& request) override;
  void OnMsgSaveSettings(CJAppSettings& settings) override;
  void OnMsgRecallSettings(CJAppSettings& settings) override;

 private:
  std::unique_ptr<Worker> worker_;
};

template <class Worker>
CWWorkerThread<Worker>::~CWWorkerThread() {
  Shutdown();
}

template <class Worker>
void CWWorkerThread<Worker>::InitInstance() {
  try {
    worker_ = MakeWorker();
  }
  CJ_RETHROW_WITH(Trail("InitInstance"))
}

template <class Worker>
void CWWorkerThread<Worker>::ExitInstance() {
  worker_.reset();
}

template <class Worker>
void CWWorkerThread<Worker>::OnMsgGetParam(CWGetSetData& request) {
  try {
    worker_->GetParam(request);
  }
  CJ_RETHROW_WITH(Trail("OnMsgGetParam"))
}

template <class Worker>
void CWWorkerThread<Worker>::OnMsgSetParam(CWGetSetData& request) {
  try {
    worker_->SetParam(request);
  }
  CJ_RETHROW_WITH(Trail("OnMsgSetParam"))
}

template <class Worker>
void CWWorkerThread<Worker>::OnMsgSetParamNoWait(CWGetSetData& request) {
  if constexpr (requires(Worker& worker) { worker.SetParamNoWait(request); }) {
    try {
      worker_->SetParamNoWait(request);
    }
    CJ_RETHROW_WITH(Trail("OnMsgSetParamNoWait"))
  } else {
    CWUIThread::OnMsgSetParamNoWait(request);
  }
}

template <class Worker>
void CWWorkerThread<Worker>::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    worker_->SaveSettings(settings);
  }
  CJ_RETHROW_WITH(Trail("OnMsgSaveSettings"))
}

template <class Worker>
void CWWorkerThread<Worker>::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    worker_->RecallSettings(settings);
  }
  CJ_RETHROW_WITH(Trail("OnMsgRecallSettings"))
}
