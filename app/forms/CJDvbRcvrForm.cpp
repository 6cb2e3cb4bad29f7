#include "app/forms/CJDvbRcvrForm.h"

#include <string>
#include <utility>
#include <vector>

#include "app/forms/CJFormBinding.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "engine/EngineParamKeys.h"
#include "core/NumberText.h"
#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/EngineTypes.h"

namespace {

constexpr int kDvbGammaDecimals = 3;
constexpr char kDvbUnusedGamma[] = "1.0";

// The record's fields in the order Apply checks them; a list without a selection keeps the engine's
// value. A standard or a symbol type the dialog does not offer shows unset: shown as "DVB-S" or
// "QPSK" (the new record holds no symbol type, which remote control reads as "None"), it would hide
// the setting that Start refuses.
const CJFormBinding<CJDvbRcvrMgrSettings>& DvbRecordBinding() {
  using Binding = CJFormBinding<CJDvbRcvrMgrSettings>;
  using Row = Binding::Row;
  using R = CJDvbRcvrMgrSettings;
  using F = CJDvbRcvrForm;
  using Missing = CJChoiceCodes::Missing;
  static const Binding kBinding = [] {
    std::vector<Row> rows = {
        Row::Choice(F::kStandard, &R::standard, F::Standards(), Missing::ShowUnset),
        Row::Choice(F::kSymbolType, &R::symbolType, F::SymbolTypes(), Missing::ShowUnset),
        Row::WithUnits(F::kSymbolRate, F::kRateUnits, &R::symbolRateSps, 3),
    };
    for (std::size_t k = 0; k < F::kGammas.size(); ++k) {
      rows.push_back(
          Row::Number(F::kGammas[k], [k](auto& dvb) -> auto& { return dvb.gammas[k]; }, kDvbGammaDecimals));
    }
    rows.insert(rows.end(), {
        Row::Choice(F::kFilterType, &R::receiveFilterType, F::FilterTypes(), Missing::KeepSelection),
        Row::Choice(F::kRollOff, &R::receiveFilterParameter, F::RollOffs(), Missing::KeepSelection),
        Row::Choice(F::kFrameLength, &R::frameLength, F::FrameLengths(), Missing::SelectFirst),
        Row::Choice(F::kWaveformId, &R::waveformId, F::WaveformIds(), Missing::SelectFirst),
        Row::Check(F::kExactRate, &R::useExactSymbolRate),
        Row::Check(F::kZifCorrection, &R::zifCorrectionOn),
        Row::Check(F::kAdaptiveEq, &R::adaptiveEqOn),
        Row::Check(F::kAvgEvm, &R::avgEvmOn),
    });
    return Binding(std::move(rows));
  }();
  return kBinding;
}

}  // namespace

const CJChoiceCodes& CJDvbRcvrForm::Standards() {
  static const CJChoiceCodes kCodes = {
      {"DVB-S", DVB_STANDARD_S2}, {"DVB-S2X", DVB_STANDARD_S2X}, {"DVB-RCS2", DVB_STANDARD_RCS2}};
  return kCodes;
}

const CJChoiceCodes& CJDvbRcvrForm::SymbolTypes() {
  static const CJChoiceCodes kCodes = {{"QPSK", SYMBOL_QPSK},
                                       {"8-PSK", SYMBOL_8PSK},
                                       {"8-PSK (RCS2)", SYMBOL_8PSK_ROTATED},
                                       {"16-APSK", SYMBOL_16APSK},
                                       {"16-QAM (RCS2)", SYMBOL_16QAM},
                                       {"32-APSK", SYMBOL_32APSK},
                                       {"64-APSK (S2X)", SYMBOL_64APSK},
                                       {"256-APSK (S2X)", SYMBOL_256APSK}};
  return kCodes;
}

const CJChoiceCodes& CJDvbRcvrForm::FilterTypes() {
  static const CJChoiceCodes kCodes = {{"Root Raised Cosine", CJRecvFilter::kFilterRootRaisedCosine},
                                       {"Raised Cosine", CJRecvFilter::kFilterRaisedCosine},
                                       {"None", CJRecvFilter::kFilterNone}};
  return kCodes;
}

