#pragma once

#include "core/SettingsRecord.h"
#include "dsp/CJSymbol.h"

// The FSK receiver's settings, exchanged with its dialog and remote control (ENGINE_PARAM_FSK) and
// kept under "FSKRcvr:" keys. A record is applied only when valid.
class CJFSKRcvrMgrSettings : public CJSettingsRecord<CJFSKRcvrMgrSettings> {
 public:
  bool valid = false;
  int symbolType = SYMBOL_FSK2;  // SymbolType: 2-, 4- or 8-level FSK
  double symbolRateSps = 1e6;

  // Saved and recalled by CJSettingsRecord under this section: the values VisitValues lists.
  static constexpr char kSettingsSection[] = "FSKRcvr:";
  static constexpr char kSettingsClass[] = "CJFSKRcvrMgrSettings";
  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit);
  // Held, not saved: whether the record is to be applied.
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Valid", r.valid, ValidFlag{});
  }

  friend bool operator==(const CJFSKRcvrMgrSettings&, const CJFSKRcvrMgrSettings&) = default;

 private:
  friend class CJSettingsRecord<CJFSKRcvrMgrSettings>;
  // A recalled record is applied.
  void FinishRecall() { valid = true; }
};

template <typename Self, typename Visit>
void CJFSKRcvrMgrSettings::VisitValues(Self& r, Visit&& visit) {
  visit("FSKRcvr:Symbol type", r.symbolType);
  visit("FSKRcvr:Symbol rate", r.symbolRateSps);
}

extern template class CJSettingsRecord<CJFSKRcvrMgrSettings>;
