#include "engine/ReceiverTable.h"

#include <algorithm>

#include "core/WindowParamIds.h"
#include "dsp/CJVSAAvgSpectrum.h"
#include "engine/CJBERMgr.h"
#include "engine/CJCorrReceiver.h"
#include "engine/CJDocsisReceiver.h"
#include "engine/CJDvbReceiver.h"
#include "engine/CJFSKFamilyReceiver.h"
#include "engine/CJOFDMSlotReceiver.h"
#include "engine/CJPSKReceiver.h"
#include "engine/CJStepSpecAnReceiver.h"
#include "engine/CJWLANaReceiver.h"
#include "engine/EngineTypes.h"

namespace {

template <class Receiver, auto... arguments>
std::unique_ptr<CJEngineReceiver> MakeReceiver() {
  return std::make_unique<Receiver>(arguments...);
}

constexpr int kDBDown = CJVSAAvgSpectrum::kBWMethodDBDown;
constexpr int kIntegPower = CJVSAAvgSpectrum::kBWMethodIntegPower;
constexpr int kFlatTop = CJVSAAvgSpectrum::kBWMethodIntegPowerFlatTop;

}  // namespace

// clang-format off
const std::array<ReceiverRow, kNumReceiverRows> kReceiverTable{{
  // type            startable sweeps display kind                 bandwidth  spectrum BER standard                settings              maker
  {RCVR_TYPE_WLAN,    true,  false, MEAS_RESULTS_WLANA,          kDBDown,     false, CJBERMgr::kStandardWLANa, ENGINE_PARAM_WLAN,    MakeReceiver<CJWLANaReceiver>},
  {RCVR_TYPE_LTE,     true,  false, MEAS_RESULTS_LTE,            kDBDown,     false, 0,                        ENGINE_PARAM_LTE,     MakeReceiver<CJLTEReceiver, MEAS_RESULTS_LTE>},
  {RCVR_TYPE_NR,      true,  false, 0,                           kDBDown,     false, 0,                        ENGINE_PARAM_NR,      MakeReceiver<CJNRReceiver, MEAS_RESULTS_NR>},
  {RCVR_TYPE_PSK,     true,  false, MEAS_RESULTS_SINGLE_CARRIER, kFlatTop,    false, CJBERMgr::kStandardPSK,   ENGINE_PARAM_PSK,     MakeReceiver<CJPSKReceiver>},
  {RCVR_TYPE_DVB,     true,  false, MEAS_RESULTS_DVB,            kFlatTop,    false, 0,                        ENGINE_PARAM_DVB,     MakeReceiver<CJDvbReceiver>},
  {RCVR_TYPE_DOCSIS,  true,  false, MEAS_RESULTS_SINGLE_CARRIER, kDBDown,     false, 0,                        ENGINE_PARAM_DOCSIS,  MakeReceiver<CJDocsisReceiver>},
  {RCVR_TYPE_FSK,     false, false, MEAS_RESULTS_SINGLE_CARRIER, kIntegPower, false, 0,                        ENGINE_PARAM_FSK,     MakeReceiver<CJFSKReceiver, MEAS_RESULTS_SINGLE_CARRIER>},
  {RCVR_TYPE_STEP_SA, true,  true,  0,                           0,           false, 0,                        ENGINE_PARAM_STEP_SA, MakeReceiver<CJStepSpecAnReceiver>},
  {RCVR_TYPE_CORR,    true,  false, MEAS_RESULTS_SPECTRUM,       kIntegPower, true,  0,                        ENGINE_PARAM_CORR,    MakeReceiver<CJCorrReceiver>},
  {RCVR_TYPE_BT,      true,  false, MEAS_RESULTS_BLUETOOTH,      kIntegPower, false, 0,                        ENGINE_PARAM_BT,      MakeReceiver<CJBTReceiver, MEAS_RESULTS_BLUETOOTH>},
  {RCVR_TYPE_GSM,     true,  false, 0,                           kIntegPower, false, 0,                        ENGINE_PARAM_GSM,     MakeReceiver<CJGSMReceiver, MEAS_RESULTS_SINGLE_CARRIER>},
  {RCVR_TYPE_SPEC_AN, true,  false, MEAS_RESULTS_SPECTRUM,       kIntegPower, true,  0,                        0,                    nullptr},
}};
// clang-format on

const ReceiverRow* FindReceiverRow(int rcvrType) {
  const auto row = std::ranges::find(kReceiverTable, rcvrType, &ReceiverRow::rcvrType);
  return row != kReceiverTable.end() ? &*row : nullptr;
}

const ReceiverRow* FindReceiverRowOfParam(int paramId) {
  if (paramId == 0) return nullptr;
  const auto row = std::ranges::find(kReceiverTable, paramId, &ReceiverRow::settingsParamId);
  return row != kReceiverTable.end() ? &*row : nullptr;
}
