#include "app/forms/CJNRRcvrForm.h"

#include <optional>
#include <string>
#include <utility>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

constexpr char kNrInvalidBlocksMessage[] = "Invalid number of resource blocks.";
constexpr char kNrTooFewBlocksMessage[] = "The number of resource blocks is less than the minimum.";
constexpr char kNrTooManyBlocksMessage[] = "The number of resource blocks is greater than the maximum.";
constexpr int kNrPointADecimals = 6;

// The NR numerology of a subcarrier spacing, from which the resource-block limits come.
CJNR NrNumerology(int spacingCode) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, spacingCode, CP_NORMAL, NR_MOD_QPSK);
  return nr;
}

}  // namespace

const CJChoiceCodes& CJNRRcvrForm::Spacings() {
  static const CJChoiceCodes kCodes = {{"15 kHz", NR_SCS_15KHZ},
                                       {"30 kHz", NR_SCS_30KHZ},
                                       {"60 kHz", NR_SCS_60KHZ},
                                       {"120 kHz", NR_SCS_120KHZ},
                                       {"240 kHz", NR_SCS_240KHZ}};
  return kCodes;
}

const CJChoiceCodes& CJNRRcvrForm::Modulations() {
  static const CJChoiceCodes kCodes = {
      {"QPSK", NR_MOD_QPSK}, {"16-QAM", NR_MOD_16QAM}, {"64-QAM", NR_MOD_64QAM}, {"256-QAM", NR_MOD_256QAM}};
  return kCodes;
}

const CJChoiceCodes& CJNRRcvrForm::EqTypes() {
  static const CJChoiceCodes kCodes = {{"Normal", NR_EQ_PER_SUBCARRIER}, {"Smoothed", NR_EQ_SMOOTHED}};
  return kCodes;
}

CJNRRcvrForm::CJNRRcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroNRRcvrDlg", std::move(engine), mainWindow) {
  CJFormState& state = State();
  CJOFDMRcvrChoices::Signals().AddChoice(state, kSignal, "Signal Type", -1);
  state.AddCheck(kPrecoder, "Use transform precoding for PUSCH");
  Spacings().AddChoice(state, kSpacing, "Subcarrier Spacing", -1);
  CJOFDMRcvrChoices::CyclicPrefixes().AddChoice(state, kCyclicPrefix, "Cyclic Prefix", -1);
  Modulations().AddChoice(state, kModulation, "Modulation", -1);
  EqTypes().AddChoice(state, kEqualization, "Equalization", -1);
  state.AddEdit(kResourceBlocks, "Resource Blocks");
  state.AddText(kMinResourceBlocks);
  state.AddText(kMaxResourceBlocks);
  state.AddCheck(kAutoPointA, "Automatically choose");
  state.AddEdit(kPointA, "Point A");
  state.AddUnits(kPointAUnits, CJUnitsModel::kMHz);
  ShowResourceBlockLimits();
}

void CJNRRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJNRRcvrMgrSettings nr;
  engine->GetParam(kEngineNR, nr);
  if (!nr.valid) return;
  CJFormState& state = State();
  using Missing = CJChoiceCodes::Missing;
  state.SetIndex(kSignal, 0);
  state.SetChecked(kPrecoder, nr.precoderOn);
  Spacings().ShowChoice(state, kSpacing, nr.subcarrierSpacingType, Missing::SelectFirst);
  CJOFDMRcvrChoices::CyclicPrefixes().ShowChoice(state, kCyclicPrefix, nr.cyclicPrefixType,
                                                 Missing::KeepSelection);
  Modulations().ShowChoice(state, kModulation, nr.modulationType, Missing::KeepSelection);
  const int eqType = nr.eqType == NR_EQ_SMOOTHED ? NR_EQ_SMOOTHED : NR_EQ_PER_SUBCARRIER;
  EqTypes().ShowChoice(state, kEqualization, eqType, Missing::KeepSelection);
  state.SetText(kResourceBlocks, std::to_string(nr.numResourceBlocks));
  state.ShowWithUnits(kPointA, kPointAUnits, nr.pointAHz, kNrPointADecimals);
  state.SetChecked(kAutoPointA, nr.autoPointA);
  ShowResourceBlockLimits();
}

void CJNRRcvrForm::Apply() {
  const CJFormState& state = State();
  CJNRRcvrMgrSettings nr;
  nr.signal = NR_SIGNAL_PUSCH;
  nr.precoderOn = state.IsChecked(kPrecoder);
  nr.subcarrierSpacingType = SelectedSpacing();
  nr.cyclicPrefixType = CJOFDMRcvrChoices::CyclicPrefixes().ReadChoice(state, kCyclicPrefix, nr.cyclicPrefixType);
  nr.modulationType = Modulations().ReadChoice(state, kModulation, nr.modulationType);
  nr.eqType = EqTypes().ReadChoice(state, kEqualization, nr.eqType);
  nr.eqOn = false;

  const std::optional<int> blocks = state.TryReadInt(kResourceBlocks);
  if (!blocks) throw CJError(kNrInvalidBlocksMessage);
  const CJNR numerology = NrNumerology(nr.subcarrierSpacingType);
  if (*blocks < numerology.GetMinNumResourceBlocks()) throw CJError(kNrTooFewBlocksMessage);
  if (*blocks > numerology.GetMaxNumResourceBlocks()) throw CJError(kNrTooManyBlocksMessage);
  nr.numResourceBlocks = *blocks;

  nr.autoPointA = state.IsChecked(kAutoPointA);
  if (!nr.autoPointA) nr.pointAHz = state.ReadWithUnits(kPointA, kPointAUnits);
  nr.valid = true;
  if (CWUIThread* const engine = Engine()) engine->SetParam(kEngineNR, std::move(nr));
  SelectReceiverNow(RCVR_TYPE_NR);
}

void CJNRRcvrForm::ControlChanged(int id) {
  if (id == kSpacing || id == kPrecoder) ShowResourceBlockLimits();
  if (id == kPointA || id == kPointAUnits) State().SetChecked(kAutoPointA, false);
}

int CJNRRcvrForm::SelectedSpacing() const {
  return Spacings().ReadChoice(State(), kSpacing, CJNRRcvrMgrSettings{}.subcarrierSpacingType);
}

void CJNRRcvrForm::ShowResourceBlockLimits() {
  const CJNR numerology = NrNumerology(SelectedSpacing());
  CJFormState& state = State();
  state.SetText(kMinResourceBlocks, std::to_string(numerology.GetMinNumResourceBlocks()));
  state.SetText(kMaxResourceBlocks, std::to_string(numerology.GetMaxNumResourceBlocks()));
}
