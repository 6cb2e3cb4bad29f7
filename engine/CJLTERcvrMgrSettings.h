#pragma once

#include "demod/ofdm/NumerologyCodes.h"

class CJAppSettings;

// The LTE receiver settings, exchanged whole with its dialog and remote control (ENGINE_PARAM_LTE)
// and kept under "LTERcvr:" keys. The receiver works from this record itself.
class CJLTERcvrMgrSettings {
 public:
  bool valid = false;
  int signal = LTE_SIGNAL_PUSCH;     // LTESignalType; the receiver measures PUSCH only
  int bandwidth = LTE_BW_3MHZ;       // LTEBandwidthType
  int cyclicPrefixType = CP_NORMAL;  // CyclicPrefixType
  int modulationType = LTE_MOD_QPSK; // LTEModulationType
  bool eqOn = false;                 // saved, never recalled
  int eqType = LTE_EQ_REF_SEQ_ONLY;  // LTEEqualizationType

  // The 6 "LTERcvr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found but "Eq on" replaces its field; the record is valid afterwards. A null store
  // does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJLTERcvrMgrSettings&, const CJLTERcvrMgrSettings&) = default;
};
