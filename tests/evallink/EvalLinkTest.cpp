/*
 * Drives an EvalLink against a simulated ACE service and checks what its calls return, which error
 * texts they leave and which request lines reach the service. A link is used in a fixed order:
 * Create, Connect, SetContextPath, then the requests, and the tests also take these steps out of
 * order to see the refusals. The link keeps the text of a failure through later successes, so the
 * checks within a test depend on the calls before them. The simulator stores parameters by context
 * path, records the lines it receives and can be switched to fail in several ways. Where the exact
 * reply bytes matter, a small one-shot socket service takes its place.
 */
#include "evallink/EvalLink.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "instruments/AceServiceSimulator.h"
#include "platform/CWSocket.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The parameters set on the simulator are stored under this path, so the link must select the same
// path before it can read them.
constexpr char kBoard[] = "\\System\\Subsystem_1\\AD9081-FMCA-EBZ\\AD9081";

// The error text as the receiver asks for it, with a buffer of 2048 characters.
std::wstring ErrorText(const EvalLink& link) {
  std::vector<wchar_t> buffer(2048, L'x');
  return link.GetErrorString(buffer.data(), static_cast<int>(buffer.size())) ? std::wstring(buffer.data())
                                                                               : L"<none>";
}

// A port on which nothing listens: the system's free port of a listener that is closed again.
int UnusedPort() {
  CWSocket listener = CWSocket::Listen(0, CWSocket::Scope::Loopback);
  // The return value is made before the listener's destructor closes the socket, so the port
  // number is still there to be read.
  return listener.GetLocalPort();
}

// Rounds down to whole milliseconds: 249.9 ms counts as 249. The steady clock keeps changes of the
// system time out of the measurement.
milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// GoogleTest makes a new fixture for each test, so every test begins with its own simulator and a
// link that has neither been created nor connected.
class EvalLinkTest : public ::testing::Test {
 protected:
  // Brings the link to the state in which parameters of kBoard can be read. A failed ASSERT leaves
  // just this function, and the calling test runs on.
  void Connect() {
    ASSERT_TRUE(link.Create());
    ASSERT_TRUE(link.Connect(EvalLink::kDefaultPort, ace.Host().c_str())) << ErrorText(link).size();
    ASSERT_TRUE(link.SetContextPath(kBoard));
  }

  // Declared before the link, so the service is running when the link is made and is still there
  // when the link is destroyed.
  AceServiceSimulator ace;
  EvalLink link{AceServiceSimulator::kPatientLinkTimeoutMs};
};

TEST_F(EvalLinkTest, KeepsTheLastFailureUntilAnotherFailureReplacesIt) {
  std::vector<wchar_t> buffer(16, L'x');
  EXPECT_FALSE(link.GetErrorString(buffer.data(), 16)) << "no failure yet";
  // Even without a text the buffer is made an empty string, so a caller that ignores the result
  // does not read old characters.
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_FALSE(link.GetErrorString(nullptr, 16));
  EXPECT_FALSE(link.GetErrorString(buffer.data(), 0));

  EXPECT_FALSE(link.Connect(2357, ace.Host().c_str())) << "the client manager comes first";
  EXPECT_EQ(ErrorText(link), L"The ACE client manager has not been created.");
  ASSERT_TRUE(link.Create());
  const int deadPort = UnusedPort();
  const std::string dead = "127.0.0.1:" + std::to_string(deadPort);
  // The port in the host text wins over the argument: the error below names deadPort, not 2357.
  EXPECT_FALSE(link.Connect(2357, dead.c_str()));
  EXPECT_FALSE(link.IsConnected());
  const std::wstring refused = L"No ACE remote-control service is running at 127.0.0.1:" +
                               std::to_wstring(deadPort) + L".";
  EXPECT_EQ(ErrorText(link), refused);

  EXPECT_TRUE(link.Connect(2357, ace.Host().c_str()));
  EXPECT_TRUE(link.IsConnected());
  EXPECT_EQ(ErrorText(link), refused) << "a success keeps the old text";

  // An empty host fails without a text of its own and clears the connected flag.
  EXPECT_FALSE(link.Connect(2357, ""));
  EXPECT_FALSE(link.Connect(2357, nullptr));
  EXPECT_FALSE(link.IsConnected());
  EXPECT_EQ(ErrorText(link), refused);
  // On a link without an earlier failure the same call leaves no text at all, which proves that
  // the text seen above was the old one and not made by the empty host.
  EvalLink fresh;
  ASSERT_TRUE(fresh.Create());
  EXPECT_FALSE(fresh.Connect(2357, ""));
  EXPECT_FALSE(fresh.IsConnected());
  EXPECT_EQ(ErrorText(fresh), L"<none>");

  // A message that does not fit is cut, terminator included.
  std::vector<wchar_t> small(6, L'x');
  // Six characters hold "No AC" and the terminator; a cut text still counts as success.
  EXPECT_TRUE(link.GetErrorString(small.data(), 6));
  EXPECT_EQ(std::wstring(small.data()), L"No AC");
}

