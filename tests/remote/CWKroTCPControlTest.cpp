/*
 * Checks how remote TCP connections are switched on and off, by acting as a client on the port and
 * looking at what is answered, refused or reported. Enabling claims a mutex named after the port,
 * and a child thread opens the listener, so effects on the socket or in the error list can lag
 * behind the call that caused them and are waited for. The port is set before connections are
 * allowed, because a running listener keeps the port it started with. The last test drives the
 * control through its own thread's parameter and settings messages.
 */
#include "remote/CWKroTCPControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RemoteTestSupport.h"
#include "core/CJAppSettings.h"
#include "core/CWGetSetData.h"
#include "platform/CWNamedMutex.h"
#include "remote/CWKroTCPControlThread.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"

namespace {

// True when a client on the port gets its version query answered.
bool Serves(std::uint16_t port) {
  std::unique_ptr<TestClient> client = ConnectWhenListening(port);
  client->Send("RCVR:REMOTE:VER?\r\n");
  // The reply is exactly five bytes: three for the version and two for the line end. Returning
  // destroys the client, so its connection lasts no longer than this call.
  return client->Read(5) == "0.1\r\n";
}

// True only when the connection fails with ECONNREFUSED. A connection that succeeds gives false,
// and so does any other socket error, so a different failure cannot pass for a closed port.
bool Refuses(std::uint16_t port) {
  try {
    TestClient client(port);
    return false;
  } catch (const CWSocketError& error) {
    return error.GetErrorNumber() == ECONNREFUSED;
  }
}

class Controlling : public RemoteTest {
 protected:
  // Each call writes to the same file and returns the same settings_ member, so a later call
  // replaces what an earlier one set up. The header is put in front here; callers pass just the
  // key lines, with their line ends.
  CJAppSettings& SettingsFile(const std::string& lines) {
    settings_.SetFileName(folder_.Path() / "test.config");
    TempFolder::Write(settings_.GetFileName(), "Settings File v1\n" + lines);
    return settings_;
  }

  // googletest builds a new fixture for each test, so each test probes a port of its own.
  const std::uint16_t port_ = ProbeFreePort();
  CJAppSettings settings_;
};

}  // namespace

TEST_F(Controlling, DefaultsAreDisabledOnPort5025) {
  CWKroTCPControl control;
  EXPECT_FALSE(control.GetAllowConnections());
  EXPECT_EQ(control.GetPort(), 5025);
  EXPECT_EQ(CWKroTCPControl::MutexName(5025), "Global\\PeltaXcvrTCP5025");
}

TEST_F(Controlling, OneInstancePerPortHoldsItsMutex) {
  CWKroTCPControl first;
  first.SetPort(port_);
  first.SetAllowConnections(true);
  EXPECT_TRUE(Serves(port_));
  // This attempt comes from the same process and is still refused, so two controls inside one
  // program exclude each other too.
  EXPECT_EQ(CWNamedMutex().Acquire(CWKroTCPControl::MutexName(port_)), CWNamedMutex::Result::HeldElsewhere);

  CWKroTCPControl second;
  second.SetPort(port_);
  // A refused enable does not throw. It leaves the flag off and presents a message, which is
  // recorded apart from the errors checked at the end of the test.
  second.SetAllowConnections(true);
  EXPECT_FALSE(second.GetAllowConnections());
  ASSERT_EQ(presenter_->Messages().size(), 1u);
  EXPECT_EQ(presenter_->Messages()[0], "Another instance of Pelta Transceiver is currently accepting\nTCP connections on port " +
                                           std::to_string(port_) + ".\nPlease choose a different TCP port number.");

  const std::uint16_t otherPort = ProbeFreePort();
  second.SetPort(otherPort);
  second.SetAllowConnections(true);
  EXPECT_TRUE(second.GetAllowConnections());
  EXPECT_TRUE(Serves(otherPort));
  EXPECT_TRUE(Serves(port_));

  // Disabling gives the mutex back before it returns: the next line acquires it without waiting.
  first.SetAllowConnections(false);
  EXPECT_EQ(CWNamedMutex().Acquire(CWKroTCPControl::MutexName(port_)), CWNamedMutex::Result::Acquired);
  EXPECT_TRUE(presenter_->Errors().empty());
}

