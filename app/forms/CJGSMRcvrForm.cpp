/*
 * Shows the engine's GSM record in one edit and sends it back on Apply with the GSM receiver type.
 * Load and Apply share one binding table, so both directions use the same field.
 */
#include "app/forms/CJGSMRcvrForm.h"

#include <utility>

#include "app/forms/CJFormBinding.h"
#include "core/CWUIThread.h"
#include "engine/EngineParamKeys.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/EngineTypes.h"

namespace {

// A count that is not one whole number keeps the engine's count.
const CJFormBinding<CJGSMRcvrMgrSettings>& GsmRecordBinding() {
  using Row = CJFormBinding<CJGSMRcvrMgrSettings>::Row;
  // Built on the first call and reused afterwards.
  static const CJFormBinding<CJGSMRcvrMgrSettings> kBinding = {
      Row::WholeOrKeep(CJGSMRcvrForm::kNumTimeslots, &CJGSMRcvrMgrSettings::numTimeslots),
  };
  return kBinding;
}

}  // namespace

CJGSMRcvrForm::CJGSMRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroGSMRcvrDlg", std::move(engine)) {
  State().AddEdit(kNumTimeslots, "Number of timeslots");
}

void CJGSMRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  // Without an engine the edit keeps its present text, as it does for an invalid record.
  if (engine == nullptr) return;
  CJGSMRcvrMgrSettings gsm;
  engine->GetParam(kEngineGSM, gsm);
  if (gsm.valid) GsmRecordBinding().Load(State(), gsm);
}

void CJGSMRcvrForm::Apply() { SendChangedRecord(kEngineGSM, GsmRecordBinding(), RCVR_TYPE_GSM); }