// The version comes from static calls, so neither a link nor a service is needed here.
TEST(EvalLinkVersion, CopiesTheVersionCutToTheBuffer) {
  std::vector<wchar_t> large(128, L'x');
  EXPECT_TRUE(EvalLink::GetACEVersionString(large.data(), 128));
  EXPECT_EQ(std::wstring(large.data()), L"1.27.3250.1427");
  // A heap buffer of exactly 8 characters: a write past it would stop the sanitised build.
  std::vector<wchar_t> small(8, L'x');
  EXPECT_TRUE(EvalLink::GetACEVersionString(small.data(), 8));
  EXPECT_EQ(std::wstring(small.data()), L"1.27.32");
  // The version has 14 characters, so 15 is the smallest buffer that takes it whole with its
  // terminator.
  std::vector<wchar_t> exact(15, L'x');
  EXPECT_TRUE(EvalLink::GetACEVersionString(exact.data(), 15));
  EXPECT_EQ(std::wstring(exact.data()), L"1.27.3250.1427");
  EXPECT_FALSE(EvalLink::GetACEVersionString(nullptr, 128));
  EXPECT_FALSE(EvalLink::GetACEVersionString(small.data(), 0));
}

// Each row stores a text on the simulator and reads it through the getter of its type. The service
// is sent the type too, but the range and form of the text are judged by the link.
TEST_F(EvalLinkTest, ParsesEachTypeOfParameterText) {
  Connect();
  struct Case {
    const char* type;
    std::string text;
    bool accepted;
    double expected;
  };
  // The rows sit at the edges of what is taken: white space around a text is dropped but not
  // inside it ("12 3"), the words of a BOOL may be in any case while digits are refused, and a
  // BIGINT has the same 32-bit range as an INT. For DECIMAL, "nan" and the overflowing "1e999" are
  // refused.
  const Case cases[] = {
      {"BOOL", "TRUE", true, 1},        {"BOOL", " false ", true, 0},   {"BOOL", "\tTrue\r", true, 1},
      {"BOOL", "yes", false, 0},        {"BOOL", "1", false, 0},        {"BOOL", "", false, 0},
      {"BYTE", "255", true, 255},       {"BYTE", " 0 ", true, 0},       {"BYTE", "+7", true, 7},
      {"BYTE", "256", false, 0},        {"BYTE", "-1", false, 0},       {"BYTE", "1.5", false, 0},
      {"INT", "-2147483648", true, -2147483648.0},                      {"INT", "2147483647", true, 2147483647},
      {"INT", "2147483648", false, 0},  {"INT", "12 3", false, 0},      {"INT", "0x10", false, 0},
      {"BIGINT", "2147483647", true, 2147483647},                       {"BIGINT", "2147483648", false, 0},
      {"BIGINT", "-2147483649", false, 0},
      {"DECIMAL", "245.76", true, 245.76},                              {"DECIMAL", " -1.5e3 ", true, -1500},
      {"DECIMAL", "245,76", false, 0},  {"DECIMAL", "nan", false, 0},   {"DECIMAL", "1e999", false, 0},
      {"DECIMAL", "", false, 0},
  };
  // The process locale writes a decimal comma; the service's texts keep the point.
  const ScopedLocale german("de_DE.UTF-8");
  // Without this locale, a parser that follows the process locale could take "245.76" wrongly and
  // go unnoticed, so the test stops here.
  ASSERT_TRUE(german.Installed());
  for (const Case& c : cases) {
    const std::string what = std::string(c.type) + " \"" + c.text + "\"";
    ace.SetParameter(kBoard, "p", c.text);
    const std::string type = c.type;
    bool ok = false;
    double value = 0.0;
    // No row expects 99, so finding it after a refusal shows that the getter did not write to its
    // argument.
    const double untouched = 99.0;
    if (type == "BOOL") {
      bool v = true;
      ok = link.GetBoolParameter("p", v);
      // A bool cannot hold 99. It starts as true, and if a refusal leaves it true, 99 is reported
      // in its place; had the refusal written false, the value would be 0 and the check below
      // would fail.
      value = ok || !v ? static_cast<double>(v) : untouched;
    } else if (type == "BYTE") {
      std::uint8_t v = 99;
      ok = link.GetByteParameter("p", v);
      value = v;
    } else if (type == "INT") {
      int v = 99;
      ok = link.GetIntParameter("p", v);
      value = v;
    } else if (type == "BIGINT") {
      std::int32_t v = 99;
      ok = link.GetBigIntParameter("p", v);
      value = v;
    } else {
      double v = 99.0;
      ok = link.GetDecimalParameter("p", v);
      value = v;
    }
    EXPECT_EQ(ok, c.accepted) << what;
    EXPECT_EQ(value, c.accepted ? c.expected : untouched) << what << ": a refused text leaves the value";
    if (!c.accepted) {
      EXPECT_NE(ErrorText(link).find(L"of the ACE parameter \"p\" is not"), std::wstring::npos) << what;
    }
  }
  // The last row is a DECIMAL, so the last request recorded must name that type.
  EXPECT_EQ(ace.Lines("GET ").back(), "GET DECIMAL p");
}

