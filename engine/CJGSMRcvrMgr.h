#pragma once

#include "core/SettingsRecord.h"
#include "demod/singlecarrier/CJGSMRcvr.h"
#include "engine/CJFSKFamilyRcvrMgr.h"

// The GSM receiver's settings as dialogs and remote control exchange them (ENGINE_PARAM_GSM); they
// are not saved. A record is applied only when valid.
struct CJGSMRcvrMgrSettings {
  bool valid = false;
  int numTimeslots = CJGSMRcvr::kDefaultNumTimeslots;  // bursts gathered into one span; below 1 is 1

  // Everything it holds, none of it saved (as a settings record lists what it does not save).
  template <typename Self, typename Visit>
  static void VisitUnsavedValues(Self& r, Visit&& visit) {
    visit("Valid", r.valid, ValidFlag{});
    visit("Num timeslots", r.numTimeslots);
  }

  friend bool operator==(const CJGSMRcvrMgrSettings&, const CJGSMRcvrMgrSettings&) = default;
};

// The GSM receiver for the engine: results of kind GSM, reported in the FSK record. Its working
// setting is the receiver's timeslot count.
class CJGSMRcvrMgr : public CJFSKFamilyRcvrMgr<CJGSMRcvr> {
 public:
  CJGSMRcvrMgr();

  // Writes the timeslot count into the receiver when the record is valid.
  void SetSettings(const CJGSMRcvrMgrSettings& settings);
  // The copy-out record, filled from the receiver, valid.
  [[nodiscard]] const CJGSMRcvrMgrSettings& GetSettings();

 private:
  CJGSMRcvrMgrSettings settings_;
};
