#pragma once

#include "demod/singlecarrier/CJFSKRcvr.h"
#include "engine/CJFSKFamilyRcvrMgr.h"
#include "engine/CJFSKRcvrMgrSettings.h"

// The FSK receiver for the engine: results of kind FSK. Its working settings are the receiver's
// symbol type and rate.
class CJFSKRcvrMgr : public CJFSKFamilyRcvrMgr<CJFSKRcvr> {
 public:
  CJFSKRcvrMgr();

  // Writes the symbol type and rate into the receiver when the record is valid.
  void SetSettings(const CJFSKRcvrMgrSettings& settings);
  // The copy-out record, filled from the receiver, valid.
  [[nodiscard]] const CJFSKRcvrMgrSettings& GetSettings();

 private:
  CJFSKRcvrMgrSettings settings_;
};
