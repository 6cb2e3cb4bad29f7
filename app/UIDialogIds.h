#pragma once

// The dialogs of the UI manager by number: the parameter of MSG_SHOW_DIALOG and MSG_REFRESH_DIALOG.
// The numbers are fixed: the menu commands send them, and the dialogs answer to them.
enum UI_DIALOG : int {
  DLG_ACTIVE_PLOTS = 1,
  DLG_INPUT_PROC = 2,
  DLG_WLAN_RCVR = 3,
  DLG_LTE_RCVR = 4,
  DLG_NR_RCVR = 5,
  DLG_BT_RCVR = 6,
  DLG_PSK_RCVR = 7,
  DLG_DVB_RCVR = 8,
  DLG_DOCSIS_RCVR = 9,
  DLG_FSK_RCVR = 10,
  DLG_GSM_RCVR = 11,
  DLG_CORR_RCVR = 12,
  DLG_STEPSA_RCVR = 13,
  DLG_INPUT = 14,
  DLG_REPEAT = 15,
  DLG_SAVE_SETTINGS = 16,    // a file dialog, no resident dialog
  DLG_RECALL_SETTINGS = 17,  // a file dialog, no resident dialog
  DLG_IIO_CONN = 18,
  DLG_AD936X = 19,
  DLG_AD937X = 20,
  DLG_ADRV9009 = 21,
  DLG_AD9081 = 22,
  DLG_AD9082 = 23,
  DLG_AD9467 = 24,
  DLG_FMCDAQ2 = 25,
  DLG_ACE_CONN = 26,
  DLG_ACE_AD908X = 27,
  DLG_ACE_ADRV9040 = 28,
  DLG_TCP_CONTROL = 29,
  DLG_ERROR_LOG = 30,
  DLG_USER_MATH = 31,
};

// The dialogs that MSG_SHOW_DIALOG serves are the numbers from DLG_ACTIVE_PLOTS to this one; the
// resident dialogs' table checks at compile time that, with the two file dialogs, it gives a row to
// each and to no other.
inline constexpr int kLastShownDialog = DLG_USER_MATH;

// Whether MSG_SHOW_DIALOG serves the number: a resident dialog or one of the two file dialogs.
inline constexpr bool IsShownDialog(int dialog) { return dialog >= DLG_ACTIVE_PLOTS && dialog <= kLastShownDialog; }
