/*
 * Holds the part-wise operations of the ACE settings record and the list of values it saves. A
 * recall fills the record through VisitValues and then marks all parts, so that ApplyChanged takes
 * over each of them.
 */
#include "instruments/CWInstrACEXcvrSettings.h"

#include "core/CJError.h"
#include "core/SettingsRecord.h"

void CWInstrACEXcvrSettings::SetAllChanged(bool changed) {
  model.changed = changed;
  xmtr.changed = changed;
  rcvr.changed = changed;
  rate.changed = changed;
  connection.changed = changed;
  directories.changed = changed;
}

// Works by whole parts: if source marks only rcvr, with gainAdjdB 3, this record also takes
// source's channel, file delay and onlyReadBin, while the other five parts stay as they are.
void CWInstrACEXcvrSettings::ApplyChanged(const CWInstrACEXcvrSettings& source) {
  ApplyChangedPart(model, source.model);
  ApplyChangedPart(xmtr, source.xmtr);
  ApplyChangedPart(rcvr, source.rcvr);
  ApplyChangedPart(rate, source.rate);
  ApplyChangedPart(connection, source.connection);
  ApplyChangedPart(directories, source.directories);
}

// Every saved value with its key and recall filters, in the order of the file.
template <typename Self, typename Visit>
void CWInstrACEXcvrSettings::VisitValues(Self& r, Visit&& visit) {
  // The keys tie the values to files already saved: a renamed key no longer finds its old value.
  visit("InstrACE:Xcvr:Model", r.model.code);
  visit("InstrACE:Xcvr:Xmtr channel", r.xmtr.channel);
  visit("InstrACE:Xcvr:Rcvr is obs", r.rcvr.isObservation);
  visit("InstrACE:Xcvr:Rcvr rescale", r.rcvr.rescale);
  visit("InstrACE:Xcvr:Rcvr channel", r.rcvr.channel);
  visit("InstrACE:Xcvr:Rcvr file delay", r.rcvr.fileDelaySec);
  visit("InstrACE:Xcvr:Rcvr gain adj dB", r.rcvr.gainAdjdB);
  visit("InstrACE:Xcvr:Xcvr rate", r.rate.code, FilterRecalledRateCode);
  visit("InstrACE:Xcvr:Connection type", r.connection.type);
  visit("InstrACE:Xcvr:IP address", r.connection.ipAddress);
  visit("InstrACE:Xcvr:Host name", r.connection.hostName);
  visit("InstrACE:Xcvr:Pelta directory", r.directories.peltaDirectory);
  visit("InstrACE:Xcvr:ACE directory", r.directories.aceDirectory);
}

// Stands in this file because the body of VisitValues is defined only here.
template class CJSettingsRecord<CWInstrACEXcvrSettings>;
