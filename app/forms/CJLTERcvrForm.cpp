#include "app/forms/CJLTERcvrForm.h"

#include <utility>

#include "app/forms/CJFormBinding.h"
#include "core/CWUIThread.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Offered by the dialog, though the LTE receiver measures up to 64-QAM and refuses it at set-up.
constexpr int kLteMod256Qam = 5;

// A list without a selection keeps the engine's value. The one signal item is shown whatever the
// record holds (the receiver measures PUSCH either way); an equalisation type without an item shows
// the first.
const CJFormBinding<CJLTERcvrMgrSettings>& LteRecordBinding() {
  using Row = CJFormBinding<CJLTERcvrMgrSettings>::Row;
  using R = CJLTERcvrMgrSettings;
  using F = CJLTERcvrForm;
  using Missing = CJChoiceCodes::Missing;
  static const CJFormBinding<R> kBinding = {
      Row::Choice(F::kSignal, &R::signal, CJOFDMRcvrChoices::Signals(), Missing::SelectFirst, LTE_SIGNAL_PUSCH),
      Row::Choice(F::kBandwidth, &R::bandwidth, F::Bandwidths(), Missing::KeepSelection),
      Row::Choice(F::kCyclicPrefix, &R::cyclicPrefixType, CJOFDMRcvrChoices::CyclicPrefixes(), Missing::KeepSelection),
      Row::Choice(F::kModulation, &R::modulationType, F::Modulations(), Missing::KeepSelection),
      Row::Choice(F::kEqualization, &R::eqType, F::EqTypes(), Missing::SelectFirst),
  };
  return kBinding;
}

}  // namespace

const CJChoiceCodes& CJLTERcvrForm::Bandwidths() {
  static const CJChoiceCodes kCodes = {{"1.4 MHz", LTE_BW_1_4MHZ}, {"3 MHz", LTE_BW_3MHZ},
                                       {"5 MHz", LTE_BW_5MHZ},     {"10 MHz", LTE_BW_10MHZ},
                                       {"15 MHz", LTE_BW_15MHZ},   {"20 MHz", LTE_BW_20MHZ}};
  return kCodes;
}

const CJChoiceCodes& CJLTERcvrForm::Modulations() {
  static const CJChoiceCodes kCodes = {
      {"QPSK", LTE_MOD_QPSK}, {"16-QAM", LTE_MOD_16QAM}, {"64-QAM", LTE_MOD_64QAM}, {"256-QAM", kLteMod256Qam}};
  return kCodes;
}

const CJChoiceCodes& CJLTERcvrForm::EqTypes() {
  static const CJChoiceCodes kCodes = {{"Ref seq only", LTE_EQ_REF_SEQ_ONLY}, {"Whole slot", LTE_EQ_WHOLE_SLOT}};
  return kCodes;
}

CJLTERcvrForm::CJLTERcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroLTERcvrDlg", std::move(engine)) {
  CJFormState& state = State();
  CJOFDMRcvrChoices::Signals().AddChoice(state, kSignal, "Signal Type", -1);
  Bandwidths().AddChoice(state, kBandwidth, "Bandwidth", -1);
  CJOFDMRcvrChoices::CyclicPrefixes().AddChoice(state, kCyclicPrefix, "Cyclic Prefix", -1);
  Modulations().AddChoice(state, kModulation, "Modulation", -1);
  EqTypes().AddChoice(state, kEqualization, "Equalization", -1);
}

void CJLTERcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJLTERcvrMgrSettings lte;
  engine->GetParam(kEngineLTE, lte);
  if (!lte.valid) return;
  LteRecordBinding().Load(State(), lte);
}

void CJLTERcvrForm::Apply() { SendChangedRecord(kEngineLTE, LteRecordBinding(), RCVR_TYPE_LTE); }
