#pragma once

#include "demod/singlecarrier/CJBTRcvr.h"
#include "engine/CJFSKFamilyRcvrMgr.h"

// The Bluetooth receiver's settings as dialogs and remote control exchange them (ENGINE_PARAM_BT):
// the receiver has nothing to set, so the record carries only its valid flag and nothing is saved.
struct CJBTRcvrMgrSettings {
  bool valid = false;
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
