#include "app/forms/CJDocsisRcvrForm.h"

#include <utility>

#include "app/forms/CJFormBinding.h"
#include "core/CWUIThread.h"
#include "engine/EngineParamKeys.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/EngineTypes.h"

namespace {

const CJFormBinding<CJDocsisRcvrMgrSettings>& DocsisRecordBinding() {
  using Row = CJFormBinding<CJDocsisRcvrMgrSettings>::Row;
  using R = CJDocsisRcvrMgrSettings;
  using F = CJDocsisRcvrForm;
  using Missing = CJChoiceCodes::Missing;
  static const CJFormBinding<R> kBinding = {
      Row::Choice(F::kDirection, &R::signal, F::Directions(), Missing::SelectFirst, R::kSignalDownstream),
      Row::Choice(F::kModulation, &R::symbolType, F::Modulations(), Missing::KeepSelection, SYMBOL_64QAM),
      Row::Check(F::kIQOffset, &R::iqOffsetCorrectionOn),
      Row::Check(F::kIQImbalance, &R::iqImbalanceCorrectionOn),
  };
  return kBinding;
}

}  // namespace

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

CJDocsisRcvrForm::CJDocsisRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroDocsisRcvrDlg", std::move(engine)) {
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
  DocsisRecordBinding().Load(state, docsis);
}

void CJDocsisRcvrForm::Apply() { SendChangedRecord(kEngineDOCSIS, DocsisRecordBinding(), RCVR_TYPE_DOCSIS); }
