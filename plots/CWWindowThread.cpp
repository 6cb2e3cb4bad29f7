#include "plots/CWWindowThread.h"

#include <utility>

#include "core/CJError.h"

CWWindowThread::CWWindowThread(const WindowTableEntry& entry, CWWindowCoreMaker makeCore)
    : CWUIThread(std::string(GetWindowStateIds(entry.controller).threadName)),
      entry_(entry),
      ids_(GetWindowStateIds(entry.controller)),
      makeCore_(std::move(makeCore)) {}

CWWindowThread::~CWWindowThread() { Shutdown(); }

bool CWWindowThread::PostToCore(std::function<void(CWWindowCore&)> event) {
  return PostGuiEvent([this, event = std::move(event)] {
    if (core_) event(*core_);
  });
}

void CWWindowThread::InitInstance() {
  try {
    core_ = makeCore_(entry_, viewPort_);
    core_->Start();
  }
  CJ_RETHROW_WITH(Trail("InitInstance"))
}

void CWWindowThread::ExitInstance() { core_.reset(); }

void CWWindowThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    core_->GetParam(request);
  }
  CJ_RETHROW_WITH(Trail("OnMsgGetParam"))
}

void CWWindowThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    core_->SetParam(request);
  }
  CJ_RETHROW_WITH(Trail("OnMsgSetParam"))
}

void CWWindowThread::OnMsgSetParamNoWait(CWGetSetData& request) {
  try {
    core_->SetParamNoWait(request);
  }
  CJ_RETHROW_WITH(Trail("OnMsgSetParamNoWait"))
}

void CWWindowThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    core_->SaveSettings(settings);
  }
  CJ_RETHROW_WITH(Trail("OnMsgSaveSettings"))
}

void CWWindowThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    core_->RecallSettings(settings);
  }
  CJ_RETHROW_WITH(Trail("OnMsgRecallSettings"))
}

void CWWindowThread::OnThreadMessage(const CWThreadMessage& message) {
  if (entry_.isResultsWindow) {
    ServeResultsMessage(message);
  } else {
    ServePlotMessage(message);
  }
}

void CWWindowThread::ServePlotMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_PLOT_SHOW:
      core_->OnShowMessage(message.param == 1);
      break;
    case MSG_PLOT_DRAW:
      core_->OnDrawMessage();
      break;
    case MSG_PLOT_CLEAR:
      core_->OnClearMessage();
      break;
    default:
      CWUIThread::OnThreadMessage(message);
  }
}

void CWWindowThread::ServeResultsMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_RESULTS_SHOW:
      core_->OnShowMessage(message.param == 1);
      break;
    case MSG_RESULTS_CLEAR:
      core_->OnClearMessage();
      break;
    case MSG_RESULTS_REPAINT:
      core_->OnRepaintMessage();
      break;
    default:
      CWUIThread::OnThreadMessage(message);
  }
}

std::string CWWindowThread::Trail(const char* method) const {
  return std::string(ids_.threadName) + "::" + method;
}
