#pragma once

#include <atomic>
#include <memory>

#include "core/CWWorkerThread.h"
#include "instruments/CWInstrACEXcvr.h"

class CWInstrACEXcvrMgr;

// Instantiated with the thread (see CWWorkerThread).
extern template class CWWorkerThread<CWInstrACEXcvrMgr>;

// The long-lived thread that owns the ACE transceiver: the transceiver is made and deleted on this
// thread, so every ACE call of the system runs here, one queued message at a time. Get and set
// requests use the ids of ACEXcvrParamId (core/InstrParamIds.h) that are marked ACE there; answers are
// owned copies. Besides them it serves the settings messages (the settings under "InstrACE:Xcvr:"; a
// recall replaces every part, the connection and the directories included), MSG_INSTR_CONNECT and
// MSG_INSTR_DISCONNECT. A no-wait set is not served: it is reported as unhandled and the thread goes
// on. Progress texts go to status pane 2 of the main window.
//
// Values of the requests: bool for ids 1 and 2; int for 12, 15, 16, 17 and 22; std::string for 11
// and 13; a CWInstrACEXcvrSettings for 6 (a get answers with every part marked changed, a set takes
// over the parts it marks); for the acquisition (7) the sender's std::shared_ptr<CJCArrayTD>, which
// the thread fills; for the transmit waveform (8) a CJSnapshot<CJCArrayTD> or a
// std::shared_ptr<CJCArrayTD>, which the thread keeps a copy of. A single-field set changes that
// field only; it takes effect at the next acquisition.
class CWInstrACEXcvrMgrThread : public CWWorkerThread<CWInstrACEXcvrMgr> {
 public:
  // clock: the clock of the transceiver's waits (tests give their own); it must outlive the thread.
  // linkTimeoutMs: see CWInstrACEXcvr.
  explicit CWInstrACEXcvrMgrThread(CWPauseClock& clock = CWPauseClock::Steady(),
                                   int linkTimeoutMs = EvalLink::kTimeoutMs);
  // Ends the thread, which deletes the transceiver (ending any ACE session).
  ~CWInstrACEXcvrMgrThread() override;

 protected:
  std::unique_ptr<CWInstrACEXcvrMgr> MakeWorker() override;
  void OnThreadMessage(const CWThreadMessage& message) override;

 private:
  void OnMsgInstrConnect();
  void OnMsgInstrDisconnect();

  CWPauseClock& clock_;
  const int linkTimeoutMs_;
};

// The application's ACE manager thread; set by the application frame at start-up, null until then.
extern std::atomic<CWInstrACEXcvrMgrThread*> gACEXcvrMgrThread;
