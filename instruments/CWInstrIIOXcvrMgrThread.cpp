#include "instruments/CWInstrIIOXcvrMgrThread.h"

#include <memory>
#include <optional>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"
#include "core/CWThreadQueue.h"
#include "core/InstrParamIds.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/CWInstrIIOXcvrMgr.h"
#include "instruments/InstrMgrRequests.h"

std::atomic<CWInstrIIOXcvrMgrThread*> gIIOXcvrMgrThread{nullptr};

namespace {

// Calls visit(field, partChanged) with the settings field of a single-field id (12 to 24) and the
// change flag of its part; false for other ids.
template <class Visit>
bool VisitSettingsField(CJInstrIIOXcvrSettings& s, int paramId, Visit&& visit) {
  switch (paramId) {
    case IIO_PARAM_CONNECTION_TYPE: visit(s.connection.type, s.connection.changed); return true;
    case IIO_PARAM_IP_ADDRESS: visit(s.connection.ipAddress, s.connection.changed); return true;
    case IIO_PARAM_USB_NAME: visit(s.connection.usbName, s.connection.changed); return true;
    case IIO_PARAM_MODEL: visit(s.model.code, s.model.changed); return true;
    case IIO_PARAM_RATE_CODE: visit(s.rate.code, s.rate.changed); return true;
    case IIO_PARAM_RCVR_CHANNEL: visit(s.rcvr.channel, s.rcvr.changed); return true;
    case IIO_PARAM_RCVR_NUM_SAMPLES: visit(s.rcvr.numSamples, s.rcvr.changed); return true;
    case IIO_PARAM_RCVR_GAIN_CONTROL_MODE: visit(s.rcvr.gainControlMode, s.rcvr.changed); return true;
    case IIO_PARAM_RCVR_GAIN_DB: visit(s.rcvr.gaindB, s.rcvr.changed); return true;
    case IIO_PARAM_RCVR_CENTER_FREQ: visit(s.rcvr.centerFreqHz, s.rcvr.changed); return true;
    case IIO_PARAM_XMTR_CHANNEL: visit(s.xmtr.channel, s.xmtr.changed); return true;
    case IIO_PARAM_XMTR_ATTENUATION_DB: visit(s.xmtr.attenuationdB, s.xmtr.changed); return true;
    case IIO_PARAM_XMTR_CENTER_FREQ: visit(s.xmtr.centerFreqHz, s.xmtr.changed); return true;
    default: return false;
  }
}

// The receiver and transmitter fields are set on the record that carries those two parts only.
bool IsIIORcvrOrXmtrField(int paramId) {
  return paramId >= IIO_PARAM_RCVR_CHANNEL && paramId <= IIO_PARAM_XMTR_CENTER_FREQ;
}

}  // namespace

CWInstrIIOXcvrMgrThread::CWInstrIIOXcvrMgrThread() : CWUIThread("CWInstrIIOXcvrMgrThread") {}

CWInstrIIOXcvrMgrThread::~CWInstrIIOXcvrMgrThread() {
  // The handlers use the transceiver: the thread ends (and deletes it) first.
  Shutdown();
}