TEST_F(Controlling, ANewPortActsOnlyAfterDisableAndEnable) {
  CWKroTCPControl control;
  control.SetPort(port_);
  control.SetAllowConnections(true);
  ASSERT_TRUE(Serves(port_));

  const std::uint16_t newPort = ProbeFreePort();
  control.SetPort(newPort);
  // Connections are already allowed, so this second enable restarts nothing: the old port keeps
  // serving and nobody listens on the new one.
  control.SetAllowConnections(true);
  EXPECT_TRUE(Serves(port_));
  EXPECT_TRUE(Refuses(newPort));

  control.SetAllowConnections(false);
  ASSERT_TRUE(WaitUntil([&] { return Refuses(port_); })) << "disabling drops the listener";
  control.SetAllowConnections(true);
  EXPECT_TRUE(Serves(newPort));
  EXPECT_TRUE(Refuses(port_));
}

TEST_F(Controlling, PortsOutsideTheTcpRangeAreRefused) {
  CWKroTCPControl control;
  // The accepted range is 1 to 65535, so 0 and 65536 are its nearest neighbours on either side.
  for (const int port : {0, -1, 65536, 70000}) {
    const CJError error = CatchCJError([&] { control.SetPort(port); });
    EXPECT_EQ(error.GetMessage(), "Invalid TCP port number.") << port;
  }
  EXPECT_EQ(control.GetPort(), 5025);
  // The whole text has to be a number: "6000abc" is refused rather than read as 6000, while blanks
  // around a number are accepted.
  for (const char* text : {"abc", "", "6000abc", "0", "70000", "-5"}) {
    EXPECT_EQ(CatchCJError([&] { CWKroTCPControl::ParsePort(text); }).GetMessage(), "Invalid TCP port number.")
        << text;
  }
  EXPECT_EQ(CWKroTCPControl::ParsePort(" 6000 "), 6000);
  EXPECT_EQ(CWKroTCPControl::ParsePort("65535"), 65535);
  EXPECT_EQ(CWKroTCPControl::ParsePort("1"), 1);
}

TEST_F(Controlling, SettingsSaveAndRecall) {
  CWKroTCPControl saved;
  saved.SetPort(6000);
  settings_.SetFileName(folder_.Path() / "saved.config");
  settings_.ResetContents();
  saved.SaveSettings(settings_);
  EXPECT_EQ(TempFolder::Read(settings_.GetFileName()),
            "Settings File v1\nRemote:Allow connections = 0\nRemote:TCP port number = 6000\n");

  CWKroTCPControl recalled;
  // The listener has to come up on the recalled port and not on the default 5025, so the port must
  // be in place before the recalled flag takes effect.
  recalled.RecallSettings(SettingsFile("Remote:TCP port number = " + std::to_string(port_) +
                                       "\nRemote:Allow connections = 1\n"));
  EXPECT_TRUE(recalled.GetAllowConnections());
  EXPECT_EQ(recalled.GetPort(), port_);
  EXPECT_TRUE(Serves(port_));

  CWKroTCPControl untouched;
  // A file with neither key is no error; the control keeps the values it had.
  untouched.RecallSettings(SettingsFile("Other:Key = 1\n"));
  EXPECT_FALSE(untouched.GetAllowConnections());
  EXPECT_EQ(untouched.GetPort(), 5025);

  for (const char* bad : {"0", "70000", "abc"}) {
    CWKroTCPControl refused;
    const CJError error = CatchCJError([&] {
      // The file also asks for connections to be allowed. The bad port has to stop the recall
      // before that is applied, or the control would start listening on its old port.
      refused.RecallSettings(SettingsFile(std::string("Remote:TCP port number = ") + bad +
                                          "\nRemote:Allow connections = 1\n"));
    });
    EXPECT_EQ(error.GetMessage(), "Invalid TCP port number.") << bad;
    EXPECT_EQ(error.GetCallStack(), "CWKroTCPControl::RecallSettings\n") << bad;
    EXPECT_FALSE(refused.GetAllowConnections()) << bad;
    EXPECT_EQ(refused.GetPort(), 5025) << bad;
  }
}

