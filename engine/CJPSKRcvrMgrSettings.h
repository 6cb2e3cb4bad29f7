#pragma once

#include "core/SettingsRecord.h"
#include "engine/CopyInSetting.h"
#include "engine/RemoteField.h"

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

  // Refuses a symbol rate, or a roll-off set for a receive filter that uses it, that differs from
  // current's and that the receiver cannot measure with (SingleCarrierSettingChecks.h). A value left
  // as it was passes, so the unset rate of a new receiver can still be saved and recalled.
  void CheckChangesFrom(const CJPSKRcvrMgrSettings& current) const;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists, each
  // with the tolerance of the receiver's copy-in and, where remote control reaches it, its command.
  static constexpr char kSettingsSection[] = "PSKRcvr:";
  static constexpr char kSettingsClass[] = "CJPSKRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJPSKRcvrMgrSettings&, const CJPSKRcvrMgrSettings&) = default;
};

template <typename Self, typename Visit>
void CJPSKRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  // One remote switch serves both IQ corrections.
  static constexpr RemoteField kIqCorrection{"IQCORXN", RemoteFormat::OnOff, "<ON or OFF>", "switches both corrections",
                                             "`ON` when IQ offset or IQ imbalance correction is on, else `OFF`"};
  visit("PSKRcvr:Offset carrier on", r.offsetCarrierOn);
  visit("PSKRcvr:Offset span", r.offsetSpanHz, CopyTolerance::Hz);
  visit("PSKRcvr:Offset freq shift", r.offsetFreqShiftHz, CopyTolerance::Hz);
  visit("PSKRcvr:Symbol type", r.symbolType,
        RemoteField{"SYMBOLTYPE", RemoteFormat::SymbolType, "<type>",
                    "a symbol type name: `BPSK`, `QPSK`, `OQPSK`, `DQPSK`, `8-PSK`, `D8-PSK`, `16-APSK`, `32-APSK`, "
                    "`64-APSK`, `256-APSK`, `16-QAM`, `64-QAM`, `256-QAM`, `FSK-2` ... `FSK-64`; a word that contains "
                    "none is an error",
                    "the symbol type, for example `16-QAM`; `None` when none is set"});
  visit("PSKRcvr:Symbol rate", r.symbolRateSps, CopyTolerance::Hz,
        RemoteField{"SYMBOLRATE", RemoteFormat::Number, "<rate>",
                    "number above 20 and at most 4.5e15; error when unreadable, refused otherwise (see \"Values "
                    "that are refused\")",
                    "symbol rate in symbols/s, three decimals", 3});
  visit("PSKRcvr:Use exact symbol rate", r.useExactSymbolRate);
  visit("PSKRcvr:Receive filter type", r.receiveFilterType,
        RemoteField{"FILTERTYPE", RemoteFormat::FilterType, "<type>",
                    "`RC` (raised cosine), `RRC` (root raised cosine) or `NONE`", "`NONE`, `RC`, `RRC` or `unknown`"});
  visit("PSKRcvr:Receive filter parameter", r.receiveFilterParameter, CopyTolerance::Float,
        RemoteField{"FILTERPARAM", RemoteFormat::Number, "<roll-off>",
                    "number, error when unreadable; with filter type `RC` or `RRC` it must lie above 0 and at most 1",
                    "the filter roll-off, six decimals", 6});
  visit("PSKRcvr:IQ offset corxn on", r.iqOffsetCorrectionOn, kIqCorrection);
  visit("PSKRcvr:IQ imbalance corxn on", r.iqImbalanceCorrectionOn, kIqCorrection);
  visit("PSKRcvr:Adaptive eq on", r.adaptiveEqOn);
  visit("PSKRcvr:Find frame on", r.findFrameOn);
}

extern template class CJSettingsRecord<CJPSKRcvrMgrSettings>;
