#include "app/forms/CJTCPControlForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "remote/CWKroTCPControl.h"
#include "remote/CWKroTCPControlThread.h"
#include "remote/RemoteTestSupport.h"
#include "support/RecordingWindowPort.h"

namespace {

// The form with a running remote-control thread and a host of the test's choosing.
class TCPControlForm : public RemoteTest {
 protected:
  void SetUp() override {
    RemoteTest::SetUp();
    thread_.Start(mainWindow_);
    gTCPControlThread = &thread_;
  }
  void TearDown() override {
    gTCPControlThread = nullptr;
    thread_.Shutdown();
    RemoteTest::TearDown();
  }

  static CJTCPControlForm MakeForm(std::optional<std::string> hostName,
                                   std::vector<CWNetworkAddress> interfaces = {{"eth0", "10.0.0.1", true, false}}) {
    return CJTCPControlForm([hostName] { return hostName; }, [interfaces] { return interfaces; });
  }

  RecordingWindowPort mainWindow_;
  CWKroTCPControlThread thread_;
};

}  // namespace

// The address field lists what a client on another computer can reach, from the interfaces' own
// addresses: the host name of a machine at 192.0.2.2 may resolve to 127.0.0.1 alone.
TEST_F(TCPControlForm, ShowsTheSettingsAndThisHost) {
  struct Case {
    const char* what;
    std::optional<std::string> hostName;
    std::vector<CWNetworkAddress> interfaces;
    std::string hostShown;
    std::string addressShown;
  };
  const CWNetworkAddress lo{"lo", "127.0.0.1", true, true};
  const CWNetworkAddress eth0{"eth0", "192.0.2.2", true, false};
  const CWNetworkAddress wlan0{"wlan0", "198.51.100.7", true, false};
  const CWNetworkAddress down{"eth1", "203.0.113.9", false, false};
  const Case cases[] = {
      {"loopback listed first", "vm", {lo, eth0}, "vm", "192.0.2.2"},
      {"two interfaces up, one down", "lab-pc", {lo, eth0, down, wlan0}, "lab-pc", "192.0.2.2, 198.51.100.7"},
      {"only the loopback", "lab-pc", {lo, down}, "lab-pc", "127.0.0.1"},
      {"no address", "lab-pc", {}, "lab-pc", ""},
      {"no host name", std::nullopt, {lo, eth0}, " ", "192.0.2.2"},
  };
  for (const Case& c : cases) {
    CJTCPControlForm form = MakeForm(c.hostName, c.interfaces);
    EXPECT_EQ(form.State().GetText(CJTCPControlForm::kPort), "0") << c.what;
    form.OnShow();
    EXPECT_FALSE(form.State().IsChecked(CJTCPControlForm::kAllow)) << c.what;
    EXPECT_EQ(form.State().GetText(CJTCPControlForm::kPort), "5025") << c.what;
    EXPECT_EQ(form.State().GetText(CJTCPControlForm::kHostName), c.hostShown) << c.what;
    EXPECT_EQ(form.State().GetText(CJTCPControlForm::kAddress), c.addressShown) << c.what;
  }
  CJTCPControlForm real;
  real.OnShow();
  EXPECT_NE(real.State().GetText(CJTCPControlForm::kHostName), " ") << "this machine has a name";
  EXPECT_FALSE(real.State().GetText(CJTCPControlForm::kAddress).empty()) << "this machine has an address";
  EXPECT_TRUE(presenter_->Errors().empty());
}

TEST_F(TCPControlForm, ApplySendsThePortAndThenEnables) {
  const std::uint16_t port = ProbeFreePort();
  CJTCPControlForm form = MakeForm("lab-pc");
  form.OnShow();
  form.State().SetText(CJTCPControlForm::kPort, " " + std::to_string(port));
  form.State().SetChecked(CJTCPControlForm::kAllow, true);
  ASSERT_TRUE(form.OnApply());
  bool allow = false;
  int portSet = 0;
  thread_.GetParam(allow, TCPCONTROL_PARAM_ALLOW);
  thread_.GetParam(portSet, TCPCONTROL_PARAM_PORT);
  EXPECT_TRUE(allow);
  EXPECT_EQ(portSet, port);
  // A new port reaches the listener when connections are enabled from the disabled state. The
  // connect completes before the server has taken the client, so the test waits for the server to
  // hold it before letting it go.
  std::unique_ptr<TestClient> client = ConnectWhenListening(port);
  ASSERT_TRUE(WaitUntil([] { return gRemoteClientConnected.load(); }));
  client.reset();
  // Errors go to the presenter again once the server has seen that client go.
  ASSERT_TRUE(WaitUntil([] { return !gRemoteClientConnected; }));

  for (const char* bad : {"abc", "0", "70000", ""}) {
    const std::size_t errorsBefore = presenter_->Errors().size();
    form.State().SetText(CJTCPControlForm::kPort, bad);
    form.State().SetChecked(CJTCPControlForm::kAllow, false);
    EXPECT_FALSE(form.OnApply()) << bad;
    const std::vector<CJError> errors = presenter_->Errors();
    ASSERT_EQ(errors.size(), errorsBefore + 1) << bad;
    EXPECT_EQ(errors.back().GetMessage(), "The field \"IP port\" takes a whole number from 1 to 65535.");
    EXPECT_EQ(errors.back().GetCallStack(), "CWKroTCPControlDlg::OnApplyButton\n");
    thread_.GetParam(allow, TCPCONTROL_PARAM_ALLOW);
    EXPECT_TRUE(allow) << "nothing was sent";
  }
}

TEST_F(TCPControlForm, WithoutTheRemoteControlThreadNothingHappens) {
  gTCPControlThread = nullptr;
  CJTCPControlForm form = MakeForm("lab-pc");
  form.OnShow();
  EXPECT_EQ(form.State().GetText(CJTCPControlForm::kPort), "0");
  EXPECT_EQ(form.State().GetText(CJTCPControlForm::kHostName), " ");
  form.State().SetText(CJTCPControlForm::kPort, "abc");
  EXPECT_TRUE(form.OnApply());
  EXPECT_TRUE(presenter_->Errors().empty());
}