void CWInstrIIOXcvrMgrThread::InitInstance() {
  try {
    xcvr_ = std::make_unique<CWInstrIIOXcvrMgr>(MainWindow());
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::InitInstance")
}

void CWInstrIIOXcvrMgrThread::ExitInstance() { xcvr_.reset(); }

void CWInstrIIOXcvrMgrThread::OnMsgGetParam(CWGetSetData& request) {
  try {
    CJInstrIIOXcvr& x = *xcvr_;
    const int paramId = request.GetParamId();
    switch (paramId) {
      case IIO_PARAM_RCVR_ENABLED: request.SetValue(x.GetRcvrEnabled()); return;
      case IIO_PARAM_XMTR_ENABLED: request.SetValue(x.GetXmtrEnabled()); return;
      case IIO_PARAM_RCVR_MODE: request.SetValue(x.GetRcvrMode()); return;
      case IIO_PARAM_XMTR_MODE: request.SetValue(x.GetXmtrMode()); return;
      case IIO_PARAM_REFILLS: request.SetValue(x.GetRefillCount()); return;
      case IIO_PARAM_SETTINGS: request.SetValue(CJInstrIIOXcvrSettings(x.GetRequestedSettings())); return;
      case IIO_PARAM_INTERFACE_FILE_NAME: request.SetValue(std::string(x.GetInterfaceFileName())); return;
      case IIO_PARAM_BASEBAND_DIR: request.SetValue(std::string(x.GetBasebandDir())); return;
      case IIO_PARAM_CONNECTION_TEXT: request.SetValue(std::string(x.GetConnectionDescription())); return;
      case IIO_PARAM_AUTO_BACKOFF: request.SetValue(x.GetAutoBackoff()); return;
      case IIO_PARAM_BACKOFF_DB: request.SetValue(x.GetBackoffdB()); return;
      case IIO_PARAM_RAW_XMTR: request.SetValue(x.GetRawXmtr()); return;
      default: break;
    }
    CJInstrIIOXcvrSettings requested = x.GetRequestedSettings();
    const bool known = VisitSettingsField(requested, paramId, [&](auto& field, bool&) { request.SetValue(field); });
    if (!known) throw CJError(kUnknownParameterMessage);
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgGetParam")
}

void CWInstrIIOXcvrMgrThread::OnMsgSetParam(CWGetSetData& request) {
  try {
    CJInstrIIOXcvr& x = *xcvr_;
    const int paramId = request.GetParamId();
    switch (paramId) {
      case IIO_PARAM_RCVR_ENABLED: x.SetRcvrEnabled(request.GetValue<bool>()); return;
      case IIO_PARAM_XMTR_ENABLED: x.SetXmtrEnabled(request.GetValue<bool>()); return;
      case IIO_PARAM_RCVR_MODE: x.SetRcvrMode(request.GetValue<int>()); return;
      case IIO_PARAM_XMTR_MODE: x.SetXmtrMode(request.GetValue<int>()); return;
      case IIO_PARAM_REFILLS: x.SetRefillCount(request.GetValue<int>()); return;
      case IIO_PARAM_SETTINGS: x.SetSettings(request.GetValue<CJInstrIIOXcvrSettings>()); return;
      case IIO_PARAM_ACQUIRE: x.GetRcvrData(request.GetValue<std::shared_ptr<CJCArrayTD>>().get()); return;
      case IIO_PARAM_XMTR_DATA: x.SetXmtrData(XmtrWaveform(request)); return;
      case IIO_PARAM_INTERFACE_FILE_NAME: x.SetInterfaceFileName(request.GetValue<std::string>()); return;
      case IIO_PARAM_BASEBAND_DIR: x.SetBasebandDir(request.GetValue<std::string>()); return;
      case IIO_PARAM_AUTO_BACKOFF: x.SetAutoBackoff(request.GetValue<bool>()); return;
      case IIO_PARAM_BACKOFF_DB: x.SetBackoffdB(request.GetValue<float>()); return;
      case IIO_PARAM_RAW_XMTR: x.SetRawXmtr(request.GetValue<bool>()); return;
      default: break;
    }
    // Only the field's part is marked, and of that part only the one field differs from what is
    // requested already.
    const std::optional<CJInstrIIOXcvrSettings> change = SingleFieldChange(
        IsIIORcvrOrXmtrField(paramId) ? x.GetRcvrXmtrSettings() : x.GetRequestedSettings(), request,
        [](CJInstrIIOXcvrSettings& s, int id, auto&& visit) { return VisitSettingsField(s, id, visit); });
    if (!change) throw CJError(kUnknownParameterMessage);
    x.SetSettings(*change);
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgSetParam")
}

void CWInstrIIOXcvrMgrThread::OnMsgSaveSettings(CJAppSettings& settings) {
  try {
    xcvr_->GetRequestedSettings().SaveSettings(settings);
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgSaveSettings")
}

void CWInstrIIOXcvrMgrThread::OnMsgRecallSettings(CJAppSettings& settings) {
  try {
    CJInstrIIOXcvrSettings recalled;
    recalled.RecallSettings(settings);
    // The connection dialog's choice: a recalled file leaves the current connection as it is.
    if (xcvr_->GetRequestedSettings().connection.excludeOnRecall) recalled.connection.changed = false;
    xcvr_->SetSettings(recalled);
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgRecallSettings")
}

void CWInstrIIOXcvrMgrThread::OnThreadMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_INSTR_CONNECT: OnMsgInstrConnect(); break;
    case MSG_INSTR_DISCONNECT: OnMsgInstrDisconnect(); break;
    case MSG_INSTR_SAVE_INTERFACE: OnMsgInstrSaveInterface(message.param != 0); break;
    case MSG_INSTR_TRANSMIT: OnMsgInstrTransmit(); break;
    default: CWUIThread::OnThreadMessage(message);
  }
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrConnect() {
  try {
    xcvr_->Connect();
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrConnect")
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrDisconnect() {
  try {
    xcvr_->Disconnect();
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrDisconnect")
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrSaveInterface(bool includeDebugAttrs) {
  try {
    xcvr_->IIOSaveInterface(includeDebugAttrs);
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrSaveInterface")
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrTransmit() {
  try {
    xcvr_->Transmit();
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrTransmit")
}
