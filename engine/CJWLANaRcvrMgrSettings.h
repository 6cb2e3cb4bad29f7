#pragma once

class CJAppSettings;

// The 802.11a receiver settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_WLAN) and kept under "WLANaRcvr:" keys. The receiver copies a record in only when
// it is valid.
class CJWLANaRcvrMgrSettings {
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

  // The 7 "WLANaRcvr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found replaces its field; the record is valid afterwards. A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJWLANaRcvrMgrSettings&, const CJWLANaRcvrMgrSettings&) = default;
};
