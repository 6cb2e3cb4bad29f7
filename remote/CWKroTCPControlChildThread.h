#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/CWWakeEvent.h"
#include "remote/CJTCPLineAssembler.h"
#include "remote/CWKroTCPParser.h"
#include "remote/CWTCPServerSocket.h"
#include "remote/RemoteLinks.h"

// The connection thread of remote control. While connections are allowed it listens on the port,
// serves one client at a time (a second one waits in the listen backlog), reassembles its lines and
// runs the command parser on them. Text that ends with the connection is a last line and runs. A
// client that sent RCVR:REMOTE:CLOSE is closed once it pauses (kTailSilence) or goes, so that
// whatever it sent with the close, however the network split it, runs first; its pause runs from the
// later of its last byte received and the moment it can have read its last reply: the reply has
// reached its system, and a further kReplyReadTimePerMiB for each MiB of it has passed (its system may
// hold all of it at once, while its program reads it), so that the time a long reply takes to leave
// and to be read is not taken for a pause. A client that closed or reset
// its connection while it waited for its turn has given up: what it sent is logged, not run.
// While a client is connected, errors of every thread go to the error log (gRemoteClientConnected).
//
// The remote-control thread steers it through Allow, Disallow and Quit; each wakes the thread from its
// wait at once. A new port takes effect when the listener is made anew, that is after Disallow. A
// connected client stays connected but unserved while connections are not allowed.
class CWKroTCPControlChildThread {
 public:
  using Milliseconds = std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  // Where the thread reads the time from (tests move it on).
  using Now = std::function<Clock::time_point()>;

  // Bytes read from the client at most at a time.
  static constexpr std::size_t kReceiveSize = std::size_t{1} << 20;
  // A tail without line end is parsed, and a client that asked for the close is closed, once the
  // client has been silent this long.
  static constexpr Milliseconds kTailSilence{200};
  // The time a client is given to read each MiB of a reply from its own system (which may hold all of
  // it at once) before its silence counts as its pause: a slow script reads 10 MiB/s.
  static constexpr Milliseconds kReplyReadTimePerMiB{100};
  // After a failure (a port in use elsewhere) the listener is tried again this often, quietly.
  static constexpr Milliseconds kRetryInterval{2000};

  // The send time-out of the replies (CWTCPServerSocket; tests shorten it), the threads that the
  // commands drive, the silence after which a tail is parsed (tests lengthen it) and the clock that
  // the silence is measured by.
  CWKroTCPControlChildThread(Milliseconds sendTimeBase = CWTCPServerSocket::kSendTimeBase,
                             Milliseconds sendTimePerMiB = CWTCPServerSocket::kSendTimePerMiB,
                             RemoteLinksSource links = {}, Milliseconds tailSilence = kTailSilence,
                             Now now = Clock::now);
  // Quits and joins the thread.
  ~CWKroTCPControlChildThread();
  CWKroTCPControlChildThread(const CWKroTCPControlChildThread&) = delete;
  CWKroTCPControlChildThread& operator=(const CWKroTCPControlChildThread&) = delete;

  // Starts the thread; CJError when the system cannot make one.
  void Start();
  // Allows connections on the port (1 to 65535) and asks for a client unless one is connected.
  void Allow(int port);
  void Disallow();
  // Ends the thread (it drops its client and listener) and waits for it; repeats do nothing.
  void Quit();

 private:
  void Run();
  // One turn of the loop; it waits on the socket or on the wake event.
  void Pass();
  // False (the failure reported once per enabling) when no listener could be made.
  bool CreateListener();
  void AcceptClient();
  // The accepted client closed before its turn: what it sent is read and logged (when it sent
  // anything), and it is let go.
  void DropDepartedClient();
  void ServeClient();
  void ReceiveFromClient();
  // The client paused, or went (clientGone): the bytes that wait for a line end are its last line and
  // run. A client that went, asked for the close or could not take a reply is then let go.
  void EndSending(bool clientGone);
  // Closes and forgets the client; clear the remote-client flags.
  void DropClient();
  // After the client has gone: the next client is accepted while connections are allowed; one that
  // waits already waited for its turn.
  void LoseClient();

  const Milliseconds sendTimeBase_;
  const Milliseconds sendTimePerMiB_;
  const Milliseconds tailSilence_;
  const Now now_;

  // Written by the remote-control thread, read here afresh on every pass.
  std::atomic<bool> allowed_{false};
  std::atomic<bool> acceptRequested_{false};
  std::atomic<bool> quit_{false};
  std::atomic<int> port_{5025};
  // Written here, read by the remote-control thread.
  std::atomic<bool> connected_{false};

  CWWakeEvent wake_;
  std::thread thread_;

  // Used by the connection thread only.
  std::unique_ptr<CWTCPServerSocket> listener_;
  std::unique_ptr<CWTCPServerSocket> client_;
  bool createFailureReported_ = false;
  CWKroTCPParser parser_;
  CJTCPLineAssembler assembler_;
  std::vector<char> receiveBuffer_;
  std::string tail_;
  std::string departedSent_;
  // When the client's pause may begin: its last byte received, the time it needs to read the replies
  // to it, or the last time its system was seen taking a reply.
  Clock::time_point pauseStart_;
  std::size_t replyBytesInFlight_ = 0;
  // The next client accepted was waiting while another was served.
  bool nextClientWaited_ = false;
};