// 2147483648 is one more than the largest 32-bit whole number, 2147483647. It must neither wrap to
// a negative count nor be clamped, and the caller's 5 stays.
TEST_F(EvalLinkTest, RefusesABigIntAbove32BitsWithAText) {
  Connect();
  ace.SetParameter(kBoard, "virtual-parameter-ch0-samplecount", "2147483648");
  std::int32_t count = 5;
  EXPECT_FALSE(link.GetBigIntParameter("virtual-parameter-ch0-samplecount", count));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(ErrorText(link),
            L"The value \"2147483648\" of the ACE parameter \"virtual-parameter-ch0-samplecount\" is not a 32-bit "
            L"whole number.");
}

// Goes from errors the service reports to those the link finds itself before sending. Both leave a
// text, and neither ends the session.
TEST_F(EvalLinkTest, PassesTheServicesErrorsOnAsItsText) {
  Connect();
  bool value = false;
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-nothing", value));
  EXPECT_EQ(ErrorText(link), L"Unknown parameter \"virtual-parameter-nothing\".");
  ace.SetParameterError(kBoard, "virtual-parameter-iscomplex", "Kein Zugriff auf µ-Parameter.");
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-iscomplex", value));
  // The µ takes two bytes in UTF-8 and must arrive as one wide character, not two.
  EXPECT_EQ(ErrorText(link), L"Kein Zugriff auf \u00b5-Parameter.");
  // An empty message fails all the same and leaves no text.
  ace.SetParameterError(kBoard, "virtual-parameter-iscomplex", "");
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-iscomplex", value));
  // Here the old text is cleared, unlike after a Connect with an empty host, which keeps it.
  EXPECT_EQ(ErrorText(link), L"<none>");

  EXPECT_FALSE(link.SetContextPath("\\System\\Nowhere"));
  EXPECT_EQ(ErrorText(link), L"Unknown context path \"\\System\\Nowhere\".");
  EXPECT_FALSE(link.GetBoolParameter(nullptr, value));
  EXPECT_EQ(ErrorText(link), L"Null pointer to parameter name.");
  // A line break would start a request of its own: it is refused before anything is sent.
  ace.ClearLines();
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-iscomplex\nSETBOOL x 1", value));
  EXPECT_EQ(ErrorText(link), L"A text for the ACE service holds a line break or a zero character.");
  // 70000 characters exceed the limit of 65536 bytes for a request, so it is refused as a whole
  // and not cut.
  EXPECT_FALSE(link.GetBoolParameter(std::string(70000, 'n').c_str(), value));
  EXPECT_EQ(ErrorText(link), L"The request to the ACE service is longer than 65536 bytes.");
  EXPECT_TRUE(ace.Lines().empty());
  EXPECT_TRUE(link.GetBoolParameter("virtual-parameter-ch1-isenabled", value)) << "the session goes on";
  EXPECT_TRUE(value);
}

