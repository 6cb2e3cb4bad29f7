#include "app/forms/CJBTRcvrForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

CJBTRcvrForm::CJBTRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroBTRcvrDlg", std::move(engine)) {}

void CJBTRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJBTRcvrMgrSettings bt;
  engine->GetParam(kEngineBT, bt);
}

void CJBTRcvrForm::Apply() {
  if (CWUIThread* const engine = Engine()) engine->SetParam(kEngineBT, CJBTRcvrMgrSettings{true});
  SelectReceiver(RCVR_TYPE_BT);
}
