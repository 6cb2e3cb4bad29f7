/*
 * Runs the libiio transceiver on a worker thread. MakeWorker builds it, the four instrument
 * messages are passed to it through GetWorker, and other messages, the get, set and settings
 * requests among them, go on to the base class.
 */
#include "instruments/CWInstrIIOXcvrMgrThread.h"

#include <memory>

#include "core/CJError.h"
#include "instruments/CWInstrIIOXcvrMgr.h"

// Matches the extern declaration in the header and needs the transceiver's full type, which the
// header only forward-declares.
template class CWWorkerThread<CWInstrIIOXcvrMgr>;

std::atomic<CWInstrIIOXcvrMgrThread*> gIIOXcvrMgrThread{nullptr};

CWInstrIIOXcvrMgrThread::CWInstrIIOXcvrMgrThread() : CWWorkerThread("CWInstrIIOXcvrMgrThread") {}

CWInstrIIOXcvrMgrThread::~CWInstrIIOXcvrMgrThread() {
  // The handlers use the transceiver: the thread ends (and deletes it) first.
  Shutdown();
}

std::unique_ptr<CWInstrIIOXcvrMgr> CWInstrIIOXcvrMgrThread::MakeWorker() {
  return std::make_unique<CWInstrIIOXcvrMgr>(MainWindow());
}

void CWInstrIIOXcvrMgrThread::OnThreadMessage(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_INSTR_CONNECT: OnMsgInstrConnect(); break;
    case MSG_INSTR_DISCONNECT: OnMsgInstrDisconnect(); break;
    // The parameter is a number: 0 leaves the debug attributes out, any other value includes them.
    case MSG_INSTR_SAVE_INTERFACE: OnMsgInstrSaveInterface(message.param != 0); break;
    case MSG_INSTR_TRANSMIT: OnMsgInstrTransmit(); break;
    default: CWWorkerThread::OnThreadMessage(message);
  }
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrConnect() {
  try {
    GetWorker().Connect();
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrConnect")
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrDisconnect() {
  try {
    GetWorker().Disconnect();
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrDisconnect")
}

void CWInstrIIOXcvrMgrThread::OnMsgInstrSaveInterface(bool includeDebugAttrs) {
  try {
    GetWorker().IIOSaveInterface(includeDebugAttrs);
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrSaveInterface")
}

// Takes no data from the message: the waveform comes in separately, by a set of
// IIO_PARAM_XMTR_DATA.
void CWInstrIIOXcvrMgrThread::OnMsgInstrTransmit() {
  try {
    GetWorker().Transmit();
  }
  CJ_RETHROW_WITH("CWInstrIIOXcvrMgrThread::OnMsgInstrTransmit")
}
