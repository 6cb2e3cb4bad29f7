#pragma once

#include "dsp/CJSymbol.h"

class CJAppSettings;

// The FSK receiver's settings, exchanged with its dialog and remote control (ENGINE_PARAM_FSK) and
// kept under "FSKRcvr:" keys. A record is applied only when valid.
class CJFSKRcvrMgrSettings {
 public:
  bool valid = false;
  int symbolType = SYMBOL_FSK2;  // SymbolType: 2-, 4- or 8-level FSK
  double symbolRateSps = 1e6;

  // The two "FSKRcvr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found replaces its field, then the record is valid. A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJFSKRcvrMgrSettings&, const CJFSKRcvrMgrSettings&) = default;
};
