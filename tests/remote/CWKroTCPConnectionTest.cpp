#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "FakeRemoteThread.h"
#include "RemoteTestSupport.h"
#include "core/ThreadMessages.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPControl.h"
#include "remote/CWKroTCPControlChildThread.h"
#include "remote/CWTCPServerSocket.h"
#include "support/RecordingWindowPort.h"

namespace {

using Clock = std::chrono::steady_clock;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A server with connections allowed on a free port; replies that stall give up after 300 ms. A tail
// without line end is parsed after the given silence.
class Serving : public RemoteTest {
 protected:
  explicit Serving(std::chrono::milliseconds tailSilence = CWKroTCPControlChildThread::kTailSilence)
      : control_{300ms, 0ms, {}, tailSilence} {}
  void SetUp() override {
    RemoteTest::SetUp();
    control_.SetPort(port_);
    control_.SetAllowConnections(true);
  }
  void TearDown() override {
    control_.Stop();
    RemoteTest::TearDown();
  }

  const std::uint16_t port_ = ProbeFreePort();
  CWKroTCPControl control_;
};

// The halves of a split command must arrive within the tail silence, which a loaded machine can
// stretch the client's pause beyond; this server waits for a tail as long as the tests wait for a reply.
class ServingPatiently : public Serving {
 protected:
  ServingPatiently() : Serving(kRemoteWaitLimit) {}
};

// A server whose commands drive a scripted engine. The client's pause that ends its sending is long
// enough that a loaded machine does not make one in the middle of a write.
class ServingAnEngine : public RemoteTest {
 protected:
  void SetUp() override {
    RemoteTest::SetUp();
    engine_.Start(mainWindow_);
    control_.SetPort(port_);
    control_.SetAllowConnections(true);
  }
  void TearDown() override {
    control_.Stop();
    RemoteTest::TearDown();
  }
  bool EngineStarted() {
    for (const FakeRemoteThread::Request& request : engine_.Requests()) {
      if (request.message == MSG_ENGINE_START) return true;
    }
    return false;
  }

