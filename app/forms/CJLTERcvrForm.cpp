#include "app/forms/CJLTERcvrForm.h"

#include <utility>

#include "core/CWUIThread.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Offered by the dialog, though the LTE receiver measures up to 64-QAM and refuses it at set-up.
constexpr int kLteMod256Qam = 5;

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

CJLTERcvrForm::CJLTERcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroLTERcvrDlg", std::move(engine), mainWindow) {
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
  CJFormState& state = State();
  using Missing = CJChoiceCodes::Missing;
  state.SetIndex(kSignal, 0);
  Bandwidths().ShowChoice(state, kBandwidth, lte.bandwidth, Missing::KeepSelection);
  CJOFDMRcvrChoices::CyclicPrefixes().ShowChoice(state, kCyclicPrefix, lte.cyclicPrefixType,
                                                 Missing::KeepSelection);
  Modulations().ShowChoice(state, kModulation, lte.modulationType, Missing::KeepSelection);
  const int eqType = lte.eqType == LTE_EQ_WHOLE_SLOT ? LTE_EQ_WHOLE_SLOT : LTE_EQ_REF_SEQ_ONLY;
  EqTypes().ShowChoice(state, kEqualization, eqType, Missing::KeepSelection);
}

void CJLTERcvrForm::Apply() {
  const CJFormState& state = State();
  CJLTERcvrMgrSettings lte;
  lte.signal = LTE_SIGNAL_PUSCH;
  lte.bandwidth = Bandwidths().ReadChoice(state, kBandwidth, lte.bandwidth);
  lte.cyclicPrefixType =
      CJOFDMRcvrChoices::CyclicPrefixes().ReadChoice(state, kCyclicPrefix, lte.cyclicPrefixType);
  lte.modulationType = Modulations().ReadChoice(state, kModulation, lte.modulationType);
  lte.eqType = EqTypes().ReadChoice(state, kEqualization, lte.eqType);
  lte.eqOn = false;
  lte.valid = true;
  if (CWUIThread* const engine = Engine()) engine->SetParam(kEngineLTE, std::move(lte));
  SelectReceiverNow(RCVR_TYPE_LTE);
}
