/*
 * Carries settings between the engine and the PSK/QAM dialog through two static bindings, one for
 * the receiver's record and one for the engine record's bit-error flag. The constructor registers
 * the controls under the ids that the bindings address. Load fetches both records from the engine
 * and shows them; Apply fetches them again, overwrites the fields that the dialog shows, sends
 * both back and selects the PSK receiver. Without an engine, Load and Apply do nothing.
 */
#include "app/forms/CJPSKRcvrForm.h"

#include <utility>

#include "app/forms/CJFormBinding.h"
#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Decimals of the rate by unit: tenths of a symbol per second in every unit.
int PskRateDecimals(int unitCode) {
  // Three, six and nine decimals each resolve one symbol per second in their unit: 1234567 symbols
  // per second read 1234.567 in ksps and 1.234567 in Msps. A unit without a case of its own gets
  // one decimal.
  switch (unitCode) {
    case CJUnitsModel::kKsps2:
      return 3;
    case CJUnitsModel::kMsps2:
      return 6;
    case CJUnitsModel::kGsps2:
      return 9;
    default:
      return 1;
  }
}

// The record's fields in the order Apply checks them. A symbol type the list does not offer shows
// unset: shown as "BPSK" (the list's first item), a record without one (remote control reads "None")
// would hide the setting that Start refuses.
const CJFormBinding<CJPSKRcvrMgrSettings>& PskRecordBinding() {
  using Row = CJFormBinding<CJPSKRcvrMgrSettings>::Row;
  using R = CJPSKRcvrMgrSettings;
  constexpr auto kKeep = CJChoiceCodes::Missing::KeepSelection;
  using F = CJPSKRcvrForm;
  static const CJFormBinding<R> kBinding = {
      Row::Choice(F::kSymbolType, &R::symbolType, F::SymbolTypes(), CJChoiceCodes::Missing::ShowUnset, SYMBOL_NONE),
      Row::WithUnits(F::kSymbolRate, F::kRateUnits, &R::symbolRateSps, PskRateDecimals),
      Row::Choice(F::kFilterType, &R::receiveFilterType, F::FilterTypes(), kKeep, CJRecvFilter::kFilterNone),
      Row::Number(F::kFilterParam, &R::receiveFilterParameter, 2),
      Row::Check(F::kIQOffset, &R::iqOffsetCorrectionOn),
      Row::Check(F::kIQImbalance, &R::iqImbalanceCorrectionOn),
      Row::Check(F::kExactRate, &R::useExactSymbolRate),
      Row::Check(F::kAdaptiveEq, &R::adaptiveEqOn),
      Row::Check(F::kPulsed, &R::findFrameOn),
  };
  return kBinding;
}

// The engine record's bit-error flag, which the dialog shows beside the receiver's fields.
const CJFormBinding<CWKroEngineSettings>& PskBitErrorBinding() {
  static const CJFormBinding<CWKroEngineSettings> kBinding = {
      CJFormBinding<CWKroEngineSettings>::Row::Check(CJPSKRcvrForm::kMeasureBER, &CWKroEngineSettings::berOn)};
  return kBinding;
}

}  // namespace

const CJChoiceCodes& CJPSKRcvrForm::SymbolTypes() {
  static const CJChoiceCodes kTypes = {{"BPSK", SYMBOL_BPSK},        {"QPSK", SYMBOL_QPSK},
                                       {"8-PSK", SYMBOL_8PSK},       {"16-QAM", SYMBOL_16QAM},
                                       {"64-QAM", SYMBOL_64QAM},     {"256-QAM", SYMBOL_256QAM},
                                       {"16-APSK", SYMBOL_16APSK}};
  return kTypes;
}

const CJChoiceCodes& CJPSKRcvrForm::FilterTypes() {
  static const CJChoiceCodes kTypes = {{"Raised Cosine", CJRecvFilter::kFilterRaisedCosine},
                                       {"Root Raised Cosine", CJRecvFilter::kFilterRootRaisedCosine},
                                       {"None", CJRecvFilter::kFilterNone}};
  return kTypes;
}

CJPSKRcvrForm::CJPSKRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroPSKRcvrDlg", std::move(engine)) {
  CJFormState& state = State();
  SymbolTypes().AddChoice(state, kSymbolType, "Type of symbols");
  // The opening texts, here and for the filter parameter, matter when there is no engine: Load
  // then returns early and nothing replaces them.
  state.AddEdit(kSymbolRate, "Symbol rate", "10");
  state.AddUnits(kRateUnits, CJUnitsModel::kKsps2);
  FilterTypes().AddChoice(state, kFilterType, "Filter type");
  state.AddText(kFilterParamLabel, "Alpha");
  state.AddEdit(kFilterParam, "Alpha", "0.5");
  state.AddCheck(kIQOffset, "Correct for IQ DC offset");
  state.AddCheck(kIQImbalance, "Correct for IQ imbalance");
  state.AddCheck(kExactRate, "Use exact symbol rate");
  state.AddCheck(kAdaptiveEq, "Use adaptive equalization");
  state.AddCheck(kPulsed, "Input data is pulsed");
  state.AddCheck(kMeasureBER, "Measure Bit Error Rate");
}

void CJPSKRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJPSKRcvrMgrSettings psk;
  engine->GetParam(kEnginePSK, psk);
  CWKroEngineSettings settings;
  engine->GetParam(kEngineSettings, settings);
  CJFormState& state = State();
  PskRecordBinding().Load(state, psk);
  PskBitErrorBinding().Load(state, settings);
}

void CJPSKRcvrForm::Apply() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJPSKRcvrMgrSettings psk;
  // Starting from the engine's current record lets the fields without a row in the binding go back
  // as they came.
  engine->GetParam(kEnginePSK, psk);
  PskRecordBinding().Apply(State(), psk);
  CWKroEngineSettings settings = EngineDialogRecord(engine);
  // The bit-error group has to be marked valid along with the flag that the binding writes next,
  // since the engine record is sent for this group alone.
  settings.berValid = true;
  PskBitErrorBinding().Apply(State(), settings);
  // Both bindings have run by now, so a refused field has already left Apply and neither record is
  // sent. The receiver type is selected last, when the engine has been given the settings that
  // belong to it. The two local records are moved from here and must not be read afterwards.
  engine->SetParam(kEngineSettings, std::move(settings));
  engine->SetParam(kEnginePSK, std::move(psk));
  SelectReceiver(RCVR_TYPE_PSK);
}
