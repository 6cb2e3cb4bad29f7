#pragma once

#include <cstddef>
#include <string>

#include "core/SettingsRecord.h"
#include "demod/singlecarrier/DvbApskRings.h"
#include "engine/CopyInSetting.h"
#include "engine/RemoteField.h"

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

  // Refuses a symbol rate that differs from current's and that the receiver cannot measure with
  // (SingleCarrierSettingChecks.h); an unchanged one passes, as for PSK/QAM. The roll-off, frame and
  // waveform codes are checked against the standard when a run sets up.
  void CheckChangesFrom(const CJDvbRcvrMgrSettings& current) const;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists, each
  // with the tolerance of the receiver's copy-in and, where remote control reaches it, its command.
  static constexpr char kSettingsSection[] = "DVBRcvr:";
  static constexpr char kSettingsClass[] = "CJDvbRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJDvbRcvrMgrSettings&, const CJDvbRcvrMgrSettings&) = default;
};

template <typename Self, typename Visit>
void CJDvbRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("DVBRcvr:Standard", r.standard,
        RemoteField{"SUBSTD", RemoteFormat::DvbStandard, "<standard>", "`DVB-S` (also `DVB-S2`) or `DVB-RCS2`",
                    "`DVB-S`, `DVB-RCS2` or `unknown`"});
  visit("DVBRcvr:Symbol type", r.symbolType,
        RemoteField{"SYMBOLTYPE", RemoteFormat::SymbolType, "<type>", "as for PSK/QAM", "as for PSK/QAM"});
  for (std::size_t i = 0; i < r.gammas.size(); ++i) {
    visit("DVBRcvr:Gamma " + std::to_string(i + 1), r.gammas[i], CopyTolerance::Float);
  }
  visit("DVBRcvr:Symbol rate", r.symbolRateSps, CopyTolerance::Hz,
        RemoteField{"SYMBOLRATE", RemoteFormat::Number, "<rate>", "as for PSK/QAM", "symbol rate, three decimals",
                    3});
  visit("DVBRcvr:Use exact symbol rate", r.useExactSymbolRate,
        RemoteField{"USEEXACTSYMRATE", RemoteFormat::OnOff, "<ON or OFF>", "use the symbol rate exactly as given",
                    "`ON` or `OFF`"});
  visit("DVBRcvr:Receive filter type", r.receiveFilterType,
        RemoteField{"FILTERTYPE", RemoteFormat::FilterType, "<type>", "as for PSK/QAM", "as for PSK/QAM"});
  visit("DVBRcvr:Receive filter parameter", r.receiveFilterParameter,
        RemoteField{"FILTERPARAM", RemoteFormat::DvbRollOff, "<roll-off>",
                    "0.20, 0.25 or 0.35 (within 0.01); any other value is an error",
                    "`0.20`, `0.25`, `0.35` or `unknown`"});
  visit("DVBRcvr:Frame length", r.frameLength);
  visit("DVBRcvr:Waveform id", r.waveformId,
        RemoteField{"WAVEFORMID", RemoteFormat::Integer, "<id>", "integer, ignored when unreadable",
                    "the DVB-RCS2 waveform id"});
  visit("DVBRcvr:Zif corxn on", r.zifCorrectionOn,
        RemoteField{"IQCORXN", RemoteFormat::OnOff, "<ON or OFF>", "",
                    "`ON` or `OFF` (IQ offset and imbalance correction)"});
  visit("DVBRcvr:Adaptive eq on", r.adaptiveEqOn);
  // The receiver copies it in ahead of the rest: switching averaging on starts a fresh average, not a new run.
  visit("DVBRcvr:Avg EVM on", r.avgEvmOn);
}

extern template class CJSettingsRecord<CJDvbRcvrMgrSettings>;
