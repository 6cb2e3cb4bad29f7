/*
 * Ties two settings of the FSK record, symbol type and symbol rate, to dialog controls through one
 * static binding table. Load asks the engine for the record and shows it; Apply hands the same
 * table to SendChangedRecord, so both directions use the same rows.
 */
#include "app/forms/CJFSKRcvrForm.h"

#include <utility>

#include "app/forms/CJFormBinding.h"
#include "core/CWUIThread.h"
#include "dsp/CJSymbol.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

const CJFormBinding<CJFSKRcvrMgrSettings>& FskRecordBinding() {
  using Row = CJFormBinding<CJFSKRcvrMgrSettings>::Row;
  using R = CJFSKRcvrMgrSettings;
  using F = CJFSKRcvrForm;
  static const CJFormBinding<R> kBinding = {
      Row::Choice(F::kSymbolType, &R::symbolType, F::SymbolTypes(), CJChoiceCodes::Missing::SelectFirst, SYMBOL_FSK2),
      Row::WithUnits(F::kSymbolRate, F::kRateUnits, &R::symbolRateSps, 3),
  };
  return kBinding;
}

}  // namespace

// The binding's choice row keeps a reference to this list, so it has to be static and outlive
// every form.
const CJChoiceCodes& CJFSKRcvrForm::SymbolTypes() {
  static const CJChoiceCodes kCodes = {
      {"2-level FSK", SYMBOL_FSK2}, {"4-level FSK", SYMBOL_FSK4}, {"8-level FSK", SYMBOL_FSK8}};
  return kCodes;
}

CJFSKRcvrForm::CJFSKRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroFSKRcvrDlg", std::move(engine)) {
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
  // Returning here leaves the controls as they were and does not mark them shown.
  if (!fsk.valid) return;
  FskRecordBinding().Load(State(), fsk);
}

void CJFSKRcvrForm::Apply() { SendChangedRecord(kEngineFSK, FskRecordBinding(), RCVR_TYPE_FSK); }

void CJFSKRcvrForm::ControlChanged(int id) {
  if (id == kSymbolRate || id == kRateUnits) State().HandleUnitLetter(kSymbolRate, kRateUnits);
}
