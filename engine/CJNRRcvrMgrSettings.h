#pragma once

#include "demod/ofdm/NumerologyCodes.h"

class CJAppSettings;

// The 5G NR receiver settings, exchanged whole with its dialog and remote control (ENGINE_PARAM_NR)
// and kept under "NRRcvr:" keys. The receiver works from this record itself.
class CJNRRcvrMgrSettings {
 public:
  bool valid = false;
  int signal = NR_SIGNAL_PUSCH;            // NRSignalType; both are received as PUSCH
  int subcarrierSpacingType = NR_SCS_15KHZ;  // NRSubcarrierSpacingType
  int cyclicPrefixType = CP_NORMAL;        // CyclicPrefixType
  int modulationType = NR_MOD_QPSK;        // NRModulationType
  bool precoderOn = false;                 // transform precoding (DFT-s-OFDM)
  int numResourceBlocks = 0;               // clamped by the numerology record
  bool autoPointA = true;
  double pointAHz = 0.0;
  bool eqOn = false;                       // saved, never recalled
  int eqType = NR_EQ_SMOOTHED;             // NREqualizationType

  // The 10 "NRRcvr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found but "Eq on" replaces its field; the record is valid afterwards. A null store
  // does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJNRRcvrMgrSettings&, const CJNRRcvrMgrSettings&) = default;
};