TEST_F(Controlling, APortTakenElsewhereIsReportedOnceAndRetriedQuietly) {
  // This plain listening socket takes the port without taking its mutex, so enabling succeeds and
  // the failure shows only when the child thread tries to listen.
  std::optional<CWSocket> other = CWSocket::Listen(port_);
  CWKroTCPControl control;
  control.SetPort(port_);
  control.SetAllowConnections(true);
  EXPECT_TRUE(control.GetAllowConnections()) << "another program holds the port, not another instance";
  ASSERT_TRUE(presenter_->WaitForErrors(1));
  const CJError error = presenter_->Errors()[0];
  EXPECT_EQ(error.GetMessage(), "Error creating a listening socket.\nAnother program is already listening on port number " +
                                    std::to_string(port_) + ".");
  EXPECT_EQ(error.GetCallStack(), "CWTCPServerSocket::Create\nCWKroTCPControlChildThread::OnIdle\n");

  other.reset();
  EXPECT_TRUE(Serves(port_)) << "the next quiet retry listens";
  EXPECT_EQ(presenter_->Errors().size(), 1u);
}

TEST_F(Controlling, ThreadServesRequestsAndTheSettingsChain) {
  RecordingWindowPort mainWindow;
  CWKroTCPControlThread thread;
  thread.Start(mainWindow);

  // The port goes in before the flag, since enabling uses the port set at that moment. The cast
  // sends it as an int, the type it is read back into below.
  thread.SetParam(static_cast<int>(port_), TCPCONTROL_PARAM_PORT);
  thread.SetParam(true, TCPCONTROL_PARAM_ALLOW);
  bool allow = false;
  int port = 0;
  thread.GetParam(allow, TCPCONTROL_PARAM_ALLOW);
  thread.GetParam(port, TCPCONTROL_PARAM_PORT);
  EXPECT_TRUE(allow);
  EXPECT_EQ(port, port_);
  EXPECT_TRUE(Serves(port_));

  // The call stacks lead from the control through the message handler to the function called here,
  // so an error raised in the control reaches the caller.
  const ExpectedError errors[] = {
      {"unknown get", [&] { thread.GetParam(port, 3); }, 0, "Unknown parameter type.",
       "CWKroTCPControl::GetParam\nCWKroTCPControlThread::OnMsgGetParam\nCWUIThread::GetParam\n"},
      {"unknown set", [&] { thread.SetParam(1, 3); }, 0, "Unknown parameter type.",
       "CWKroTCPControl::SetParam\nCWKroTCPControlThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
      {"port out of range", [&] { thread.SetParam(70000, TCPCONTROL_PARAM_PORT); }, 0, "Invalid TCP port number.",
       "CWKroTCPControl::SetParam\nCWKroTCPControlThread::OnMsgSetParam\nCWUIThread::SetParam\n"},
  };
  ExpectErrors(errors);

  // A recall that fails still answers the settings chain (reported to the presenter once the client
  // of Serves is seen gone).
  ASSERT_TRUE(WaitUntil([] { return !gRemoteClientConnected; }));
  thread.PutMessage(MSG_RECALL_SETTINGS, SettingsFile("Remote:TCP port number = abc\n"));
  // The cast to the base class comes first because a base pointer may differ from the derived one,
  // and the message carries the address of the CWUIThread part.
  const auto self = reinterpret_cast<std::uintptr_t>(static_cast<CWUIThread*>(&thread));
  EXPECT_TRUE(mainWindow.WaitFor(WM_RECALL_SETTINGS_DONE, self));
  ASSERT_TRUE(presenter_->WaitForErrors(1));
  EXPECT_EQ(presenter_->Errors()[0].GetMessage(), "Invalid TCP port number.");

  // Quitting ends the connection thread, which drops its client.
  std::unique_ptr<TestClient> client = ConnectWhenListening(port_);
  // A connection can succeed while it still waits to be accepted. The answered query proves that
  // the connection thread really holds this client before the shutdown.
  client->Send("RCVR:REMOTE:VER?\r\n");
  EXPECT_EQ(client->Read(5), "0.1\r\n");
  thread.Shutdown();
  EXPECT_TRUE(client->WaitClosed());
  EXPECT_TRUE(Refuses(port_));
}
