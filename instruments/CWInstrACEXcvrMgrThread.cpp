#include "instruments/CWInstrACEXcvrMgrThread.h"

#include <memory>
#include <optional>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/CWThreadQueue.h"
#include "core/InstrParamIds.h"
#include "instruments/CWInstrACEXcvrMgr.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "instruments/InstrMgrRequests.h"

std::atomic<CWInstrACEXcvrMgrThread*> gACEXcvrMgrThread{nullptr};

namespace {

// Calls visit(field, partChanged) with the settings field of a single-field id and the change flag of
// its part; false for other ids.
template <class Visit>
bool VisitSettingsField(CWInstrACEXcvrSettings& s, int paramId, Visit&& visit) {
  switch (paramId) {
    case IIO_PARAM_CONNECTION_TYPE: visit(s.connection.type, s.connection.changed); return true;
    case IIO_PARAM_IP_ADDRESS: visit(s.connection.ipAddress, s.connection.changed); return true;
    case IIO_PARAM_MODEL: visit(s.model.code, s.model.changed); return true;
    case IIO_PARAM_RATE_CODE: visit(s.rate.code, s.rate.changed); return true;
    case IIO_PARAM_RCVR_CHANNEL: visit(s.rcvr.channel, s.rcvr.changed); return true;
    case IIO_PARAM_XMTR_CHANNEL: visit(s.xmtr.channel, s.xmtr.changed); return true;
    default: return false;
  }
}

// The receiver and transmitter fields are set on the record that carries those two parts only.
bool IsACERcvrOrXmtrField(int paramId) {
  return paramId == IIO_PARAM_RCVR_CHANNEL || paramId == IIO_PARAM_XMTR_CHANNEL;
}

}  // namespace

CWInstrACEXcvrMgrThread::CWInstrACEXcvrMgrThread(CWPauseClock& clock)
    : CWUIThread("CWInstrACEXcvrMgrThread"), clock_(clock) {}

CWInstrACEXcvrMgrThread::~CWInstrACEXcvrMgrThread() {
  // The handlers use the transceiver: the thread ends (and deletes it) first.
  Shutdown();
}

void CWInstrACEXcvrMgrThread::InitInstance() {
  try {
    xcvr_ = std::make_unique<CWInstrACEXcvrMgr>(MainWindow(), clock_);
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::InitInstance")
}

void CWInstrACEXcvrMgrThread::ExitInstance() { xcvr_.reset(); }

void CWInstrACEXcvrMgrThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    CWInstrACEXcvr& x = *xcvr_;
    const int paramId = request.GetParamId();
    switch (paramId) {
      case IIO_PARAM_RCVR_ENABLED: request.SetValue(x.GetRcvrEnabled()); return;
      case IIO_PARAM_XMTR_ENABLED: request.SetValue(x.GetXmtrEnabled()); return;
      case IIO_PARAM_SETTINGS: request.SetValue(CWInstrACEXcvrSettings(x.GetSettings())); return;
      case IIO_PARAM_CONNECTION_TEXT: request.SetValue(std::string(x.GetConnectionDescription())); return;
      default: break;
    }
    CWInstrACEXcvrSettings settings = x.GetSettings();
    const bool known = VisitSettingsField(settings, paramId, [&](auto& field, bool&) { request.SetValue(field); });
    if (!known) throw CJError(kUnknownParameterMessage);
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgGetParam")
}

void CWInstrACEXcvrMgrThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    CWInstrACEXcvr& x = *xcvr_;
    const int paramId = request.GetParamId();
    switch (paramId) {
      case IIO_PARAM_RCVR_ENABLED: x.SetRcvrEnabled(request.GetValue<bool>()); return;
      case IIO_PARAM_XMTR_ENABLED: x.SetXmtrEnabled(request.GetValue<bool>()); return;
      case IIO_PARAM_SETTINGS: x.SetSettings(request.GetValue<CWInstrACEXcvrSettings>()); return;
      case IIO_PARAM_ACQUIRE: x.GetRcvrData(request.GetValue<std::shared_ptr<CJCArrayTD>>().get()); return;
      case IIO_PARAM_XMTR_DATA: x.SetXmtrData(XmtrWaveform(request)); return;
      default: break;
    }
    const std::optional<CWInstrACEXcvrSettings> change = SingleFieldChange(
        IsACERcvrOrXmtrField(paramId) ? x.GetRcvrXmtrSettings() : x.GetSettings(), request,
        [](CWInstrACEXcvrSettings& s, int id, auto&& visit) { return VisitSettingsField(s, id, visit); });
    if (!change) throw CJError(kUnknownParameterMessage);
    x.SetSettings(*change);
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgSetParam")
}

void CWInstrACEXcvrMgrThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    xcvr_->GetSettings().SaveSettings(settings);
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgSaveSettings")
}

void CWInstrACEXcvrMgrThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    CWInstrACEXcvrSettings recalled;
    recalled.RecallSettings(settings);
    xcvr_->SetSettings(recalled);
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgRecallSettings")
}

void CWInstrACEXcvrMgrThread::OnThreadMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_INSTR_CONNECT: OnMsgInstrConnect(); break;
    case MSG_INSTR_DISCONNECT: OnMsgInstrDisconnect(); break;
    default: CWUIThread::OnThreadMessage(message);
  }
}

void CWInstrACEXcvrMgrThread::OnMsgInstrConnect() {
  try {
    xcvr_->Connect();
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgInstrConnect")
}

void CWInstrACEXcvrMgrThread::OnMsgInstrDisconnect() {
  try {
    xcvr_->Disconnect();
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgInstrDisconnect")
}
