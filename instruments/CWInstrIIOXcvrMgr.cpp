/*
 * Turns the get and set requests of the IIO manager thread into calls on the transceiver it
 * derives from. Ids with a getter or setter of their own are handled in a switch; the single
 * settings fields share one table, VisitSettingsField, which reads and writes go through alike.
 * Changes to settings, whether one field, a whole record or a recalled file, end in SetSettings,
 * which goes by the change flags of the parts.
 */
#include "instruments/CWInstrIIOXcvrMgr.h"

#include <memory>
#include <optional>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/CWThreadQueue.h"
#include "core/InstrParamIds.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/InstrMgrRequests.h"
#include "instruments/InstrStatusText.h"

namespace {

// Calls visit(field, partChanged) with the settings field of a single-field id (12 to 24) and the
// change flag of its part; false for other ids.
template <class Visit>
bool VisitSettingsField(CJInstrIIOXcvrSettings& s, int paramId, Visit&& visit) {
  // The fields differ in type (int, double, std::string), so visit must be generic. A new
  // single-field id needs its case here, with the flag of the part that holds the field: with
  // another part's flag, the change would not be taken over.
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
  // Relies on the order of the ids: the receiver and transmitter fields must stay consecutive,
  // with no other id between them.
  return paramId >= IIO_PARAM_RCVR_CHANNEL && paramId <= IIO_PARAM_XMTR_CENTER_FREQ;
}

}  // namespace

void CWInstrIIOXcvrMgr::SetStatusText(const std::string& text) { PostInstrStatusText(mainWindow_, text); }

void CWInstrIIOXcvrMgr::GetParam(CWGetSetData& request) {
  const int paramId = request.GetParamId();
  switch (paramId) {
    case IIO_PARAM_RCVR_ENABLED: request.SetValue(GetRcvrEnabled()); return;
    case IIO_PARAM_XMTR_ENABLED: request.SetValue(GetXmtrEnabled()); return;
    case IIO_PARAM_RCVR_MODE: request.SetValue(GetRcvrMode()); return;
    case IIO_PARAM_XMTR_MODE: request.SetValue(GetXmtrMode()); return;
    case IIO_PARAM_REFILLS: request.SetValue(GetRefillCount()); return;
    // The record and the texts below are copied on this thread, so the answer stays as it is when
    // the transceiver's own values change later.
    case IIO_PARAM_SETTINGS: request.SetValue(CJInstrIIOXcvrSettings(GetRequestedSettings())); return;
    case IIO_PARAM_INTERFACE_FILE_NAME: request.SetValue(std::string(GetInterfaceFileName())); return;
    case IIO_PARAM_BASEBAND_DIR: request.SetValue(std::string(GetBasebandDir())); return;
    case IIO_PARAM_CONNECTION_TEXT: request.SetValue(std::string(GetConnectionDescription())); return;
    case IIO_PARAM_AUTO_BACKOFF: request.SetValue(GetAutoBackoff()); return;
    case IIO_PARAM_BACKOFF_DB: request.SetValue(GetBackoffdB()); return;
    case IIO_PARAM_RAW_XMTR: request.SetValue(GetRawXmtr()); return;
    default: break;
  }
  // A copy, because the table hands out writable references. The acquisition and the transmit
  // waveform can only be set, so a get of either finds no case above or in the table and ends in
  // the error below.
  CJInstrIIOXcvrSettings requested = GetRequestedSettings();
  const bool known = VisitSettingsField(requested, paramId, [&](auto& field, bool&) { request.SetValue(field); });
  if (!known) throw CJError(kUnknownParameterMessage);
}

// A single-field set starts from settings already requested, not from a default record, because a
// marked part is taken over whole. Setting the receiver gain, for example, marks the receiver
// part, and its channel, sample count and centre frequency go along with the values they had.
void CWInstrIIOXcvrMgr::SetParam(CWGetSetData& request) {
  const int paramId = request.GetParamId();
  switch (paramId) {
    case IIO_PARAM_RCVR_ENABLED: SetRcvrEnabled(request.GetValue<bool>()); return;
    case IIO_PARAM_XMTR_ENABLED: SetXmtrEnabled(request.GetValue<bool>()); return;
    case IIO_PARAM_RCVR_MODE: SetRcvrMode(request.GetValue<int>()); return;
    case IIO_PARAM_XMTR_MODE: SetXmtrMode(request.GetValue<int>()); return;
    case IIO_PARAM_REFILLS: SetRefillCount(request.GetValue<int>()); return;
    case IIO_PARAM_SETTINGS: SetSettings(request.GetValue<CJInstrIIOXcvrSettings>()); return;
    // The shared pointer lives until the end of this statement, so the array behind the raw
    // pointer exists for the whole acquisition.
    case IIO_PARAM_ACQUIRE: GetRcvrData(request.GetValue<std::shared_ptr<CJCArrayTD>>().get()); return;
    case IIO_PARAM_XMTR_DATA: SetXmtrData(XmtrWaveform(request)); return;
    case IIO_PARAM_INTERFACE_FILE_NAME: SetInterfaceFileName(request.GetValue<std::string>()); return;
    case IIO_PARAM_BASEBAND_DIR: SetBasebandDir(request.GetValue<std::string>()); return;
    case IIO_PARAM_AUTO_BACKOFF: SetAutoBackoff(request.GetValue<bool>()); return;
    case IIO_PARAM_BACKOFF_DB: SetBackoffdB(request.GetValue<float>()); return;
    case IIO_PARAM_RAW_XMTR: SetRawXmtr(request.GetValue<bool>()); return;
    default: break;
  }
  // Only the field's part is marked, and of that part only the one field differs from what is
  // requested already.
  const std::optional<CJInstrIIOXcvrSettings> change = SingleFieldChange(
      IsIIORcvrOrXmtrField(paramId) ? GetRcvrXmtrSettings() : GetRequestedSettings(), request,
      [](CJInstrIIOXcvrSettings& s, int id, auto&& visit) { return VisitSettingsField(s, id, visit); });
  // Reached by ids that are not settings fields, such as the connection text, which can only be
  // read.
  if (!change) throw CJError(kUnknownParameterMessage);
  SetSettings(*change);
}

void CWInstrIIOXcvrMgr::SaveSettings(CJAppSettings& settings) {
  GetRequestedSettings().SaveSettings(settings);
}

void CWInstrIIOXcvrMgr::RecallSettings(CJAppSettings& settings) {
  // A centre frequency that no board tunes to keeps the one requested before; the rest of the file
  // is recalled all the same.
  CJInstrIIOXcvrSettings recalled;
  // Refusals are collected here instead of thrown, so that one bad frequency does not stop the
  // recall.
  const CJRecallRefusals refused = recalled.RecallSettingsKeepingRefused(settings, GetRequestedSettings());
  // The connection dialog's choice: a recalled file leaves the current connection as it is.
  if (GetRequestedSettings().connection.excludeOnRecall) recalled.connection.changed = false;
  // Must come after the flag is cleared above: a connection still marked would replace the current
  // one.
  SetSettings(recalled);
  // Comes last, so the sender learns of a refused value when the rest has already been handed
  // over. Thrown before SetSettings, it would lose the whole recall.
  refused.ThrowIfAny();
}
