#include "instruments/CWInstrIIOXcvrMgr.h"

#include "instruments/InstrStatusText.h"

void CWInstrIIOXcvrMgr::SetStatusText(const std::string& text) { PostInstrStatusText(mainWindow_, text); }