// Success and failure of a write are read from the error text here. The request carries 0 or 1,
// while the simulator stores "False" or "True".
TEST_F(EvalLinkTest, WritesABooleanParameter) {
  Connect();
  link.SetBoolParameter("virtual-parameter-ch0-isenabled", false);
  EXPECT_EQ(ace.GetParameter(kBoard, "virtual-parameter-ch0-isenabled"), "False");
  link.SetBoolParameter("virtual-parameter-ch3-isenabled", true);
  EXPECT_EQ(ace.GetParameter(kBoard, "virtual-parameter-ch3-isenabled"), "True");
  EXPECT_EQ(ErrorText(link), L"<none>");
  link.SetBoolParameter("virtual-parameter-missing", true);
  EXPECT_EQ(ErrorText(link), L"Unknown parameter \"virtual-parameter-missing\".");
  // The unknown parameter is in the list as well: it was sent, and the refusal came from the
  // service.
  EXPECT_EQ(ace.Lines("SETBOOL"), (std::vector<std::string>{"SETBOOL virtual-parameter-ch0-isenabled 0",
                                                             "SETBOOL virtual-parameter-ch3-isenabled 1",
                                                             "SETBOOL virtual-parameter-missing 1"}));
}

TEST_F(EvalLinkTest, AsksForCapturesWithTheirArgumentsInOrder) {
  TempFolder folder;
  Connect();
  const std::wstring raw = folder.Path().wstring() + L"/AD9081_peltadata";
  EXPECT_TRUE(link.AsyncRawCaptureToFile(raw.c_str()));
  // The two captures run on different boards, so the context path is changed between them.
  ASSERT_TRUE(link.SetContextPath(AceServiceSimulator::kADRV9040Path));
  const std::wstring prefix = folder.Path().wstring() + L"/ACE data \u00b5/ADRV9040_peltadata_";
  // The prefix holds a space and a µ, so the request must carry both unharmed although spaces also
  // separate its fields. The folder has to exist before files can be written to it.
  std::filesystem::create_directories(folder.Path() / "ACE data \u00b5");
  EXPECT_TRUE(link.DataCaptureToFile(prefix.c_str(), 100000, 5000));
  const std::string prefixUtf8 = (folder.Path() / "ACE data \u00b5").string() + "/ADRV9040_peltadata_";
  EXPECT_EQ(ace.Lines("RAWCAPTURE"), std::vector<std::string>{"RAWCAPTURE " + folder.Path().string() +
                                                              "/AD9081_peltadata"});
  EXPECT_EQ(ace.Lines("DATACAPTURE"), std::vector<std::string>{"DATACAPTURE 100000 5000 " + prefixUtf8 + " 1"});
  // The raw capture is asynchronous, and its call may return before the file is there. The files
  // are looked at once the simulator has finished.
  ASSERT_TRUE(ace.WaitForCaptures(milliseconds(10000)));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "AD9081_peltadata.bin"));
  // The service completes the prefix to a file name. A count of 100000 gives 400000 bytes, four
  // for each.
  EXPECT_EQ(std::filesystem::file_size(prefixUtf8 + "Rx1_(Band_0).bin"), 400000U);

  ace.SetCaptureError("Capture failed: no DMA.");
  EXPECT_FALSE(link.DataCaptureToFile(prefix.c_str(), 10, 5000));
  EXPECT_EQ(ErrorText(link), L"Capture failed: no DMA.");
  EXPECT_FALSE(link.AsyncRawCaptureToFile(nullptr));
  EXPECT_EQ(ErrorText(link), L"Null pointer to file name.");
}

