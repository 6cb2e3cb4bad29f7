#include "app/forms/CJPSKRcvrForm.h"

#include <utility>

#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "core/NumberText.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Decimals of the rate by unit: tenths of a symbol per second in every unit.
int PskRateDecimals(int unitCode) {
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

CJPSKRcvrForm::CJPSKRcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroPSKRcvrDlg", std::move(engine), mainWindow) {
  CJFormState& state = State();
  SymbolTypes().AddChoice(state, kSymbolType, "Type of symbols");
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
  SymbolTypes().ShowChoice(state, kSymbolType, psk.symbolType, CJChoiceCodes::Missing::KeepSelection);
  CJUnitsModel& units = state.Units(kRateUnits);
  units.SetUnitsForValue(psk.symbolRateSps);
  state.ShowWithUnits(kSymbolRate, kRateUnits, psk.symbolRateSps, PskRateDecimals(units.GetCode()));
  FilterTypes().ShowChoice(state, kFilterType, psk.receiveFilterType, CJChoiceCodes::Missing::KeepSelection);
  state.SetText(kFilterParam, FormatFixed(psk.receiveFilterParameter, 2));
  state.SetChecked(kIQOffset, psk.iqOffsetCorrectionOn);
  state.SetChecked(kIQImbalance, psk.iqImbalanceCorrectionOn);
  state.SetChecked(kExactRate, psk.useExactSymbolRate);
  state.SetChecked(kAdaptiveEq, psk.adaptiveEqOn);
  state.SetChecked(kPulsed, psk.findFrameOn);
  state.SetChecked(kMeasureBER, settings.berOn);
}

void CJPSKRcvrForm::Apply() {
  const CJFormState& state = State();
  CJPSKRcvrMgrSettings psk;
  psk.symbolType = SymbolTypes().ReadChoice(state, kSymbolType, SYMBOL_NONE);
  psk.symbolRateSps = state.ReadWithUnits(kSymbolRate, kRateUnits);
  psk.receiveFilterType = FilterTypes().ReadChoice(state, kFilterType, CJRecvFilter::kFilterNone);
  psk.receiveFilterParameter = static_cast<float>(state.ReadDouble(kFilterParam));
  psk.iqOffsetCorrectionOn = state.IsChecked(kIQOffset);
  psk.iqImbalanceCorrectionOn = state.IsChecked(kIQImbalance);
  psk.useExactSymbolRate = state.IsChecked(kExactRate);
  psk.adaptiveEqOn = state.IsChecked(kAdaptiveEq);
  psk.findFrameOn = state.IsChecked(kPulsed);
  CWKroEngineSettings settings = EngineDialogRecord();
  settings.berValid = true;
  settings.berOn = state.IsChecked(kMeasureBER);
  if (CWUIThread* const engine = Engine()) {
    engine->SetParam(kEngineSettings, std::move(settings));
    engine->SetParam(kEnginePSK, std::move(psk));
  }
  SelectReceiver(RCVR_TYPE_PSK);
}