  const std::uint16_t port_ = ProbeFreePort();
  RecordingWindowPort mainWindow_;
  FakeRemoteThread engine_{"CWKroEngineThread"};
  CWKroTCPControl control_{300ms, 0ms, [this] { return RemoteLinks{&engine_, nullptr, nullptr}; }, 1s};
};

// Connects, sends text and leaves: with a close (FIN), or with a reset (RST), as a client that is
// killed does.
void SendAndLeave(std::uint16_t port, const std::string& text, bool reset) {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(descriptor, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::send(descriptor, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  if (reset) {
    const linger abortive{1, 0};
    EXPECT_EQ(::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive), 0);
  }
  ::close(descriptor);
}

// A scripted engine whose sample block takes an hour of the server's clock to fetch, as a long reply
// takes seconds to leave: the time a reply takes is the server's, not a pause of the client's.
class SlowBlockEngine : public FakeRemoteThread {
 public:
  SlowBlockEngine() : FakeRemoteThread("CWKroEngineThread") {}
  CWKroTCPControlChildThread::Clock::time_point Now() const { return Clock::now() + std::chrono::hours(hoursPassed_); }
  void PassHours(int hours) { hoursPassed_ += hours; }

 protected:
  void OnMsgGetParam(CWGetSetData& request) override {
    if (request.GetParamId() == ENGINE_PARAM_CURRENT_DATA) ++hoursPassed_;
    FakeRemoteThread::OnMsgGetParam(request);
  }

 private:
  std::atomic<int> hoursPassed_{0};
};

}  // namespace

// After a close, a client reads a long reply and sends its next line at once: the line runs, for
// the client has not paused. The server waits for a pause as long as the tests wait for a reply, on a
// clock that the reply moves on by an hour; once the client then stays silent for longer, the server
// closes the connection.
TEST_F(RemoteTest, AfterACloseTheTimeALongReplyTakesIsNoPauseOfTheClient) {
  constexpr int kSamples = 1 << 16;
  RecordingWindowPort mainWindow;
  SlowBlockEngine engine;
  engine.Start(mainWindow);
  auto block = std::make_unique<CJCArrayTD>(kSamples);
  engine.Put(ENGINE_PARAM_CURRENT_DATA, MakeSnapshot(std::move(block)), 1);
  const std::uint16_t port = ProbeFreePort();
  CWKroTCPControlChildThread server(300ms, 0ms, [&engine] { return RemoteLinks{&engine, nullptr, nullptr}; },
                                    kRemoteWaitLimit, [&engine] { return engine.Now(); });
  server.Start();
  server.Allow(port);
  std::unique_ptr<TestClient> client = ConnectWhenListening(port);
  client->Send("RCVR:REMOTE:CLOSE\r\nRCVR:PROC:DATA:ACQ:BINARY?\r\n");
  EXPECT_EQ(client->Read(std::size_t{8} * kSamples).size(), std::size_t{8} * kSamples);
  client->Send("RCVR:REMOTE:ECHO\tread at once\r\n");
  EXPECT_EQ(client->Read(14), "read at once\r\n") << "the line after the reply runs, its text after the tab";
  engine.PassHours(2);
  EXPECT_TRUE(client->WaitClosed());
  client.reset();
  server.Quit();
  EXPECT_EQ(Count(ReadLog(), "Time: "), 0u) << "nothing was logged";
}

// A client that gave up while another held the server, by a close, a reset, or a close after a line
// without its end, has nothing run when its turn would have come; what it sent is logged.
TEST_F(ServingAnEngine, AWaitingClientThatLeftHasNothingRunAndItsLinesLogged) {
  struct Case {
    const char* what;
    std::string write;
    bool reset;
  };
  const Case cases[] = {
      {"a close", "RCVR:PROC:START\r\n", false},
      {"a reset", "RCVR:PROC:START\r\n", true},
      {"a close after a line without its end", "RCVR:PROC:START", false},
  };
  for (const Case& c : cases) {
    engine_.Reset();
    std::unique_ptr<TestClient> holder = ConnectWhenListening(port_);
    holder->Send("RCVR:REMOTE:VER?\r\n");
    ASSERT_EQ(holder->Read(5), "0.1\r\n") << c.what;
    SendAndLeave(port_, c.write, c.reset);
    holder.reset();
    // Served once the one that left has been dealt with: connected later, it waits behind it.
    std::unique_ptr<TestClient> next = ConnectWhenListening(port_);
    next->Send("RCVR:REMOTE:VER?\r\n");
    EXPECT_EQ(next->Read(5), "0.1\r\n") << c.what;
    EXPECT_FALSE(EngineStarted()) << c.what;
    next.reset();
    ASSERT_TRUE(WaitUntil([] { return !gRemoteClientConnected; })) << c.what;
  }
  const std::string log = ReadLog();
  EXPECT_EQ(Count(log, "A remote client closed its connection while it waited for its turn; the "), 3u) << log;
  EXPECT_EQ(Count(log, "bytes it sent were not run: \r\n\"RCVR:PROC:START"), 3u) << log;
  EXPECT_TRUE(presenter_->Errors().empty());
}

// Text that ends with the connection is a last line: it runs whether the client closes its side or
// asked for the close before it, and a close request lets everything the client sent behind it run.
TEST_F(ServingAnEngine, TheLastLineRunsWithoutItsLineEnd) {
  struct Case {
    const char* what;
    std::string write;
    bool clientCloses;
  };
  const Case cases[] = {
      {"the client closes after a line without its end", "RCVR:PROC:START", true},
      {"a line without its end follows a close", "RCVR:REMOTE:CLOSE\r\nRCVR:PROC:START", false},
      {"both", "RCVR:REMOTE:CLOSE\r\nRCVR:PROC:START", true},
  };
  for (const Case& c : cases) {
    engine_.Reset();
    std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
    client->Send(c.write);
    if (c.clientCloses) {
      client.reset();
    } else {
      EXPECT_TRUE(client->WaitClosed()) << c.what;
    }
    EXPECT_TRUE(WaitUntil([this] { return EngineStarted(); })) << c.what;
    ASSERT_TRUE(WaitUntil([] { return !gRemoteClientConnected; })) << c.what;
  }
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_EQ(Count(ReadLog(), "Time: "), 0u) << "nothing was logged";
}

TEST_F(ServingAnEngine, ALongLineBehindACloseIsLoggedAndTheLinesAfterItRun) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  client->Send("RCVR:REMOTE:CLOSE\r\n" + std::string(std::size_t{2} << 20, 'e') + "\r\nRCVR:REMOTE:ECHO a\r\nRCVR:PROC:START");
  EXPECT_EQ(client->Read(3), "a\r\n");
  EXPECT_TRUE(client->WaitClosed());
  EXPECT_TRUE(WaitUntil([this] { return EngineStarted(); }));
  const std::string log = ReadLog();
  EXPECT_EQ(Count(log, "Time: "), 1u) << log;
  EXPECT_EQ(Count(log, "\"\r\nThe line is longer than 1048576 bytes and was not run."), 1u) << log;
}

