/*
 * Runs the socket class over real loopback connections and checks the status or error that each
 * situation yields. Most connections come from a pair of client and accepted server socket behind
 * one listener; a raw client stands in where the peer has to reset the connection. Waiting calls
 * report through a status, while failures to create a socket throw an error that names the step.
 * Threads supply the wake signal and the slow reader.
 */
#include "platform/CWSocket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/CWSocketError.h"
#include "platform/CWWakeEvent.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A listener on a free loopback port with one accepted connection.
struct LoopbackPair {
  // Port 0 lets the system pick a free port, which GetLocalPort then reports. Connecting before
  // Accept works in one thread because the system completes the handshake for a listening socket.
  LoopbackPair() : listener(CWSocket::Listen(0, CWSocket::Scope::Loopback)) {
    client = CWSocket::Connect("127.0.0.1", listener.GetLocalPort(), 2s);
    std::optional<CWSocket> accepted = listener.Accept(2s);
    // If nothing was accepted in time, server stays a default socket, so a test can notice it
    // through IsOpen.
    if (accepted) server = std::move(*accepted);
  }
  CWSocket listener;
  CWSocket client;
  CWSocket server;
};

// Collects stream data until count bytes are there, since one Receive may return just a part. It
// stops early at any status but Done, so a short result means a time-out or a lost peer. The
// result can be longer than count if more had arrived.
std::string ReceiveText(CWSocket& socket, std::size_t count) {
  std::string text;
  std::vector<char> buffer(65536);
  while (text.size() < count) {
    std::size_t received = 0;
    if (socket.Receive(buffer, received, 5s) != SocketStatus::Done) break;
    text.append(buffer.data(), received);
  }
  return text;
}

// Passes the exact length of the string, so zero bytes inside the text are sent too.
SocketStatus SendText(CWSocket& socket, const std::string& text, CWSocket::Milliseconds timeout = 2s) {
  return socket.Send(std::span<const char>(text.data(), text.size()), timeout);
}

// A plain client that resets its connection when it goes away (linger with a zero time-out).
class ResettingClient {
 public:
  explicit ResettingClient(std::uint16_t port) : descriptor_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Linger switched on with zero seconds makes close drop the connection with a reset instead of
    // the normal ending.
    const linger abort{1, 0};
    ::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  ~ResettingClient() { Reset(); }
  ResettingClient(const ResettingClient&) = delete;
  ResettingClient& operator=(const ResettingClient&) = delete;
  [[nodiscard]] bool IsConnected() const { return connected_; }
  void Reset() {
    // The exchange leaves -1 behind, so the destructor does not close the descriptor again after
    // an explicit Reset.
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  }

 private:
  int descriptor_;
  bool connected_ = false;
};

}  // namespace

TEST(CWSocket, LoopbackClientAndServerExchangeBytesBothWays) {
  for (const char* host : {"127.0.0.1", "localhost"}) {
    CWSocket listener = CWSocket::Listen(0, CWSocket::Scope::Loopback);
    ASSERT_NE(listener.GetLocalPort(), 0);
    CWSocket client = CWSocket::Connect(host, listener.GetLocalPort(), 2s);
    std::optional<CWSocket> server = listener.Accept(2s);
    ASSERT_TRUE(server.has_value()) << host;
    EXPECT_TRUE(server->IsConnected());
    EXPECT_TRUE(client.IsConnected());
    // A listener is open but has no peer, so it does not count as connected.
    EXPECT_FALSE(listener.IsConnected());
    EXPECT_EQ(server->GetPeerAddress(), "127.0.0.1");

    EXPECT_EQ(SendText(client, "RCVR:REMOTE:VER?\r\n"), SocketStatus::Done);
    EXPECT_EQ(server->WaitReadable(2s), SocketStatus::DataWaiting);
    // The command is 16 characters plus the line ending, 18 bytes.
    EXPECT_EQ(ReceiveText(*server, 18), "RCVR:REMOTE:VER?\r\n");
    // The length 7 is given because the text holds a zero byte, at which a plain literal would
    // end: 3 characters, the line ending, the zero and the x.
    EXPECT_EQ(SendText(*server, std::string("0.1\r\n\0x", 7)), SocketStatus::Done);
    EXPECT_EQ(ReceiveText(client, 7), std::string("0.1\r\n\0x", 7));
  }
}

TEST(CWSocket, WaitsEndAtTheirTimeOutOrWhenWoken) {
  LoopbackPair pair;
  ASSERT_TRUE(pair.server.IsOpen());
  EXPECT_FALSE(pair.listener.Accept(20ms).has_value());
  EXPECT_EQ(pair.server.WaitReadable(20ms), SocketStatus::TimedOut);
  std::vector<char> buffer(16, 'x');
  // Starts at 99 to show that a timed-out Receive sets the count to 0 and does not leave the old
  // value.
  std::size_t received = 99;
  EXPECT_EQ(pair.server.Receive(buffer, received, 20ms), SocketStatus::TimedOut);
  EXPECT_EQ(received, 0u);

  CWWakeEvent wake;
  // The signal is meant to come while the wait is on; coming before it, it must end the wait as well.
  std::thread waker([&] {
    std::this_thread::sleep_for(50ms);
    wake.Signal();
  });
  // Waits of a minute that end far sooner: the event, not the time-out, ended them.
  const Clock::time_point start = Clock::now();
  // A woken wait returns the same status as an expired one, so the elapsed time below is what
  // tells them apart.
  EXPECT_EQ(pair.server.WaitReadable(60s, &wake), SocketStatus::TimedOut);
  EXPECT_FALSE(pair.listener.Accept(60s, &wake).has_value()) << "a signalled event stays signalled";
  EXPECT_LT(Clock::now() - start, 20s);
  waker.join();
  // Neither wait used up the signal; it lasts until Clear, after which waits run to their time-out
  // or to arriving data again.
  EXPECT_TRUE(wake.Wait(0ms));
  wake.Clear();
  EXPECT_FALSE(wake.Wait(10ms));
  EXPECT_EQ(pair.server.WaitReadable(10ms, &wake), SocketStatus::TimedOut);
  EXPECT_EQ(SendText(pair.client, "x"), SocketStatus::Done);
  EXPECT_EQ(pair.server.WaitReadable(2s, &wake), SocketStatus::DataWaiting);
}