const CJChoiceCodes& CJDvbRcvrForm::RollOffs() {
  static const CJChoiceCodes kCodes = {{"0.05 (S2X)", 4}, {"0.10 (S2X)", 5}, {"0.15 (S2X)", 6},
                                       {"0.20", 1},       {"0.25", 2},       {"0.35", 3}};
  return kCodes;
}

const CJChoiceCodes& CJDvbRcvrForm::FrameLengths() {
  static const CJChoiceCodes kCodes = {{"Normal (64,800 bits)", DVB_FRAME_NORMAL},
                                       {"Medium (32,400 bits, S2X)", DVB_FRAME_MEDIUM},
                                       {"Short (16,200 bits)", DVB_FRAME_SHORT}};
  return kCodes;
}

const CJChoiceCodes& CJDvbRcvrForm::WaveformIds() {
  static const CJChoiceCodes kCodes = {{"1 (QPSK)", 1}, {"8 (8-PSK)", 8}, {"11 (16-QAM)", 11}};
  return kCodes;
}

CJDvbRcvrForm::CJDvbRcvrForm(CJThreadLink engine)
    : CJRcvrForm("CWKroDvbRcvrDlg", std::move(engine)) {
  CJFormState& state = State();
  Standards().AddChoice(state, kStandard, "Standard");
  state.AddEdit(kSymbolRate, "Symbol rate", "10");
  state.AddUnits(kRateUnits, CJUnitsModel::kKsps2);
  SymbolTypes().AddChoice(state, kSymbolType, "Symbol type");
  for (std::size_t k = 0; k < kGammas.size(); ++k) state.AddEdit(kGammas[k], "Gamma " + std::to_string(k + 1));
  FilterTypes().AddChoice(state, kFilterType, "Filter type");
  RollOffs().AddChoice(state, kRollOff, "Filter parameter");
  FrameLengths().AddChoice(state, kFrameLength, "Type of frame");
  WaveformIds().AddChoice(state, kWaveformId, "Waveform ID");
  state.AddCheck(kExactRate, "Use exact symbol rate");
  state.AddCheck(kZifCorrection, "Do zero-IF corrections");
  state.AddCheck(kAdaptiveEq, "Use adaptive equalization");
  state.AddCheck(kAvgEvm, "Average the EVM value");
}

void CJDvbRcvrForm::Load() {
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJDvbRcvrMgrSettings dvb;
  engine->GetParam(kEngineDVB, dvb);
  CJFormState& state = State();
  DvbRecordBinding().Load(state, dvb);
}

void CJDvbRcvrForm::Apply() { SendChangedRecord(kEngineDVB, DvbRecordBinding(), RCVR_TYPE_DVB); }

void CJDvbRcvrForm::ControlChanged(int id) {
  if (id != kMakeGammas) return;
  try {
    MakeGammas();
  }
  CJ_RETHROW_WITH("CWKroDvbRcvrDlg::OnMakeGammasButton")
}

void CJDvbRcvrForm::MakeGammas() {
  CJFormState& state = State();
  const int standard = Standards().ReadChoice(state, kStandard, DVB_STANDARD_RCS2);
  const int symbolType = SymbolTypes().ReadChoice(state, kSymbolType, SYMBOL_NONE);
  if (standard == DVB_STANDARD_RCS2 || symbolType == SYMBOL_NONE || symbolType == SYMBOL_8PSK_ROTATED ||
      symbolType == SYMBOL_16QAM) {
    return;
  }
  const int count = CJDvb::DvbsNumGammas(standard, symbolType);
  for (int k = 1; k <= static_cast<int>(kGammas.size()); ++k) {
    const std::string text =
        k <= count ? FormatFixed(CJDvb::DvbsGammaValue(standard, symbolType, k), kDvbGammaDecimals) : kDvbUnusedGamma;
    state.SetText(kGammas[static_cast<std::size_t>(k - 1)], text);
  }
}
