#pragma once

// Window messages that other threads post to the main window and to the error-log dialog through their
// window ports (CWWindowPort). The numbers are those of the Windows program (WM_USER + n).
enum : unsigned {
  // wParam: the reporting thread object (CWUIThread*); posted once by every thread when it runs.
  WM_THREAD_STARTED = 0x402,
  // wParam: the thread that finished its part of a settings save or recall chain.
  WM_SAVE_SETTINGS_DONE = 0x404,
  WM_RECALL_SETTINGS_DONE = 0x406,
  // Clears the status-bar panes 0 to 3.
  WM_CLEAR_STATUS = 0x409,
  // wParam: a heap text the main window frees; lParam: the status pane.
  WM_STATUS_TEXT = 0x40A,
  WM_SET_RCVR_TYPE = 0x40E,
  WM_ARRANGE_WINDOWS = 0x40F,
  WM_SET_INPUT_TYPE = 0x410,
  // To the error-log dialog, both parameters 0: re-read the error log.
  WM_ERROR_LOG_UPDATED = 0x52C,
};
