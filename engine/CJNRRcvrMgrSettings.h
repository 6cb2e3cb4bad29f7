#pragma once

#include "core/SettingsRecord.h"
#include "demod/ofdm/NumerologyCodes.h"

// The 5G NR receiver settings, exchanged whole with its dialog and remote control (ENGINE_PARAM_NR)
// and kept under "NRRcvr:" keys. The receiver works from this record itself.
class CJNRRcvrMgrSettings : public CJSettingsRecord<CJNRRcvrMgrSettings> {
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

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "NRRcvr:";
  static constexpr char kSettingsClass[] = "CJNRRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJNRRcvrMgrSettings&, const CJNRRcvrMgrSettings&) = default;

 private:
  friend class CJSettingsRecord<CJNRRcvrMgrSettings>;
  // A recalled record is applied.
  void FinishRecall() { valid = true; }
};

extern template class CJSettingsRecord<CJNRRcvrMgrSettings>;
