/*
 * Overrides just the two set handlers, both empty, and calls Shutdown while its own overrides
 * still apply.
 */
#include "app/CWKroStandInThread.h"

#include <utility>

CWKroStandInThread::CWKroStandInThread(std::string className) : CWUIThread(std::move(className)) {}

CWKroStandInThread::~CWKroStandInThread() { Shutdown(); }

void CWKroStandInThread::OnMsgSetParam(CWGetSetData& /*request*/) {}

void CWKroStandInThread::OnMsgSetParamNoWait(CWGetSetData& /*request*/) {}
