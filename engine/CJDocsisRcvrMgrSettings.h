#pragma once

class CJAppSettings;

// The DOCSIS receiver settings, exchanged whole with its dialog and remote control
// (ENGINE_PARAM_DOCSIS) and kept under "DOCSISRcvr:" keys. The modulation fixes the symbol rate and
// the receive filter.
class CJDocsisRcvrMgrSettings {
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

  // The 5 "DOCSISRcvr:" lines; a null store does nothing.
  void SaveSettings(CJAppSettings* store) const;
  // Every key found replaces its field. A null store does nothing.
  void RecallSettings(CJAppSettings* store);

  friend bool operator==(const CJDocsisRcvrMgrSettings&, const CJDocsisRcvrMgrSettings&) = default;
};
