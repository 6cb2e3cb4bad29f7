#pragma once

#include "core/SettingsRecord.h"

// The DOCSIS receiver settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_DOCSIS) and kept under "DOCSISRcvr:" keys. The modulation fixes the symbol rate and
// the receive filter.
class CJDocsisRcvrMgrSettings : public CJSettingsRecord<CJDocsisRcvrMgrSettings> {
 public:
  static constexpr int kSignalUpstream = 1;
  static constexpr int kSignalDownstream = 2;

  int version = 1;                      // stored and exchanged; the receiver does not use it
  int signal = kSignalDownstream;
  int symbolType = 13;                  // SymbolType: 13 64-QAM, 14 256-QAM
  bool iqOffsetCorrectionOn = false;
  bool iqImbalanceCorrectionOn = false;

  // The symbol type of a receiver that has not been given settings yet (256-QAM); a record starts
  // from 64-QAM.
  static constexpr int kManagerSymbolType = 14;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists, which
  // the receiver's copy-in compares exactly.
  static constexpr char kSettingsSection[] = "DOCSISRcvr:";
  static constexpr char kSettingsClass[] = "CJDocsisRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);

  friend bool operator==(const CJDocsisRcvrMgrSettings&, const CJDocsisRcvrMgrSettings&) = default;
};

template <typename Self, typename Visit>
void CJDocsisRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("DOCSISRcvr:Version", r.version);
  visit("DOCSISRcvr:Signal", r.signal);
  visit("DOCSISRcvr:Symbol type", r.symbolType);
  visit("DOCSISRcvr:IQ offset corxn on", r.iqOffsetCorrectionOn);
  visit("DOCSISRcvr:IQ imbalance corxn on", r.iqImbalanceCorrectionOn);
}

extern template class CJSettingsRecord<CJDocsisRcvrMgrSettings>;
