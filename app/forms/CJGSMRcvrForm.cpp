#include "app/forms/CJGSMRcvrForm.h"

#include <string>
#include <utility>

#include "core/CWUIThread.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

CJGSMRcvrForm::CJGSMRcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroGSMRcvrDlg", std::move(engine), mainWindow) {
  State().AddEdit(kNumTimeslots, "Number of timeslots");
}

void CJGSMRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJGSMRcvrMgrSettings gsm;
  engine->GetParam(kEngineGSM, gsm);
  if (gsm.valid) State().SetText(kNumTimeslots, std::to_string(gsm.numTimeslots));
}

void CJGSMRcvrForm::Apply() {
  CJGSMRcvrMgrSettings gsm;
  gsm.numTimeslots = State().TryReadInt(kNumTimeslots).value_or(CJGSMRcvr::kDefaultNumTimeslots);
  gsm.valid = true;
  if (CWUIThread* const engine = Engine()) engine->SetParam(kEngineGSM, std::move(gsm));
  SelectReceiver(RCVR_TYPE_GSM);
}
