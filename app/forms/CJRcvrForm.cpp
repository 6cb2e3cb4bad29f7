#include "app/forms/CJRcvrForm.h"

#include <cstdint>
#include <utility>

#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "platform/CWWindowPort.h"

CJRcvrForm::CJRcvrForm(std::string dialogClassName, CJThreadLink engine, CWWindowPort& mainWindow)
    : CJFormModel(std::move(dialogClassName)), engine_(std::move(engine)), mainWindow_(mainWindow) {}

void CJRcvrForm::SelectReceiver(int rcvrType) {
  mainWindow_.PostMessage(WM_SET_RCVR_TYPE, static_cast<std::uintptr_t>(rcvrType), 0);
}

void CJRcvrForm::SelectReceiverNow(int rcvrType) {
  if (CWUIThread* const engine = Engine()) engine->SetParamNoWait(kEngineRcvrType, rcvrType);
  SelectReceiver(rcvrType);
}