TEST(CWSocket, CreationFailuresNameTheirStep) {
  CWSocket listener = CWSocket::Listen(0);
  const std::uint16_t port = listener.GetLocalPort();
  try {
    // The first listener still holds the port, so the loopback listener must fail at its bind
    // step.
    CWSocket::Listen(port, CWSocket::Scope::Loopback);
    FAIL() << "a second listener on one port";
  } catch (const CWSocketError& error) {
    EXPECT_EQ(error.GetStep(), CWSocketError::Step::Bind);
    EXPECT_TRUE(error.IsAddressInUse());
  }
  // With the listener gone nobody accepts on the port, so the next connect is refused at once
  // rather than timing out.
  listener.Close();
  try {
    CWSocket::Connect("127.0.0.1", port, 2s);
    FAIL() << "connected to a closed port";
  } catch (const CWSocketError& error) {
    EXPECT_EQ(error.GetStep(), CWSocketError::Step::Connect);
    EXPECT_EQ(error.GetErrorNumber(), ECONNREFUSED);
  }
  try {
    CWSocket::Connect("", port, 2s);
    FAIL() << "connected to an empty host name";
  } catch (const CWSocketError& error) {
    EXPECT_EQ(error.GetStep(), CWSocketError::Step::Resolve);
  }
}

TEST(CWSocket, ListenerReopensOnItsPortAfterServedConnections) {
  // The server closing first leaves its side in TIME_WAIT, which must not keep the port from a new
  // listener (a disabled and re-enabled remote control).
  std::uint16_t port = 0;
  {
    LoopbackPair pair;
    port = pair.listener.GetLocalPort();
    pair.server.Close();
    std::size_t received = 0;
    std::vector<char> buffer(8);
    // Seeing the end of the stream here confirms that the server's close reached the client before
    // the client closes its own side.
    EXPECT_EQ(pair.client.Receive(buffer, received, 2s), SocketStatus::ClosedByPeer);
  }
  EXPECT_NO_THROW(CWSocket::Listen(port, CWSocket::Scope::Loopback));
}

TEST(CWSocket, LostPeersAreReportedWithoutSignals) {
  {
    LoopbackPair pair;
    pair.client.Close();
    // The end of the stream also makes a socket readable, so the wait reports data and the Receive
    // after it reveals the close.
    EXPECT_EQ(pair.server.WaitReadable(2s), SocketStatus::DataWaiting);
    std::vector<char> buffer(8);
    std::size_t received = 0;
    EXPECT_EQ(pair.server.Receive(buffer, received, 2s), SocketStatus::ClosedByPeer);
  }
  {
    CWSocket listener = CWSocket::Listen(0, CWSocket::Scope::Loopback);
    ResettingClient client(listener.GetLocalPort());
    ASSERT_TRUE(client.IsConnected());
    // The connection is accepted before the reset, so that the server side exists and sees it
    // break.
    std::optional<CWSocket> server = listener.Accept(2s);
    ASSERT_TRUE(server.has_value());
    client.Reset();
    EXPECT_EQ(server->WaitReadable(2s), SocketStatus::DataWaiting);
    std::vector<char> buffer(8);
    std::size_t received = 0;
    EXPECT_EQ(server->Receive(buffer, received, 2s), SocketStatus::ClosedByPeer);
    // The failed Receive has marked the socket as no longer connected, though the test has not
    // closed it.
    EXPECT_FALSE(server->IsConnected());
    // Sending into the reset connection must neither raise SIGPIPE nor claim success.
    EXPECT_EQ(SendText(*server, "late reply"), SocketStatus::NotConnected);
  }
  // A default socket has no descriptor behind it: its calls return a plain result instead of
  // throwing, and closing it is harmless.
  CWSocket closed;
  EXPECT_EQ(SendText(closed, "x"), SocketStatus::NotConnected);
  EXPECT_EQ(closed.WaitReadable(1ms), SocketStatus::NotConnected);
  EXPECT_FALSE(closed.Accept(1ms).has_value());
  EXPECT_EQ(closed.GetLocalPort(), 0);
  EXPECT_NO_THROW(closed.Close());
}

TEST(CWSocket, SendWaitsForASlowReaderUntilItsTimeOut) {
  LoopbackPair pair;
  // 4 MiB with a reader that sleeps first, so the send has to wait for room whenever the socket
  // buffers cannot take it all.
  const std::string reply(4 << 20, 'b');
  std::string arrived;
  std::thread reader([&] {
    std::this_thread::sleep_for(300ms);
    arrived = ReceiveText(pair.client, reply.size());
  });
  EXPECT_EQ(SendText(pair.server, reply, 20s), SocketStatus::Done);
  // The join must come before arrived is read, because the reader thread writes it.
  reader.join();
  EXPECT_EQ(arrived.size(), reply.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
  EXPECT_TRUE(arrived == reply);

  // Nobody reads now: the send gives up at its time-out instead of hanging.
  const std::string flood(64 << 20, 'f');
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(SendText(pair.server, flood, 200ms), SocketStatus::TimedOut);
  const auto took = Clock::now() - start;
  // Not earlier than the time-out; the upper bound is loose to allow for a busy machine.
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 10s);
}
