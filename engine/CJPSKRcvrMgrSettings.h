#pragma once

#include "core/SettingsRecord.h"

// The PSK/QAM receiver settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_PSK) and kept under "PSKRcvr:" keys. The defaults leave the receiver refusing to
// run until a symbol rate and type are supplied.
class CJPSKRcvrMgrSettings : public CJSettingsRecord<CJPSKRcvrMgrSettings> {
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

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "PSKRcvr:";
  static constexpr char kSettingsClass[] = "CJPSKRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJPSKRcvrMgrSettings&, const CJPSKRcvrMgrSettings&) = default;
};

extern template class CJSettingsRecord<CJPSKRcvrMgrSettings>;
