#include "instruments/CWInstrACEXcvrSettings.h"

void CWInstrACEXcvrSettings::SetAllChanged(bool changed) {
  model.changed = changed;
  xmtr.changed = changed;
  rcvr.changed = changed;
  rate.changed = changed;
  connection.changed = changed;
  directories.changed = changed;
}

void CWInstrACEXcvrSettings::ApplyChanged(const CWInstrACEXcvrSettings& source) {
  ApplyChangedPart(model, source.model);
  ApplyChangedPart(xmtr, source.xmtr);
  ApplyChangedPart(rcvr, source.rcvr);
  ApplyChangedPart(rate, source.rate);
  ApplyChangedPart(connection, source.connection);
  ApplyChangedPart(directories, source.directories);
}
