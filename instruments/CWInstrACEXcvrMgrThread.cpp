/*
 * Runs the ACE transceiver on a worker thread: MakeWorker builds it, connect and disconnect
 * messages reach it through GetWorker, and other messages go on to the base class.
 */
#include "instruments/CWInstrACEXcvrMgrThread.h"

#include <memory>

#include "core/CJError.h"
#include "instruments/CWInstrACEXcvrMgr.h"

// The header declares this instantiation extern and only forward-declares the transceiver; its one
// definition stands here, where the full type is known.
template class CWWorkerThread<CWInstrACEXcvrMgr>;

std::atomic<CWInstrACEXcvrMgrThread*> gACEXcvrMgrThread{nullptr};

CWInstrACEXcvrMgrThread::CWInstrACEXcvrMgrThread(CWPauseClock& clock, int linkTimeoutMs)
    : CWWorkerThread("CWInstrACEXcvrMgrThread"), clock_(clock), linkTimeoutMs_(linkTimeoutMs) {}

CWInstrACEXcvrMgrThread::~CWInstrACEXcvrMgrThread() {
  // The handlers use the transceiver: the thread ends (and deletes it) first.
  Shutdown();
}

std::unique_ptr<CWInstrACEXcvrMgr> CWInstrACEXcvrMgrThread::MakeWorker() {
  return std::make_unique<CWInstrACEXcvrMgr>(MainWindow(), clock_, linkTimeoutMs_);
}

void CWInstrACEXcvrMgrThread::OnThreadMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_INSTR_CONNECT: OnMsgInstrConnect(); break;
    case MSG_INSTR_DISCONNECT: OnMsgInstrDisconnect(); break;
    // Get, set and settings messages are served by the base class; without this call they would be
    // dropped.
    default: CWWorkerThread::OnThreadMessage(message);
  }
}

void CWInstrACEXcvrMgrThread::OnMsgInstrConnect() {
  try {
    GetWorker().Connect();
  }
  // Supplies the handler the try block needs, and passes the error on under this method's name.
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgInstrConnect")
}

void CWInstrACEXcvrMgrThread::OnMsgInstrDisconnect() {
  try {
    GetWorker().Disconnect();
  }
  CJ_RETHROW_WITH("CWInstrACEXcvrMgrThread::OnMsgInstrDisconnect")
}
