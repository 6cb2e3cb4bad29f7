/*
 * Resolves the engine link anew for each selection instead of keeping a thread pointer, and drops
 * the selection when no engine runs.
 */
#include "app/forms/CJRcvrForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "engine/EngineParamKeys.h"

CJRcvrForm::CJRcvrForm(std::string dialogClassName, CJThreadLink engine)
    : CJFormModel(std::move(dialogClassName)), engine_(std::move(engine)) {}

void CJRcvrForm::SelectReceiver(int rcvrType) {
  if (CWUIThread* const engine = Engine()) engine->SetParamNoWait(kEngineRcvrType, rcvrType);
}
