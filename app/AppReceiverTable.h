#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/MainFrameCommands.h"
#include "app/UIDialogIds.h"
#include "core/CodeRange.h"
#include "engine/EngineTypes.h"

// The main window's side of each receiver type: its toolbar mode button, its Processing menu item and
// its dialog. The toolbar, the menu and the command maps are derived from these rows; the resident
// dialogs' table checks that it creates the receivers' dialogs together, in dialog number order. A
// place is a group times ten plus the place in the group: a separator stands between groups; 0 means
// the receiver has no button or no menu item, a dialog of 0 no dialog.
struct AppReceiverRow {
  int rcvrType;
  int modeCommand;
  std::string_view modeTooltip;
  std::string_view modeLabel;  // the toolbar icon's text
  int toolbarPlace;
  int processingCommand;
  std::string_view processingText;
  int menuPlace;
  int dialog;
};

inline constexpr auto kAppReceivers = std::to_array<AppReceiverRow>({
    {RCVR_TYPE_SPEC_AN, ID_MODE_FIXED_SA, "Fixed Spectrum Analyzer Mode", "SA", 10, 0, "", 0, 0},
    {RCVR_TYPE_STEP_SA, ID_MODE_STEPPED_SA, "Stepped Spectrum Analyzer Mode", "SSA", 11, ID_PROCESSING_STEPPED_SA,
     "Stepped Spectrum Analyzer...", 40, DLG_STEPSA_RCVR},
    {RCVR_TYPE_CORR, ID_MODE_CORR_RCVR, "Correlating Receiver Mode", "COR", 12, ID_PROCESSING_CORR_RCVR,
     "Correlating Receiver...", 41, DLG_CORR_RCVR},
    {RCVR_TYPE_WLAN, ID_MODE_80211, "802.11 Mode", "WiFi", 20, ID_PROCESSING_80211, "802.11...", 20, DLG_WLAN_RCVR},
    {RCVR_TYPE_LTE, ID_MODE_LTE, "LTE Mode", "LTE", 21, ID_PROCESSING_LTE, "LTE...", 31, DLG_LTE_RCVR},
    {RCVR_TYPE_BT, ID_MODE_BLUETOOTH, "Bluetooth Mode", "BT", 22, ID_PROCESSING_BLUETOOTH, "Bluetooth...", 21,
     DLG_BT_RCVR},
    {RCVR_TYPE_PSK, ID_MODE_PSK, "PSK Mode", "PSK", 23, ID_PROCESSING_PSK_QAM, "PSK / QAM...", 10, DLG_PSK_RCVR},
    {RCVR_TYPE_DVB, ID_MODE_DVB, "DVB Mode", "DVB", 24, ID_PROCESSING_DVB, "DVB...", 12, DLG_DVB_RCVR},
    {RCVR_TYPE_GSM, ID_MODE_GSM, "GSM Mode", "GSM", 25, ID_PROCESSING_GSM, "GSM...", 30, DLG_GSM_RCVR},
    {RCVR_TYPE_NR, ID_MODE_NR, "5G (NR) Mode", "NR", 26, ID_PROCESSING_NR, "5G (NR)...", 32, DLG_NR_RCVR},
    {RCVR_TYPE_DOCSIS, ID_MODE_DOCSIS, "DOCSIS Mode", "DOC", 27, ID_PROCESSING_DOCSIS, "DOCSIS...", 11,
     DLG_DOCSIS_RCVR},
    // Refused at set-up: a dialog, no command.
    {RCVR_TYPE_FSK, 0, "", "", 0, 0, "", 0, DLG_FSK_RCVR},
});

// The last receiver type that has a row: the main window follows a selection up to it.
inline constexpr int kLastAppRcvrType = LargestCode(kAppReceivers, &AppReceiverRow::rcvrType);
static_assert(CoversCodeRange(kAppReceivers, &AppReceiverRow::rcvrType, RCVR_TYPE_SPEC_AN, kLastRcvrType) &&
                  kLastAppRcvrType == kLastRcvrType,
              "one row for each receiver type that IsKnownRcvrType accepts");

// How many rows have the key (a place or a dialog).
template <int AppReceiverRow::*key>
constexpr std::size_t CountAppReceiversWith() {
  return static_cast<std::size_t>(
      std::count_if(kAppReceivers.begin(), kAppReceivers.end(), [](const AppReceiverRow& row) { return row.*key != 0; }));
}

// The rows that have the key, in its order.
template <int AppReceiverRow::*key>
constexpr std::array<AppReceiverRow, CountAppReceiversWith<key>()> AppReceiversBy() {
  std::array<AppReceiverRow, CountAppReceiversWith<key>()> rows{};
  std::copy_if(kAppReceivers.begin(), kAppReceivers.end(), rows.begin(),
               [](const AppReceiverRow& row) { return row.*key != 0; });
  std::sort(rows.begin(), rows.end(), [](const AppReceiverRow& a, const AppReceiverRow& b) { return a.*key < b.*key; });
  return rows;
}

// Whether a separator goes between two neighbouring places.
constexpr bool IsNewAppReceiverGroup(int place, int previousPlace) { return place / 10 != previousPlace / 10; }

// The receivers' run of the toolbar or a menu: the rows with a place, in its order, a separator
// between groups.
template <int AppReceiverRow::*place, std::string_view AppReceiverRow::*text, int AppReceiverRow::*command>
std::vector<MainFrameItem> AppReceiverItems() {
  std::vector<MainFrameItem> items;
  int previousPlace = 0;
  for (const AppReceiverRow& row : AppReceiversBy<place>()) {
    if (previousPlace != 0 && IsNewAppReceiverGroup(row.*place, previousPlace)) items.push_back(kSeparator);
    items.push_back({row.*text, row.*command});
    previousPlace = row.*place;
  }
  return items;
}