// Create alone opens no session, so a request after it fails with a text of its own.
TEST_F(EvalLinkTest, NeedsASessionForEveryRequest) {
  bool value = false;
  ASSERT_TRUE(link.Create());
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-iscomplex", value));
  EXPECT_EQ(ErrorText(link), L"Not connected to the ACE remote-control service.");
  EXPECT_FALSE(link.Connect(0));
  EXPECT_EQ(ErrorText(link), L"Invalid port number 0 for the ACE service.");
  // The argument 2357 is a valid port, so each of these errors comes from the host text: a port
  // that is no number, one above 65535, a missing host name and an unclosed bracket.
  const struct {
    std::string host;
    std::wstring message;
  } badHosts[] = {
      {"127.0.0.1:http", L"Invalid port in the host \"127.0.0.1:http\" for the ACE service."},
      {"127.0.0.1:70000", L"Invalid port number 70000 for the ACE service."},
      {":5000", L"Invalid host \":5000\" for the ACE service."},
      {"[::1", L"Invalid host \"[::1\" for the ACE service."},
  };
  for (const auto& bad : badHosts) {
    EXPECT_FALSE(link.Connect(2357, bad.host.c_str())) << bad.host;
    EXPECT_EQ(ErrorText(link), bad.message) << bad.host;
  }
  const std::string local = "localhost:" + std::to_string(ace.Port());
  EXPECT_TRUE(link.Connect(2357, local.c_str())) << "a name resolves";
}

// Checks both that a failure comes in time and what it does to the session. A time-out ends the
// session, because a reply that comes late could otherwise be read as the answer to the next
// request.
TEST_F(EvalLinkTest, FailsWithinItsTimeOutsAndEndsABrokenSession) {
  ASSERT_TRUE(link.Create());
  const int deadPort = UnusedPort();
  const std::string dead = "127.0.0.1:" + std::to_string(deadPort);
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(link.Connect(2357, dead.c_str()));
  // A third of the link's time-out: a refused connection is never waited through.
  EXPECT_LT(Since(start), std::chrono::seconds(10));

  // A silent service: the bridge's own time-out passes, or the one it is made with. These links ask
  // nothing before the service falls silent, so no answer of a running service is raced.
  bool value = false;
  // Without a value the link is made by its default constructor and waits EvalLink::kTimeoutMs;
  // the expected text shows that as 1000 ms.
  const struct {
    std::optional<int> timeoutMs;
    const wchar_t* error;
  } silences[] = {
      {std::nullopt, L"The ACE remote-control service did not answer within 1000 ms."},
      {250, L"The ACE remote-control service did not answer within 250 ms."},
  };
  for (const auto& silence : silences) {
    EvalLink prompt = silence.timeoutMs ? EvalLink(*silence.timeoutMs) : EvalLink();
    ASSERT_TRUE(prompt.Create());
    ASSERT_TRUE(prompt.Connect(EvalLink::kDefaultPort, ace.Host().c_str()));
    ace.SetMode(AceServiceSimulator::Mode::Silent);
    start = Clock::now();
    EXPECT_FALSE(prompt.GetBoolParameter("virtual-parameter-iscomplex", value));
    // A tenth is allowed for the coarseness of timers: 225 ms for a time-out of 250 ms, 900 ms for
    // 1000 ms. The wide upper bound leaves room for a slow machine.
    EXPECT_GE(Since(start), milliseconds(silence.timeoutMs.value_or(EvalLink::kTimeoutMs) * 9 / 10));
    EXPECT_LT(Since(start), std::chrono::seconds(10));
    EXPECT_EQ(ErrorText(prompt), silence.error);
    // The late answer must not pass for the answer to a later request.
    ace.SetMode(AceServiceSimulator::Mode::Answer);
    EXPECT_FALSE(prompt.GetBoolParameter("virtual-parameter-iscomplex", value));
    EXPECT_EQ(ErrorText(prompt), L"Not connected to the ACE remote-control service.");
    // IsConnected therefore does not tell whether a session is open; after a time-out it stays
    // true while requests fail.
    EXPECT_TRUE(prompt.IsConnected()) << "the flag is the last Connect's";
  }

  // The link was created at the start of this test, so this also shows that a second Create
  // succeeds and that a link can connect after a failed attempt.
  Connect();
  ace.SetMode(AceServiceSimulator::Mode::EndlessReply);
  // The limit on the length ends the reading; an endless reply would otherwise keep the link
  // collecting data.
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-iscomplex", value));
  EXPECT_EQ(ErrorText(link), L"The reply of the ACE remote-control service is longer than 65536 bytes.");

  ace.SetMode(AceServiceSimulator::Mode::Refuse);
  // Connect itself still succeeds in this mode, and the closed connection is noticed at the first
  // request.
  ASSERT_TRUE(link.Connect(2357, ace.Host().c_str()));
  EXPECT_FALSE(link.GetBoolParameter("virtual-parameter-iscomplex", value));
  EXPECT_EQ(ErrorText(link), L"The ACE remote-control service closed the connection.");
}

