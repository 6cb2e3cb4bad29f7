#pragma once

#include <atomic>
#include <memory>

#include "core/CWWorkerThread.h"

class CWInstrIIOXcvrMgr;

// Instantiated with the thread (see CWWorkerThread).
extern template class CWWorkerThread<CWInstrIIOXcvrMgr>;

// The long-lived thread that owns the libiio transceiver: the transceiver is made and deleted on this
// thread, so every libiio call of the system runs here, one queued message at a time. Get and set
// requests use the ids of IIOXcvrParamId (core/InstrParamIds.h); answers are owned copies. Besides
// them it serves the settings messages (the requested settings under "Instr:Xcvr:") and
// MSG_INSTR_CONNECT, MSG_INSTR_DISCONNECT, MSG_INSTR_SAVE_INTERFACE (parameter: include debug
// attributes when non-zero) and MSG_INSTR_TRANSMIT. A no-wait set is not served: it is reported as
// unhandled and the thread goes on. Progress texts go to status pane 2 of the main window.
//
// Values of the requests: bool for ids 1, 2, 25 and 27; int for 3 to 5, 12, 15 to 20, 22 and 23;
// float for 26; double for 21 and 24; std::string for 9 to 11, 13 and 14; a CJInstrIIOXcvrSettings
// for 6 (a set takes over the parts it marks changed); for the acquisition (7) the sender's
// std::shared_ptr<CJCArrayTD>, which the thread fills; for the transmit waveform (8) a
// CJSnapshot<CJCArrayTD> or a std::shared_ptr<CJCArrayTD>, which the thread copies. A single-field
// set of ids 12 to 24 changes that field only; the board follows at the next acquisition or
// transmission.
class CWInstrIIOXcvrMgrThread : public CWWorkerThread<CWInstrIIOXcvrMgr> {
 public:
  CWInstrIIOXcvrMgrThread();
  // Ends the thread, which deletes the transceiver (disconnecting from the board).
  ~CWInstrIIOXcvrMgrThread() override;

 protected:
  std::unique_ptr<CWInstrIIOXcvrMgr> MakeWorker() override;
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  void OnMsgInstrConnect();
  void OnMsgInstrDisconnect();
  void OnMsgInstrSaveInterface(bool includeDebugAttrs);
  void OnMsgInstrTransmit();
};

// The application's IIO manager thread; set by the application frame at start-up, null until then.
extern std::atomic<CWInstrIIOXcvrMgrThread*> gIIOXcvrMgrThread;
