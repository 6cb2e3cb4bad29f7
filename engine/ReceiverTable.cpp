/*
 * Keeps one constant row per receiver type and finds rows by receiver type or by settings
 * parameter id. Both lookups run the same linear search over a chosen int member of the rows, and
 * a row found can carry a plain function pointer that builds its receiver. The table is built at
 * compile time, where a static_assert also checks its type codes. Nothing here changes at run
 * time, so the span and the row pointers handed out stay valid throughout.
 */
#include "engine/ReceiverTable.h"

#include <algorithm>
#include <array>

#include "core/CodeRange.h"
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

// The constructor arguments are template arguments, so each instantiation is its own function
// without parameters and its address fits ReceiverRow::make. MakeReceiver<CJNRReceiver,
// MEAS_RESULTS_NR>, for example, passes MEAS_RESULTS_NR to the constructor, although the display
// kind in that row is 0.
template <class Receiver, auto... arguments>
std::unique_ptr<CJEngineReceiver> MakeReceiver() {
  return std::make_unique<Receiver>(arguments...);
}

// The RCVR_TYPE_STEP_SA row gives 0 in place of one of these three, so no method is set for it.
constexpr int kDBDown = CJVSAAvgSpectrum::kBWMethodDBDown;
constexpr int kIntegPower = CJVSAAvgSpectrum::kBWMethodIntegPower;
constexpr int kFlatTop = CJVSAAvgSpectrum::kBWMethodIntegPowerFlatTop;

// clang-format off
constexpr std::array kReceiverRows{
  //          type             startable sweeps display kind                 bandwidth    spectrum BER standard               settings              maker
  ReceiverRow{RCVR_TYPE_WLAN,    true,  false, MEAS_RESULTS_WLANA,          kDBDown,     false, CJBERMgr::kStandardWLANa, ENGINE_PARAM_WLAN,    MakeReceiver<CJWLANaReceiver>},
  ReceiverRow{RCVR_TYPE_LTE,     true,  false, MEAS_RESULTS_LTE,            kDBDown,     false, 0,                        ENGINE_PARAM_LTE,     MakeReceiver<CJLTEReceiver, MEAS_RESULTS_LTE>},
  ReceiverRow{RCVR_TYPE_NR,      true,  false, 0,                           kDBDown,     false, 0,                        ENGINE_PARAM_NR,      MakeReceiver<CJNRReceiver, MEAS_RESULTS_NR>},
  ReceiverRow{RCVR_TYPE_PSK,     true,  false, MEAS_RESULTS_SINGLE_CARRIER, kFlatTop,    false, CJBERMgr::kStandardPSK,   ENGINE_PARAM_PSK,     MakeReceiver<CJPSKReceiver>},
  ReceiverRow{RCVR_TYPE_DVB,     true,  false, MEAS_RESULTS_DVB,            kFlatTop,    false, 0,                        ENGINE_PARAM_DVB,     MakeReceiver<CJDvbReceiver>},
  ReceiverRow{RCVR_TYPE_DOCSIS,  true,  false, MEAS_RESULTS_SINGLE_CARRIER, kDBDown,     false, 0,                        ENGINE_PARAM_DOCSIS,  MakeReceiver<CJDocsisReceiver>},
  ReceiverRow{RCVR_TYPE_FSK,     false, false, MEAS_RESULTS_SINGLE_CARRIER, kIntegPower, false, 0,                        ENGINE_PARAM_FSK,     MakeReceiver<CJFSKReceiver, MEAS_RESULTS_SINGLE_CARRIER>},
  ReceiverRow{RCVR_TYPE_STEP_SA, true,  true,  0,                           0,           false, 0,                        ENGINE_PARAM_STEP_SA, MakeReceiver<CJStepSpecAnReceiver>},
  ReceiverRow{RCVR_TYPE_CORR,    true,  false, MEAS_RESULTS_SPECTRUM,       kIntegPower, true,  0,                        ENGINE_PARAM_CORR,    MakeReceiver<CJCorrReceiver>},
  ReceiverRow{RCVR_TYPE_BT,      true,  false, MEAS_RESULTS_BLUETOOTH,      kIntegPower, false, 0,                        ENGINE_PARAM_BT,      MakeReceiver<CJBTReceiver, MEAS_RESULTS_BLUETOOTH>},
  ReceiverRow{RCVR_TYPE_GSM,     true,  false, 0,                           kIntegPower, false, 0,                        ENGINE_PARAM_GSM,     MakeReceiver<CJGSMReceiver, MEAS_RESULTS_SINGLE_CARRIER>},
  ReceiverRow{RCVR_TYPE_SPEC_AN, true,  false, MEAS_RESULTS_SPECTRUM,       kIntegPower, true,  0,                        0,                    nullptr},
};
// clang-format on
static_assert(CoversCodeRange(kReceiverRows, &ReceiverRow::rcvrType, RCVR_TYPE_SPEC_AN, kLastRcvrType),
              "one row for each receiver type that IsKnownRcvrType accepts");

// The row whose member equals value; null when none does.
const ReceiverRow* FindRowBy(int ReceiverRow::*member, int value) {
  // The member pointer serves as the projection: each row's member is compared with value and the
  // first match wins. A value that stands in several rows therefore yields only the earliest of
  // them.
  const auto row = std::ranges::find(kReceiverRows, value, member);
  return row != kReceiverRows.end() ? &*row : nullptr;
}

}  // namespace

std::span<const ReceiverRow> ReceiverTable() { return kReceiverRows; }

const ReceiverRow* FindReceiverRow(int rcvrType) { return FindRowBy(&ReceiverRow::rcvrType, rcvrType); }

const ReceiverRow* FindReceiverRowOfParam(int paramId) {
  // Zero marks a row without a settings record and is turned away before the search; otherwise id
  // 0 would find the RCVR_TYPE_SPEC_AN row, whose settingsParamId is 0.
  return paramId != 0 ? FindRowBy(&ReceiverRow::settingsParamId, paramId) : nullptr;
}
