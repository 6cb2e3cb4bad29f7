/*
 * Serves get and set requests, told apart by parameter id, on top of the transceiver, and moves
 * its settings to and from the application settings. Flags, the whole settings record, acquisition
 * and transmitter data have their own cases in GetParam and SetParam. Single settings fields go
 * through VisitSettingsField, the one mapping from id to field that both directions share. Changes
 * to settings, whether of one field, a whole record or a recalled one, end in SetSettings.
 */
#include "instruments/CWInstrACEXcvrMgr.h"

#include <memory>
#include <optional>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/CWThreadQueue.h"
#include "core/InstrParamIds.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "instruments/InstrMgrRequests.h"
#include "instruments/InstrStatusText.h"

namespace {

// Calls visit(field, partChanged) with the settings field of a single-field id and the change flag of
// its part; false for other ids.
template <class Visit>
bool VisitSettingsField(CWInstrACEXcvrSettings& s, int paramId, Visit&& visit) {
  // An id added here becomes readable and writable at once. The visitor must accept fields of
  // different types, since the address is a string and the codes are not.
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

void CWInstrACEXcvrMgr::SetStatusText(const std::string& text) { PostInstrStatusText(mainWindow_, text); }

void CWInstrACEXcvrMgr::GetParam(CWGetSetData& request) {
  const int paramId = request.GetParamId();
  switch (paramId) {
    case IIO_PARAM_RCVR_ENABLED: request.SetValue(GetRcvrEnabled()); return;
    case IIO_PARAM_XMTR_ENABLED: request.SetValue(GetXmtrEnabled()); return;
    // Copied explicitly, because GetSettings returns a reference to live settings whose change
    // flags later calls rewrite.
    case IIO_PARAM_SETTINGS: request.SetValue(CWInstrACEXcvrSettings(GetSettings())); return;
    case IIO_PARAM_CONNECTION_TEXT: request.SetValue(std::string(GetConnectionDescription())); return;
    default: break;
  }
  // A local copy, since VisitSettingsField hands out modifiable references; the change flag is
  // ignored when reading.
  CWInstrACEXcvrSettings settings = GetSettings();
  const bool known = VisitSettingsField(settings, paramId, [&](auto& field, bool&) { request.SetValue(field); });
  if (!known) throw CJError(kUnknownParameterMessage);
}

void CWInstrACEXcvrMgr::SetParam(CWGetSetData& request) {
  const int paramId = request.GetParamId();
  switch (paramId) {
    case IIO_PARAM_RCVR_ENABLED: SetRcvrEnabled(request.GetValue<bool>()); return;
    case IIO_PARAM_XMTR_ENABLED: SetXmtrEnabled(request.GetValue<bool>()); return;
    case IIO_PARAM_SETTINGS: SetSettings(request.GetValue<CWInstrACEXcvrSettings>()); return;
    // The request's shared pointer keeps the block alive during the acquisition. An empty one
    // arrives as null, which GetRcvrData refuses before it starts a capture.
    case IIO_PARAM_ACQUIRE: GetRcvrData(request.GetValue<std::shared_ptr<CJCArrayTD>>().get()); return;
    case IIO_PARAM_XMTR_DATA: SetXmtrData(XmtrWaveform(request)); return;
    default: break;
  }
  const std::optional<CWInstrACEXcvrSettings> change = SingleFieldChange(
      IsACERcvrOrXmtrField(paramId) ? GetRcvrXmtrSettings() : GetSettings(), request,
      [](CWInstrACEXcvrSettings& s, int id, auto&& visit) { return VisitSettingsField(s, id, visit); });
  // Without a change there is no record to apply, so the error is raised before SetSettings is
  // reached.
  if (!change) throw CJError(kUnknownParameterMessage);
  SetSettings(*change);
}

void CWInstrACEXcvrMgr::SaveSettings(CJAppSettings& settings) {
  // GetSettings marks every part as changed, so the record is saved with all its flags set.
  GetSettings().SaveSettings(settings);
}

void CWInstrACEXcvrMgr::RecallSettings(CJAppSettings& settings) {
  // Recalled into a separate record, so the transceiver keeps its current settings if the recall
  // throws.
  CWInstrACEXcvrSettings recalled;
  recalled.RecallSettings(settings);
  SetSettings(recalled);
}
