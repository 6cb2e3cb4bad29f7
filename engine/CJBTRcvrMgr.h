#pragma once

#include "core/SettingsRecord.h"
#include "demod/singlecarrier/CJBTRcvr.h"
#include "engine/CJFSKFamilyRcvrMgr.h"

// The Bluetooth receiver's settings as dialogs and remote control exchange them (ENGINE_PARAM_BT):
// the receiver has nothing to set, so the record carries only its valid flag and nothing is saved.
struct CJBTRcvrMgrSettings {
  bool valid = false;

  // Everything it holds, none of it saved (as a settings record lists what it does not save).
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Valid", r.valid, ValidFlag{});
  }
};

// The Bluetooth receiver for the engine: one packet per block, results of kind Bluetooth.
class CJBTRcvrMgr : public CJFSKFamilyRcvrMgr<CJBTRcvr> {
 public:
  CJBTRcvrMgr();

  // The copy-out record, valid.
  [[nodiscard]] const CJBTRcvrMgrSettings& GetSettings();

 private:
  CJBTRcvrMgrSettings settings_;
};
