/*
 * Compares, checks, merges and saves the settings record of the transceiver. Comparison works part
 * by part and ignores the change flags, so a caller can tell which parts of a requested record
 * differ from the applied one. Merging and the range checks do the opposite and look only at parts
 * whose flag is set. Saving and recalling share one list of keys and fields, and a recall puts
 * each candidate through the range checks.
 */
#include "instruments/CJInstrIIOXcvrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"
#include "instruments/CJInstrADI.h"

#include <cmath>

namespace {

constexpr double kFreqToleranceHz = 1.0;
constexpr float kGainAdjTolerancedB = 0.01f;

// The limit is inclusive: 100000000 and 100000001 Hz are equal, 100000001.5 Hz is not. A NaN
// equals nothing, itself included.
bool FreqEqual(double aHz, double bHz) { return std::fabs(aHz - bHz) <= kFreqToleranceHz; }

}  // namespace

void CJInstrIIOXcvrSettings::SetAllChanged(bool changed) {
  model.changed = changed;
  xmtr.changed = changed;
  rcvr.changed = changed;
  rate.changed = changed;
  connection.changed = changed;
}

void CJInstrIIOXcvrSettings::ApplyChanged(const CJInstrIIOXcvrSettings& source) {
  ApplyChangedPart(model, source.model);
  ApplyChangedPart(xmtr, source.xmtr);
  ApplyChangedPart(rcvr, source.rcvr);
  ApplyChangedPart(rate, source.rate);
  ApplyChangedPart(connection, source.connection);
}

void CJInstrIIOXcvrSettings::CheckCentreFrequencies() const {
  // NaN fails both comparisons and infinity the upper one, so neither needs a test of its own; 0,
  // the default, passes.
  const auto tunable = [](double hz) { return hz >= 0.0 && hz <= kMaxCentreFreqHz; };
  if ((rcvr.changed && !tunable(rcvr.centerFreqHz)) || (xmtr.changed && !tunable(xmtr.centerFreqHz))) {
    throw CJError(kInvalidCentreFrequencyMessage, "CJInstrIIOXcvrSettings::CheckCentreFrequencies");
  }
}

void CJInstrIIOXcvrSettings::CheckSampleCount() const {
  // The refusal text spells out 8388608, so a change of the largest receive limit must be made
  // there too.
  if (rcvr.changed && (rcvr.numSamples < 1 || rcvr.numSamples > CJInstrADI::GetLargestRcvrSamples())) {
    throw CJError(kInvalidSampleCountMessage, "CJInstrIIOXcvrSettings::CheckSampleCount");
  }
}

void CJInstrIIOXcvrSettings::CheckUsable() const {
  CheckCentreFrequencies();
  CheckSampleCount();
}

bool CJInstrIIOXcvrSettings::IsConnectionEqual(const CJInstrIIOXcvrSettings& other) const {
  // Only the text that belongs to the type counts: two USB records with different leftover IP
  // addresses are equal.
  if (connection.type != other.connection.type) return false;
  switch (connection.type) {
    case CONNECT_IIO_LAN: return connection.ipAddress == other.connection.ipAddress;
    case CONNECT_IIO_USB_URI: return connection.usbName == other.connection.usbName;
    default: return true;
  }
}

bool CJInstrIIOXcvrSettings::IsRcvrEqual(const CJInstrIIOXcvrSettings& other) const {
  const RcvrPart& a = rcvr;
  const RcvrPart& b = other.rcvr;
  // The board chooses the gain itself unless both records set it by hand.
  const bool bothManual = a.gainControlMode == GAIN_CONTROL_MANUAL && b.gainControlMode == GAIN_CONTROL_MANUAL;
  // Automatic records with gains 30 and 40 are equal; manual ones are not.
  return a.gainControlMode == b.gainControlMode && a.channel == b.channel && a.numSamples == b.numSamples &&
         (!bothManual || a.gaindB == b.gaindB) && std::fabs(a.gainAdjdB - b.gainAdjdB) <= kGainAdjTolerancedB &&
         FreqEqual(a.centerFreqHz, b.centerFreqHz) && a.port == b.port;
}

bool CJInstrIIOXcvrSettings::IsRateEqual(const CJInstrIIOXcvrSettings& other) const {
  return rate.code == other.rate.code;
}

bool CJInstrIIOXcvrSettings::IsXmtrEqual(const CJInstrIIOXcvrSettings& other) const {
  return xmtr.channel == other.xmtr.channel && xmtr.attenuationdB == other.xmtr.attenuationdB &&
         FreqEqual(xmtr.centerFreqHz, other.xmtr.centerFreqHz);
}

namespace {

int FilterGainControlMode(int mode) {
  // Codes outside the enum, such as 0 or 3, become manual.
  return mode == GAIN_CONTROL_AUTOMATIC ? GAIN_CONTROL_AUTOMATIC : GAIN_CONTROL_MANUAL;
}

}  // namespace

// Every saved value with its key and recall filters, in the order of the file.
template <typename Self, typename Visit>
void CJInstrIIOXcvrSettings::VisitValues(Self& r, Visit&& visit) {
  // A field left out here is neither saved nor recalled, and a renamed key no longer matches files
  // already written.
  visit("Instr:Xcvr:Model", r.model.code);
  visit("Instr:Xcvr:Xmtr channel", r.xmtr.channel);
  visit("Instr:Xcvr:Xmtr center freq", r.xmtr.centerFreqHz);
  visit("Instr:Xcvr:Xmtr attenuation dB", r.xmtr.attenuationdB);
  visit("Instr:Xcvr:Rcvr num samples", r.rcvr.numSamples);
  visit("Instr:Xcvr:Rcvr channel", r.rcvr.channel);
  visit("Instr:Xcvr:Rcvr center freq", r.rcvr.centerFreqHz);
  visit("Instr:Xcvr:Rcvr gain control mode", r.rcvr.gainControlMode, FilterGainControlMode);
  visit("Instr:Xcvr:Rcvr gain dB", r.rcvr.gaindB);
  visit("Instr:Xcvr:Rcvr gain adj dB", r.rcvr.gainAdjdB);
  visit("Instr:Xcvr:Rcvr port", r.rcvr.port);
  visit("Instr:Xcvr:Xcvr rate", r.rate.code, FilterRecalledRateCode);
  visit("Instr:Xcvr:Connection type", r.connection.type);
  visit("Instr:Xcvr:IP address", r.connection.ipAddress);
  visit("Instr:Xcvr:USB name", r.connection.usbName);
}

CJRecallRefusals CJInstrIIOXcvrSettings::RecallSettingsKeepingRefused(CJAppSettings& store,
                                                                     const CJInstrIIOXcvrSettings& inForce) {
  // CheckUsable skips unflagged parts, so a candidate's values are tested only if its change flags
  // are set by then.
  return RecallCheckedSettings(
      store, inForce,
      [](const CJInstrIIOXcvrSettings& candidate, const CJInstrIIOXcvrSettings&) { candidate.CheckUsable(); });
}

// The body of VisitValues is visible only here, so the base class members that use it are
// instantiated here, matching the extern declaration in the header.
template class CJSettingsRecord<CJInstrIIOXcvrSettings>;
