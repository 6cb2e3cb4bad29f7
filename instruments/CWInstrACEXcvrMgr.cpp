#include "instruments/CWInstrACEXcvrMgr.h"

#include "instruments/InstrStatusText.h"

void CWInstrACEXcvrMgr::SetStatusText(const std::string& text) { PostInstrStatusText(mainWindow_, text); }