// A service that answers its first request with the given bytes, whatever they are.
class OneReplyService {
 public:
  // The socket listens before the thread starts, so a client may connect as soon as the object
  // exists. The waits are bounded, so the thread ends even if no client comes or the client sends
  // nothing.
  explicit OneReplyService(std::string reply)
      : listener_(CWSocket::Listen(0, CWSocket::Scope::Loopback)), thread_([this, reply = std::move(reply)] {
          std::optional<CWSocket> client = listener_.Accept(milliseconds(10000));
          std::array<char, 4096> request{};
          std::size_t received = 0;
          if (client && client->Receive(request, received, milliseconds(10000)) == SocketStatus::Done) {
            static_cast<void>(client->Send(reply, milliseconds(1000)));
            // Stays open until the client has judged the reply.
            static_cast<void>(client->WaitReadable(milliseconds(10000)));
          }
        }) {}
  // Waits for the thread, which uses listener_ and must not outlive it.
  ~OneReplyService() { thread_.join(); }
  // The thread holds a pointer to this object, so a copy or an assignment would leave it working
  // on the wrong one.
  OneReplyService(const OneReplyService&) = delete;
  OneReplyService& operator=(const OneReplyService&) = delete;

  [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(listener_.GetLocalPort()); }

 private:
  // Must stay declared before thread_: members are built in this order, and the thread uses the
  // listener at once.
  CWSocket listener_;
  std::thread thread_;
};

// A reply is one line that begins with the whole word OK or ERR. A carriage return before the line
// end is accepted, but "OKAY" is not, and neither is a second line behind a valid first one. A
// bare ERR is understood and fails without a text.
TEST(EvalLinkProtocol, TakesOnlyOneOkOrErrLinePerRequest) {
  const struct {
    std::string reply;
    bool accepted;
    std::wstring error;
  } cases[] = {
      {"OK true\r\n", true, L"<none>"},
      {"OKAY true\n", false, L"The ACE remote-control service sent a reply that is not understood."},
      {"\n", false, L"The ACE remote-control service sent a reply that is not understood."},
      {"OK true\nOK false\n", false, L"The ACE remote-control service sent a reply that is not understood."},
      {"ERR\n", false, L"<none>"},
  };
  for (const auto& c : cases) {
    bool value = false;
    {
      OneReplyService service(c.reply);
      EvalLink link{AceServiceSimulator::kPatientLinkTimeoutMs};  // goes first, which ends the service's wait
      ASSERT_TRUE(link.Create());
      ASSERT_TRUE(link.Connect(EvalLink::kDefaultPort, service.Host().c_str()));
      EXPECT_EQ(link.GetBoolParameter("p", value), c.accepted) << c.reply;
      EXPECT_EQ(ErrorText(link), c.error) << c.reply;
      if (!c.accepted) {
        EXPECT_FALSE(link.GetBoolParameter("p", value)) << "a session whose replies cannot be trusted is over";
      }
    }
    // The one accepted reply says true and value starts as false, so value must equal accepted; a
    // refused reply, even one that begins with "OK true", leaves it false.
    EXPECT_EQ(value, c.accepted) << c.reply;
  }
}

}  // namespace
