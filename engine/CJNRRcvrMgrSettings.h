#pragma once

#include <type_traits>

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
  // Held, not saved: whether the record is to be applied.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Valid", r.valid, ValidFlag{});
  }

  friend bool operator==(const CJNRRcvrMgrSettings&, const CJNRRcvrMgrSettings&) = default;

 private:
  friend class CJSettingsRecord<CJNRRcvrMgrSettings>;
  // A recalled record is applied.
  void FinishRecall() { valid = true; }
};

// The equaliser switch is written for the dialog's benefit but a recall leaves it as it is.
template <typename Self, typename Visit>
void CJNRRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("NRRcvr:Signal", r.signal);
  visit("NRRcvr:Subcarrier spacing type", r.subcarrierSpacingType);
  visit("NRRcvr:Cyclic prefix type", r.cyclicPrefixType);
  visit("NRRcvr:Modulation type", r.modulationType);
  visit("NRRcvr:Precoder on", r.precoderOn);
  visit("NRRcvr:Num resource blocks", r.numResourceBlocks);
  visit("NRRcvr:Auto point A", r.autoPointA);
  visit("NRRcvr:Point A", r.pointAHz);
  if constexpr (std::is_const_v<Self>) visit("NRRcvr:Eq on", r.eqOn);
  visit("NRRcvr:Eq type", r.eqType);
}

extern template class CJSettingsRecord<CJNRRcvrMgrSettings>;
