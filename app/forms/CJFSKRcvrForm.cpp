#include "app/forms/CJFSKRcvrForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "dsp/CJSymbol.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

const CJChoiceCodes& CJFSKRcvrForm::SymbolTypes() {
  static const CJChoiceCodes kCodes = {
      {"2-level FSK", SYMBOL_FSK2}, {"4-level FSK", SYMBOL_FSK4}, {"8-level FSK", SYMBOL_FSK8}};
  return kCodes;
}

CJFSKRcvrForm::CJFSKRcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroFSKRcvrDlg", std::move(engine), mainWindow) {
  CJFormState& state = State();
  SymbolTypes().AddChoice(state, kSymbolType, "Symbol type");
  state.AddEdit(kSymbolRate, "Symbol rate");
  state.AddUnits(kRateUnits, CJUnitsModel::kMHz);
}

void CJFSKRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJFSKRcvrMgrSettings fsk;
  engine->GetParam(kEngineFSK, fsk);
  if (!fsk.valid) return;
  CJFormState& state = State();
  SymbolTypes().ShowChoice(state, kSymbolType, fsk.symbolType, CJChoiceCodes::Missing::SelectFirst);
  state.ShowWithUnits(kSymbolRate, kRateUnits, fsk.symbolRateSps, 3);
}

void CJFSKRcvrForm::Apply() {
  const CJFormState& state = State();
  CJFSKRcvrMgrSettings fsk;
  fsk.symbolType = SymbolTypes().ReadChoice(state, kSymbolType, SYMBOL_FSK2);
  fsk.symbolRateSps = state.ReadWithUnits(kSymbolRate, kRateUnits);
  fsk.valid = true;
  if (CWUIThread* const engine = Engine()) engine->SetParam(kEngineFSK, std::move(fsk));
  SelectReceiver(RCVR_TYPE_FSK);
}

void CJFSKRcvrForm::ControlChanged(int id) {
  if (id == kSymbolRate || id == kRateUnits) State().HandleUnitLetter(kSymbolRate, kRateUnits);
}