TEST_F(Serving, AnswersOneClientAtATimeAndCloseLetsTheNextIn) {
  std::unique_ptr<TestClient> first = ConnectWhenListening(port_);
  first->Send("RCVR:REMOTE:VER?\r\n");
  EXPECT_EQ(first->Read(5), "0.1\r\n");
  first->Send("rcvr:remote:ver?\r\nRCVR:REMOTE:ECHO Hello World\r\n");
  EXPECT_EQ(first->Read(18), "0.1\r\nHello World\r\n");
  EXPECT_TRUE(gRemoteClientConnected);

  TestClient second(port_);
  second.Send("RCVR:REMOTE:VER?\r\n");
  // The first client's request, sent after the second's, is answered while the second still waits.
  first->Send("RCVR:REMOTE:ECHO still first\r\n");
  EXPECT_EQ(first->Read(13), "still first\r\n");
  EXPECT_TRUE(second.StaysSilent(0ms)) << "the second client waits in the backlog";

  first->Send("RCVR:REMOTE:CLOSE\r\nRCVR:REMOTE:ECHO last\r\n");
  EXPECT_EQ(first->Read(6), "last\r\n") << "the rest of the block still runs";
  EXPECT_TRUE(first->WaitClosed());
  // The next client is served at once: without an error (no retry pause) the server waits only for
  // events, and a missed wake-up would hold the client for an hour, far beyond the read's limit.
  EXPECT_EQ(second.Read(5), "0.1\r\n");
  EXPECT_TRUE(presenter_->Errors().empty());
}

TEST_F(Serving, AClientStaysButIsNotServedWhileConnectionsAreDisabled) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  client->Send("RCVR:REMOTE:VER?\r\n");
  ASSERT_EQ(client->Read(5), "0.1\r\n");
  control_.SetAllowConnections(false);
  client->Send("RCVR:REMOTE:ECHO later\r\n");
  EXPECT_TRUE(client->StaysSilent(300ms));
  control_.SetAllowConnections(true);
  EXPECT_EQ(client->Read(7), "later\r\n");
}

TEST_F(ServingPatiently, CommandsSplitAcrossReadsAreReassembled) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  client->Send("RCVR:REMOTE:V");
  EXPECT_TRUE(client->StaysSilent(20ms));
  client->Send("ER?\r\n");
  EXPECT_EQ(client->Read(5), "0.1\r\n");
  EXPECT_TRUE(client->StaysSilent(300ms)) << "one reply only";
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_EQ(Count(ReadLog(), "Time: "), 0u) << "nothing was logged";
}

TEST_F(Serving, ATailWithoutLineEndIsAnsweredAfterThePause) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  const Clock::time_point sent = Clock::now();
  client->Send("RCVR:REMOTE:VER?");
  EXPECT_EQ(client->Read(5), "0.1\r\n") << "a tail without line end is answered after a pause";
  EXPECT_GE(Clock::now() - sent, 150ms);
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_EQ(Count(ReadLog(), "Time: "), 0u) << "nothing was logged";
}

TEST_F(Serving, ErrorsGoToTheLogWhileAClientIsConnected) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  client->Send("RCVX:REMOTE:VER?\r\n");
  ASSERT_TRUE(WaitUntil([this] { return Count(ReadLog(), "Time: ") == 1; }));
  client->Send("RCVR:REMOTE:ECHO alive\r\n");
  EXPECT_EQ(client->Read(7), "alive\r\n") << "the bad block sent nothing; the next one is served";
  std::string log = ReadLog();
  EXPECT_EQ(Count(log, "Time: "), 1u);
  EXPECT_NE(log.find("Error parsing TCP command: \r\n\"RCVX:REMOTE:VER?\\r\\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\"\r\nError at location 5: REMOTE:VER?"), std::string::npos) << log;

  std::thread([] { ReportError(CJError("Engine trouble.", "CWKroEngine::Step")); }).join();
  log = ReadLog();
  EXPECT_EQ(Count(log, "Time: "), 2u);
  EXPECT_NE(log.find("Engine trouble."), std::string::npos);
  EXPECT_TRUE(presenter_->Errors().empty());

  client.reset();
  ASSERT_TRUE(WaitUntil([] { return !gRemoteClientConnected; }));
  std::thread([] { ReportError(CJError("Engine trouble again.", "CWKroEngine::Step")); }).join();
  ASSERT_TRUE(presenter_->WaitForErrors(1));
  EXPECT_EQ(presenter_->Errors()[0].GetMessage(), "Engine trouble again.");
  EXPECT_EQ(Count(ReadLog(), "Time: "), 2u);
}

