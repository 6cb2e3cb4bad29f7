#pragma once

#include <atomic>

class CWWindowPort;

// The windows that every thread may post to. The application frame registers their ports at start-up
// (null until then: posts are skipped) and keeps each port alive until all threads have ended.

// The main frame window.
extern std::atomic<CWWindowPort*> gMainWnd;
// The "Remote Error Log" dialog, notified after each record appended to the error log.
extern std::atomic<CWWindowPort*> gErrorLogDlg;

// Posted to the error-log dialog, both parameters 0, after each record appended to the error log: the
// dialog reads the log again. The number (WM_USER + 300) lies clear of the main window's messages.
enum : unsigned { WM_ERROR_LOG_UPDATED = 0x52C };
