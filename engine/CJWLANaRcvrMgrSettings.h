#pragma once

#include "core/SettingsRecord.h"

// The 802.11a receiver settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_WLAN) and kept under "WLANaRcvr:" keys. The receiver copies a record in only when
// it is valid.
class CJWLANaRcvrMgrSettings : public CJSettingsRecord<CJWLANaRcvrMgrSettings> {
 public:
  // Where the bits that the bit-error counter compares come from.
  static constexpr int kBERUserBits = 0;     // decoded DATA-field bits
  static constexpr int kBERChannelBits = 1;  // demapped bits before decoding

  bool valid = false;
  bool autoDetectSignal = true;  // rate and length from the SIGNAL field
  int bitRate = 0;               // WLANaBitRate, used with auto-detect off
  int numSymbolsPerFrame = 0;    // used with auto-detect off
  bool eqOn = false;
  int eqType = 0;
  bool berOn = false;
  int berBitLocation = kBERChannelBits;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists, which
  // the receiver's copy-in compares exactly.
  static constexpr char kSettingsSection[] = "WLANaRcvr:";
  static constexpr char kSettingsClass[] = "CJWLANaRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);
  // Held, not saved: whether the record is to be applied.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Valid", r.valid, ValidFlag{});
  }

  friend bool operator==(const CJWLANaRcvrMgrSettings&, const CJWLANaRcvrMgrSettings&) = default;

 private:
  friend class CJSettingsRecord<CJWLANaRcvrMgrSettings>;
  // A recalled record is applied.
  void FinishRecall() { valid = true; }
};

template <typename Self, typename Visit>
void CJWLANaRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("WLANaRcvr:Auto detect SIGNAL", r.autoDetectSignal);
  visit("WLANaRcvr:Bit rate", r.bitRate);
  visit("WLANaRcvr:Num symbols per frame", r.numSymbolsPerFrame);
  visit("WLANaRcvr:Eq on", r.eqOn);
  visit("WLANaRcvr:Eq type", r.eqType);
  visit("WLANaRcvr:BER on", r.berOn);
  visit("WLANaRcvr:BER bit location", r.berBitLocation);
}

extern template class CJSettingsRecord<CJWLANaRcvrMgrSettings>;
