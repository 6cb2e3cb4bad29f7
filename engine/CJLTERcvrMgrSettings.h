#pragma once

#include <type_traits>

#include "core/SettingsRecord.h"
#include "demod/ofdm/NumerologyCodes.h"

// The LTE receiver settings, exchanged whole with its dialog and remote control (ENGINE_PARAM_LTE)
// and kept under "LTERcvr:" keys. The receiver works from this record itself.
class CJLTERcvrMgrSettings : public CJSettingsRecord<CJLTERcvrMgrSettings> {
 public:
  bool valid = false;
  int signal = LTE_SIGNAL_PUSCH;     // LTESignalType; the receiver measures PUSCH only
  int bandwidth = LTE_BW_3MHZ;       // LTEBandwidthType
  int cyclicPrefixType = CP_NORMAL;  // CyclicPrefixType
  int modulationType = LTE_MOD_QPSK; // LTEModulationType
  bool eqOn = false;                 // saved, never recalled
  int eqType = LTE_EQ_REF_SEQ_ONLY;  // LTEEqualizationType

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "LTERcvr:";
  static constexpr char kSettingsClass[] = "CJLTERcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);
  // Held, not saved: whether the record is to be applied.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Valid", r.valid, ValidFlag{});
  }

  friend bool operator==(const CJLTERcvrMgrSettings&, const CJLTERcvrMgrSettings&) = default;

 private:
  friend class CJSettingsRecord<CJLTERcvrMgrSettings>;
  // A recalled record is applied.
  void FinishRecall() { valid = true; }
};

// The equaliser switch is written for the dialog's benefit but a recall leaves it as it is.
template <typename Self, typename Visit>
void CJLTERcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("LTERcvr:Signal", r.signal);
  visit("LTERcvr:Bandwidth", r.bandwidth);
  visit("LTERcvr:Cyclic prefix type", r.cyclicPrefixType);
  visit("LTERcvr:Modulation type", r.modulationType);
  if constexpr (std::is_const_v<Self>) visit("LTERcvr:Eq on", r.eqOn);
  visit("LTERcvr:Eq type", r.eqType);
}

extern template class CJSettingsRecord<CJLTERcvrMgrSettings>;
