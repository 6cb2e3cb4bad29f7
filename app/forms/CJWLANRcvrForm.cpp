#include "app/forms/CJWLANRcvrForm.h"

#include <string>
#include <utility>

#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "demod/ofdm/WLANaCodes.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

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

CJWLANRcvrForm::CJWLANRcvrForm(CJThreadLink engine, CWWindowPort& mainWindow)
    : CJRcvrForm("CWKroWLANRcvrDlg", std::move(engine), mainWindow) {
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
  if (!wlan.valid) return;
  CJFormState& state = State();
  BitRates().ShowChoice(state, kBitRate, wlan.bitRate, CJChoiceCodes::Missing::KeepSelection);
  state.SetText(kNumSymbols, std::to_string(wlan.numSymbolsPerFrame));
  state.SetChecked(kAutoDetect, wlan.autoDetectSignal);
  state.SetChecked(kEqOn, wlan.eqOn);
  state.SetChecked(kMeasureBER, wlan.berOn);
  BitLocations().ShowChoice(state, kBitLocation, wlan.berBitLocation, CJChoiceCodes::Missing::KeepSelection);
}

void CJWLANRcvrForm::Apply() {
  const CJFormState& state = State();
  CJWLANaRcvrMgrSettings wlan;
  wlan.autoDetectSignal = state.IsChecked(kAutoDetect);
  if (!wlan.autoDetectSignal) {
    wlan.bitRate = BitRates().ReadChoice(state, kBitRate, wlan.bitRate);
    wlan.numSymbolsPerFrame = state.TryReadInt(kNumSymbols).value_or(wlan.numSymbolsPerFrame);
  }
  wlan.eqOn = state.IsChecked(kEqOn);
  wlan.berOn = state.IsChecked(kMeasureBER);
  if (wlan.berOn) wlan.berBitLocation = BitLocations().ReadChoice(state, kBitLocation, wlan.berBitLocation);
  wlan.valid = true;
  CWKroEngineSettings settings = EngineDialogRecord();
  settings.berValid = true;
  settings.berOn = wlan.berOn;
  if (CWUIThread* const engine = Engine()) {
    engine->SetParam(kEngineSettings, std::move(settings));
    engine->SetParam(kEngineWLAN, std::move(wlan));
  }
  SelectReceiver(RCVR_TYPE_WLAN);
}

void CJWLANRcvrForm::ControlChanged(int id) {
  CJFormState& state = State();
  if (id == kBitRate || id == kNumSymbols) state.SetChecked(kAutoDetect, false);
  if (id == kBitLocation) state.SetChecked(kMeasureBER, true);
}
