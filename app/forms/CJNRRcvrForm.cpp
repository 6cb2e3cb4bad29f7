#include "app/forms/CJNRRcvrForm.h"

#include <optional>
#include <string>
#include <utility>

#include "app/forms/CJFormBinding.h"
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

// The count must be one integer within the limits of the spacing read before it.
void ReadNrResourceBlocks(const CJFormState& state, CJNRRcvrMgrSettings& nr) {
  const std::optional<int> blocks = state.TryReadInt(CJNRRcvrForm::kResourceBlocks);
  if (!blocks) throw CJError(kNrInvalidBlocksMessage);
  const CJNR numerology = NrNumerology(nr.subcarrierSpacingType);
  if (*blocks < numerology.GetMinNumResourceBlocks()) throw CJError(kNrTooFewBlocksMessage);
  if (*blocks > numerology.GetMaxNumResourceBlocks()) throw CJError(kNrTooManyBlocksMessage);
  nr.numResourceBlocks = *blocks;
}

// A list without a selection keeps the engine's value. The one signal item is shown whatever the
// record holds (the receiver measures PUSCH either way); an equalisation type without an item shows
// the first. A Point A is read only when it is not chosen automatically.
const CJFormBinding<CJNRRcvrMgrSettings>& NrRecordBinding() {
  using Row = CJFormBinding<CJNRRcvrMgrSettings>::Row;
  using R = CJNRRcvrMgrSettings;
  using F = CJNRRcvrForm;
  using Missing = CJChoiceCodes::Missing;
  static const CJFormBinding<R> kBinding = {
      Row::Choice(F::kSignal, &R::signal, CJOFDMRcvrChoices::Signals(), Missing::SelectFirst, NR_SIGNAL_PUSCH),
      Row::Check(F::kPrecoder, &R::precoderOn),
      Row::Choice(F::kSpacing, &R::subcarrierSpacingType, F::Spacings(), Missing::SelectFirst),
      Row::Choice(F::kCyclicPrefix, &R::cyclicPrefixType, CJOFDMRcvrChoices::CyclicPrefixes(), Missing::KeepSelection),
      Row::Choice(F::kModulation, &R::modulationType, F::Modulations(), Missing::KeepSelection),
      Row::Choice(F::kEqualization, &R::eqType, F::EqTypes(), Missing::SelectFirst),
      Row::Whole(F::kResourceBlocks, &R::numResourceBlocks).ReadBy(ReadNrResourceBlocks),
      Row::Check(F::kAutoPointA, &R::autoPointA),
      Row::WithUnits(F::kPointA, F::kPointAUnits, &R::pointAHz, kNrPointADecimals).OnlyWhen(&R::autoPointA, false),
  };
  return kBinding;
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

CJNRRcvrForm::CJNRRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroNRRcvrDlg", std::move(engine)) {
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
  NrRecordBinding().Load(State(), nr);
  ShowResourceBlockLimits();
}

void CJNRRcvrForm::Apply() { SendChangedRecord(kEngineNR, NrRecordBinding(), RCVR_TYPE_NR); }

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