// However the network joins the client's writes, a refused line costs only itself and is logged.
TEST_F(Serving, ARefusedLineCostsOnlyItselfWhicheverWriteItCameIn) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  client->Send("RCVR:REMOTE:ECHO first\r\n");
  client->Send("RCVR:PROC:TYPE BOGUS\r\n");
  client->Send("RCVR:REMOTE:ECHO second\r\n");
  EXPECT_EQ(client->Read(15), "first\r\nsecond\r\n");
  client->Send("RCVR:REMOTE:ECHO " + std::string(std::size_t{2} << 20, 'e') + "\r\n");
  client->Send("RCVR:REMOTE:VER?\r\n");
  EXPECT_EQ(client->Read(5), "0.1\r\n");
  const std::string log = ReadLog();
  EXPECT_EQ(Count(log, "Time: "), 2u) << log;
  EXPECT_EQ(Count(log, "Error parsing TCP command: \r\n\"RCVR:PROC:TYPE BOGUS\\r\\n\""), 1u) << log;
  EXPECT_EQ(Count(log, "\"\r\nThe line is longer than 1048576 bytes and was not run."), 1u) << log;
}

TEST_F(Serving, ClientsThatStallOrResetAreDroppedAndTheNextServed) {
  {
    // Sends echo commands without ever reading: the replies fill the connection until one stalls.
    std::unique_ptr<TestClient> stalled = ConnectWhenListening(port_);
    std::string commands;
    for (int i = 0; i < 4000; ++i) commands += "RCVR:REMOTE:ECHO " + std::string(250, 'e') + "\r\n";
    bool refused = false;
    for (int round = 0; round < 256 && !refused; ++round) {
      refused = stalled->Socket().Send(std::span<const char>(commands.data(), commands.size()), 5s) !=
                SocketStatus::Done;
    }
    EXPECT_TRUE(refused) << "the server closed the stalled client";
  }
  ASSERT_TRUE(WaitUntil([this] { return Count(ReadLog(), "did not take the reply in time") == 1; }));

  {
    // Closing with replies unread resets the connection in the middle of the server's replies.
    std::unique_ptr<TestClient> resetting = ConnectWhenListening(port_);
    std::string commands;
    for (int i = 0; i < 2000; ++i) commands += "RCVR:REMOTE:ECHO " + std::string(250, 'r') + "\r\n";
    resetting->Send(commands);
  }
  std::unique_ptr<TestClient> next = ConnectWhenListening(port_);
  next->Send("RCVR:REMOTE:VER?\r\n");
  EXPECT_EQ(next->Read(5), "0.1\r\n");
  EXPECT_EQ(Count(ReadLog(), "Time: "), 1u) << "a reset is no error";
}

TEST_F(RemoteTest, LargeRepliesReachASlowReaderWhole) {
  CWTCPServerSocket listener;
  const std::uint16_t port = ProbeFreePort();
  listener.Create(port);
  TestClient client(port);
  std::unique_ptr<CWTCPServerSocket> server = listener.AcceptConnection(5s, nullptr);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->GetPeerAddress(), "127.0.0.1");

  const std::string reply(4 << 20, 'q');
  std::string arrived;
  std::thread reader([&] {
    std::this_thread::sleep_for(500ms);  // the client is late, not the test
    arrived = client.Read(reply.size());
  });
  EXPECT_EQ(server->SendBytes(reply), SocketStatus::Done);
  reader.join();
  EXPECT_TRUE(arrived == reply);

  EXPECT_EQ(server->SendText("no line feed"), SocketStatus::Done);
  EXPECT_EQ(server->SendText("0.1\r\n"), SocketStatus::Done);
  EXPECT_EQ(client.Read(18), "no line feed\n0.1\r\n");
}
