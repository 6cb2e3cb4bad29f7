/*
 * Defines the two atomic port pointers, both null before any constructor runs.
 */
#include "core/AppWindowPorts.h"

std::atomic<CWWindowPort*> gMainWnd{nullptr};
std::atomic<CWWindowPort*> gErrorLogDlg{nullptr};
