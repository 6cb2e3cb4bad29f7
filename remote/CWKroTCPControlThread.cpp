/*
 * Each request handler passes its request straight to the one settings object that the thread
 * owns, and a failure there is rethrown under the handler's name rather than swallowed.
 */
#include "remote/CWKroTCPControlThread.h"

#include <utility>

#include "core/CJError.h"
#include "remote/CWKroTCPControl.h"

// Null outside the thread object's lifetime, so a reader must test the pointer it loads; the
// atomic does not keep the object alive.
std::atomic<CWKroTCPControlThread*> gTCPControlThread{nullptr};

CWKroTCPControlThread::CWKroTCPControlThread(RemoteLinksSource links)
    : CWKroTCPControlThread(std::make_unique<CWKroTCPControl>(CWTCPServerSocket::kSendTimeBase,
                                                              CWTCPServerSocket::kSendTimePerMiB, std::move(links))) {}

CWKroTCPControlThread::CWKroTCPControlThread(std::unique_ptr<CWKroTCPControl> control)
    : CWUIThread("CWKroTCPControlThread"), control_(std::move(control)) {
  // Checked once here, so the handlers and ExitInstance use control_ without a test.
  if (!control_) throw CJError(QERR_NULL_INPUT, "CWKroTCPControlThread::CWKroTCPControlThread");
}

// Members are destroyed before the base class, so waiting for the base destructor would be too
// late; here the overrides also still dispatch to this class.
CWKroTCPControlThread::~CWKroTCPControlThread() {
  // The handlers use the settings object: the thread ends before it goes.
  Shutdown();
}

void CWKroTCPControlThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    control_->GetParam(request);
  }
  CJ_RETHROW_WITH("CWKroTCPControlThread::OnMsgGetParam")
}

void CWKroTCPControlThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    control_->SetParam(request);
  }
  CJ_RETHROW_WITH("CWKroTCPControlThread::OnMsgSetParam")
}

void CWKroTCPControlThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    control_->SaveSettings(settings);
  }
  CJ_RETHROW_WITH("CWKroTCPControlThread::OnMsgSaveSettings")
}

void CWKroTCPControlThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    control_->RecallSettings(settings);
  }
  CJ_RETHROW_WITH("CWKroTCPControlThread::OnMsgRecallSettings")
}

void CWKroTCPControlThread::ExitInstance() { control_->Stop(); }
