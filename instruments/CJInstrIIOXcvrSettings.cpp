#include "instruments/CJInstrIIOXcvrSettings.h"

#include <cmath>

namespace {

constexpr double kFreqToleranceHz = 1.0;
constexpr float kGainAdjTolerancedB = 0.01f;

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

bool CJInstrIIOXcvrSettings::IsConnectionEqual(const CJInstrIIOXcvrSettings& other) const {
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
