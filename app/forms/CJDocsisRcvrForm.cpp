#include "app/forms/CJDocsisRcvrForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

const CJChoiceCodes& CJDocsisRcvrForm::Directions() {
  static const CJChoiceCodes kCodes = {{"Downstream", CJDocsisRcvrMgrSettings::kSignalDownstream},
                                       {"Upstream", CJDocsisRcvrMgrSettings::kSignalUpstream}};
  return kCodes;
}

const CJChoiceCodes& CJDocsisRcvrForm::Modulations() {
  static const CJChoiceCodes kCodes = {
      {"QPSK", SYMBOL_QPSK}, {"16-QAM", SYMBOL_16QAM}, {"64-QAM", SYMBOL_64QAM}, {"256-QAM", SYMBOL_256QAM}};
  return kCodes;
}

CJDocsisRcvrForm::CJDocsisRcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroDocsisRcvrDlg", std::move(engine), mainWindow) {
  CJFormState& state = State();
  Directions().AddChoice(state, kDirection, "Signal direction");
  Modulations().AddChoice(state, kModulation, "Modulation");
  state.AddCheck(kIQOffset, "Correct for IQ DC offset");
  state.AddCheck(kIQImbalance, "Correct for IQ imbalance");
}

void CJDocsisRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJDocsisRcvrMgrSettings docsis;
  engine->GetParam(kEngineDOCSIS, docsis);
  CJFormState& state = State();
  Directions().ShowChoice(state, kDirection, docsis.signal, CJChoiceCodes::Missing::SelectFirst);
  Modulations().ShowChoice(state, kModulation, docsis.symbolType, CJChoiceCodes::Missing::KeepSelection);
  state.SetChecked(kIQOffset, docsis.iqOffsetCorrectionOn);
  state.SetChecked(kIQImbalance, docsis.iqImbalanceCorrectionOn);
}

void CJDocsisRcvrForm::Apply() {
  const CJFormState& state = State();
  CJDocsisRcvrMgrSettings docsis;
  docsis.version = 1;
  docsis.signal = Directions().ReadChoice(state, kDirection, CJDocsisRcvrMgrSettings::kSignalDownstream);
  docsis.symbolType = Modulations().ReadChoice(state, kModulation, SYMBOL_64QAM);
  docsis.iqOffsetCorrectionOn = state.IsChecked(kIQOffset);
  docsis.iqImbalanceCorrectionOn = state.IsChecked(kIQImbalance);
  if (CWUIThread* const engine = Engine()) engine->SetParam(kEngineDOCSIS, std::move(docsis));
  SelectReceiverNow(RCVR_TYPE_DOCSIS);
}
