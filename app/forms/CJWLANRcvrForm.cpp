/*
 * Edits the engine's 802.11a record through a table that ties controls to fields. Apply begins
 * with the record in force, lays the controls over it and sends two records: the engine's, which
 * repeats the bit-error switch, and the 802.11a one. Selecting the receiver comes last.
 * ControlChanged keeps the check boxes in line with the fields that depend on them.
 */
#include "app/forms/CJWLANRcvrForm.h"

#include <utility>

#include "app/forms/CJFormBinding.h"
#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "demod/ofdm/WLANaCodes.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// The rate and count are read only without automatic detection, the bit location only with the
// bit-error measurement on; a list without a selection, or a count that is not one integer, keeps the
// engine's value.
const CJFormBinding<CJWLANaRcvrMgrSettings>& WlanRecordBinding() {
  using Row = CJFormBinding<CJWLANaRcvrMgrSettings>::Row;
  using R = CJWLANaRcvrMgrSettings;
  using F = CJWLANRcvrForm;
  // Shared by both lists, so a missing selection is treated alike for the rate and the bit
  // location.
  constexpr auto kKeep = CJChoiceCodes::Missing::KeepSelection;
  static const CJFormBinding<R> kBinding = {
      Row::Check(F::kAutoDetect, &R::autoDetectSignal),
      Row::Choice(F::kBitRate, &R::bitRate, F::BitRates(), kKeep).OnlyWhen(&R::autoDetectSignal, false),
      Row::WholeOrKeep(F::kNumSymbols, &R::numSymbolsPerFrame).OnlyWhen(&R::autoDetectSignal, false),
      Row::Check(F::kEqOn, &R::eqOn),
      Row::Check(F::kMeasureBER, &R::berOn),
      Row::Choice(F::kBitLocation, &R::berBitLocation, F::BitLocations(), kKeep).OnlyWhen(&R::berOn, true),
  };
  return kBinding;
}

}  // namespace

// One table both fills the list in the constructor and translates the selection in the binding, so
// labels and rate codes stay paired.
const CJChoiceCodes& CJWLANRcvrForm::BitRates() {
  static const CJChoiceCodes kCodes = {{"6 Mbps", WLANA_RATE_6MBPS},   {"9 Mbps", WLANA_RATE_9MBPS},
                                       {"12 Mbps", WLANA_RATE_12MBPS}, {"18 Mbps", WLANA_RATE_18MBPS},
                                       {"24 Mbps", WLANA_RATE_24MBPS}, {"36 Mbps", WLANA_RATE_36MBPS},
                                       {"48 Mbps", WLANA_RATE_48MBPS}, {"54 Mbps", WLANA_RATE_54MBPS}};
  return kCodes;
}

const CJChoiceCodes& CJWLANRcvrForm::BitLocations() {
  static const CJChoiceCodes kCodes = {{"User bits", CJWLANaRcvrMgrSettings::kBERUserBits},
                                       {"Channel bits", CJWLANaRcvrMgrSettings::kBERChannelBits}};
  return kCodes;
}

CJWLANRcvrForm::CJWLANRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroWLANRcvrDlg", std::move(engine)) {
  CJFormState& state = State();
  state.AddCheck(kAutoDetect, "Automatically detect SIGNAL symbol");
  BitRates().AddChoice(state, kBitRate, "Bit rate");
  state.AddEdit(kNumSymbols, "Number of OFDM symbols per frame");
  state.AddCheck(kEqOn, "Equalization on");
  state.AddCheck(kMeasureBER, "Measure Bit Error Rate");
  BitLocations().AddChoice(state, kBitLocation, "Bit location");
}

void CJWLANRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJWLANaRcvrMgrSettings wlan;
  engine->GetParam(kEngineWLAN, wlan);
  // An invalid record leaves the controls as they are.
  if (!wlan.valid) return;
  WlanRecordBinding().Load(State(), wlan);
}

void CJWLANRcvrForm::Apply() {
  CWUIThread* const engine = Engine();
  // Without an engine the receiver is not selected either.
  if (engine == nullptr) return;
  CJWLANaRcvrMgrSettings wlan;
  // Read first so that fields without a control go back with the engine's own values.
  engine->GetParam(kEngineWLAN, wlan);
  WlanRecordBinding().Apply(State(), wlan);
  // Set whatever the record read from the engine said, so a first Apply also sends a valid record.
  wlan.valid = true;
  CWKroEngineSettings settings = EngineDialogRecord(engine);
  settings.berValid = true;
  // Taken after the binding has run, so both records carry the same switch: a checked box gives
  // true in each. It must also precede the move of wlan below.
  settings.berOn = wlan.berOn;
  engine->SetParam(kEngineSettings, std::move(settings));
  engine->SetParam(kEngineWLAN, std::move(wlan));
  // Follows both records, so the receiver's settings are sent before it is selected.
  SelectReceiver(RCVR_TYPE_WLAN);
}

void CJWLANRcvrForm::ControlChanged(int id) {
  CJFormState& state = State();
  // The binding uses rate and count just when detection is off, so an edit that left the box
  // checked would have no effect on Apply.
  if (id == kBitRate || id == kNumSymbols) state.SetChecked(kAutoDetect, false);
  // Likewise, the bit location counts only while the measurement is on.
  if (id == kBitLocation) state.SetChecked(kMeasureBER, true);
}
