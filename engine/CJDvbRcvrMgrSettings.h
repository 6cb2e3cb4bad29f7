#pragma once

#include "core/SettingsRecord.h"
#include "demod/singlecarrier/DvbApskRings.h"

// The DVB receiver settings, exchanged whole with its dialog and remote control (ENGINE_PARAM_DVB)
// and kept under "DVBRcvr:" keys. The defaults leave the receiver refusing to run until a symbol
// rate is supplied.
class CJDvbRcvrMgrSettings : public CJSettingsRecord<CJDvbRcvrMgrSettings> {
 public:
  // The APSK ring ratios a new receiver and a record start from.
  static constexpr DvbRingRatios kDefaultGammas = {1.791F, 2.405F, 2.98F, 3.569F, 4.235F, 5.078F, 6.536F};

  int standard = 1;                 // DvbStandard: 1 DVB-S, 2 DVB-RCS2, 3 DVB-S2X
  int symbolType = 0;               // SymbolType; DVB-RCS2 takes it from the waveform id
  DvbRingRatios gammas = kDefaultGammas;
  double symbolRateSps = 0.0;
  bool useExactSymbolRate = false;
  int receiveFilterType = 0;        // CJRecvFilter::kFilter...
  int receiveFilterParameter = 2;   // roll-off code 1 .. 6 (CJDvb::RollOffOfCode)
  int frameLength = 1;              // DvbFrameLength
  int waveformId = 1;               // DVB-RCS2 reference waveform: 1, 8 or 11
  bool zifCorrectionOn = false;     // IQ offset and imbalance correction together
  bool adaptiveEqOn = false;
  bool avgEvmOn = false;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "DVBRcvr:";
  static constexpr char kSettingsClass[] = "CJDvbRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJDvbRcvrMgrSettings&, const CJDvbRcvrMgrSettings&) = default;
};

extern template class CJSettingsRecord<CJDvbRcvrMgrSettings>;
