#pragma once

class CJAppSettings;

// The PSK/QAM receiver settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_PSK) and kept under "PSKRcvr:" keys. The defaults leave the receiver refusing to
// run until a symbol rate and type are supplied.
class CJPSKRcvrMgrSettings {
 public:
  bool offsetCarrierOn = false;
  double offsetSpanHz = 0.0;
  double offsetFreqShiftHz = 0.0;
  int symbolType = 0;               // SymbolType
  double symbolRateSps = 0.0;
  bool useExactSymbolRate = false;
  int receiveFilterType = 0;        // CJRecvFilter::kFilter...
  float receiveFilterParameter = 0.0F;  // roll-off; a new receiver starts from kManagerRollOff
  bool iqOffsetCorrectionOn = false;
  bool iqImbalanceCorrectionOn = false;
  bool adaptiveEqOn = false;
  bool findFrameOn = false;

  // The roll-off of a receiver that has not been given settings yet; a recalled record without the
  // key keeps 0.
  static constexpr float kManagerRollOff = 0.5F;

  // The 12 "PSKRcvr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found replaces its field. A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJPSKRcvrMgrSettings&, const CJPSKRcvrMgrSettings&) = default;
};
