/*
 * Drives the instrument connection form with no real dialog. A test writes control values into the
 * form's state or presets a record in the manager, calls OnShow, OnApply or OnControlChanged, and
 * then reads the state, the record the manager holds or the errors captured. A scan runs apart
 * from the test's thread, so a test starts it and calls FinishScan until that returns true; the
 * found list is filled by then. The fixture owns the manager, the form and the list that a scan
 * will find.
 */
#include "app/forms/CJInstrConnForm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/forms/ParamStoreThread.h"
#include "core/InstrParamIds.h"
#include "core/ThreadMessages.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

class InstrConnForm : public ::testing::Test {
 protected:
  InstrConnForm() {
    manager_.Start(mainWindow_);
    form_.SetIIOManager(&manager_);
  }

  // Shows a stored record with every part marked, as the manager hands it out.
  void ShowStored(int model, int type, const std::string& ip = {}, const std::string& usb = {}) {
    CJInstrIIOXcvrSettings stored;
    stored.model.code = model;
    stored.connection.type = type;
    stored.connection.ipAddress = ip;
    stored.connection.usbName = usb;
    stored.SetAllChanged(true);
    // The record has to be in the manager before OnShow, which takes the values to show from
    // there.
    manager_.Preset(IIO_PARAM_SETTINGS, stored);
    form_.OnShow();
  }
  // Runs a scan that finds uris and waits for its end.
  void Scan(std::vector<std::string> uris) {
    // Set before the scan starts, because the scan function reads found_ from another thread
    // without a lock. It must not change again until FinishScan has returned true.
    found_ = std::move(uris);
    form_.OnControlChanged(CJInstrConnForm::kScan);
    // A scan that never ends makes this helper return after 20 seconds without a failure of its
    // own; the checks after the call then fail instead of the test hanging.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!form_.FinishScan() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  ParamStoreThread manager_{"iio"};
  std::vector<std::string> found_;
  // The scan function returns a copy of found_. Members are destroyed in reverse order, so the
  // form goes before the list and the manager it uses.
  CJInstrConnForm form_{[this] { return found_; }};
  CJFormState& state_ = form_.State();
};

}  // namespace

// The shown connection type follows the board: Pluto boards know the three IIO ways (others become
// the automatic USB scan), the other boards are reached over LAN.
TEST_F(InstrConnForm, ShowsTheConnectionTypeTheBoardSupports) {
  struct Case {
    int model;
    int type;
    int modelPosition;
    int typePosition;
  };
  // One form goes through all rows. A stored USB URI gives position 1 on a Pluto but position 0,
  // LAN, on FMCOMMS3; a stored local connection on a Pluto gives position 2. INSTR_ADRV9040 shares
  // model position 0 with FMCOMMS3 and still expects type position 1, so the type cannot be worked
  // out from the model position.
  const Case cases[] = {{INSTR_FMCOMMS3, CONNECT_IIO_USB_URI, 0, 0},   {INSTR_PLUTO, CONNECT_IIO_USB_URI, 4, 1},
                        {INSTR_PLUTO, CONNECT_IIO_LOCAL, 4, 2},        {INSTR_PLUTO_2R2T, CONNECT_IIO_USB_SCAN, 5, 2},
                        {INSTR_GENERIC_IIO, CONNECT_IIO_USB_URI, 16, 1}, {INSTR_ADRV9040, CONNECT_IIO_USB_URI, 0, 1},
                        {INSTR_BYTEPIPE_X9002, CONNECT_IIO_USB_SCAN, 15, 0}};
  for (const Case& c : cases) {
    ShowStored(c.model, c.type);
    EXPECT_EQ(state_.GetIndex(CJInstrConnForm::kModel), c.modelPosition) << c.model;
    EXPECT_EQ(state_.GetIndex(CJInstrConnForm::kConnectionType), c.typePosition) << c.model << " " << c.type;
  }
  EXPECT_EQ(state_.GetItems(CJInstrConnForm::kConnectionType)[2], "IIO over USB (Auto)");
  EXPECT_TRUE(errors_.Take().empty());
}

TEST_F(InstrConnForm, ShowsStoredAddressesWithMissingFieldsAsZero) {
  // The descriptor is shown although the stored type is LAN. The address has three numbers, so the
  // fourth is shown as 0.
  ShowStored(INSTR_FMCOMMS3, CONNECT_IIO_LAN, "10.1.2", "usb:1.2.5");
  EXPECT_EQ(state_.GetText(CJInstrConnForm::kIPAddress), "10.1.2.0");
  EXPECT_EQ(state_.GetText(CJInstrConnForm::kUSBDescriptor), "usb:1.2.5");
  EXPECT_EQ(CJInstrConnForm::ShowDottedAddress("192.168.2.1"), "192.168.2.1");
  // Reading stops at the first character that fits neither a number nor a dot, and the remaining
  // fields become 0: here the x also drops the 3 and the 4 behind it. The space in "7 .8" ends the
  // reading in the same way.
  EXPECT_EQ(CJInstrConnForm::ShowDottedAddress("10.x.3.4"), "10.0.0.0");
  EXPECT_EQ(CJInstrConnForm::ShowDottedAddress("analog.local"), "0.0.0.0");
  EXPECT_EQ(CJInstrConnForm::ShowDottedAddress("7 .8"), "7.0.0.0");
}

TEST_F(InstrConnForm, ApplySendsOnlyModelAndConnection) {
  // With no model selected, Apply sends INSTR_FMCOMMS3, the board at position 0.
  state_.SetIndex(CJInstrConnForm::kModel, -1);
  state_.SetIndex(CJInstrConnForm::kConnectionType, 1);
  state_.SetText(CJInstrConnForm::kIPAddress, "192.168.2");
  // Longer than the form sends: of the 200 characters the first 127 go out.
  state_.SetText(CJInstrConnForm::kUSBDescriptor, std::string(200, 'u'));
  state_.SetChecked(CJInstrConnForm::kExcludeOnRecall, true);
  ASSERT_TRUE(form_.OnApply());
  const auto sent = manager_.Stored<CJInstrIIOXcvrSettings>(IIO_PARAM_SETTINGS);
  EXPECT_EQ(sent.model.code, INSTR_FMCOMMS3);
  EXPECT_EQ(sent.connection.type, CONNECT_IIO_USB_URI);
  EXPECT_EQ(sent.connection.ipAddress, "192.168.2.0");
  EXPECT_EQ(sent.connection.usbName, std::string(127, 'u'));
  EXPECT_TRUE(sent.connection.excludeOnRecall);
  // Only these two parts carry the changed mark; the receiver, transmitter and rate parts of the
  // same record go out unmarked.
  EXPECT_TRUE(sent.model.changed && sent.connection.changed);
  EXPECT_FALSE(sent.rcvr.changed || sent.xmtr.changed || sent.rate.changed);
}

// An address control holds numbers of 0 to 255: Apply refuses any other and sends nothing.
TEST_F(InstrConnForm, ApplyRefusesAddressNumbersAbove255) {
  // 256 is the first number past the range, 999 tests the first field, and the last address has a
  // number too large for any integer type, which must be refused and not wrap into the range.
  for (const char* address : {"192.168.2.256", "999.1.2.3", "1.2.3.99999999999999999999999"}) {
    state_.SetText(CJInstrConnForm::kIPAddress, address);
    EXPECT_FALSE(form_.OnApply()) << address;
    EXPECT_EQ(errors_.TakeMessages(), std::vector<std::string>{CJInstrConnForm::kIPAddressRefusal}) << address;
    EXPECT_EQ(state_.GetText(CJInstrConnForm::kIPAddress), address);
  }
  // Has to stand before the accepted addresses below, since their sends would be in the log too.
  EXPECT_TRUE(manager_.Served().empty());

  for (const char* address : {"255.255.255.255", "0.0.0.0"}) {
    state_.SetText(CJInstrConnForm::kIPAddress, address);
    ASSERT_TRUE(form_.OnApply()) << address;
    EXPECT_EQ(manager_.Stored<CJInstrIIOXcvrSettings>(IIO_PARAM_SETTINGS).connection.ipAddress, address);
  }
  EXPECT_TRUE(errors_.Take().empty());
  EXPECT_TRUE(errors_.TakeMessages().empty());
}

// Two URIs are listed with the first chosen and the descriptor kept; one also fills the descriptor;
// none leaves the list empty. Choosing a found URI copies it.
TEST_F(InstrConnForm, ScanFillsListAndDescriptor) {
  state_.SetText(CJInstrConnForm::kUSBDescriptor, "kept");
  Scan({"usb:1.2.5", "usb:1.3.5"});
  EXPECT_EQ(state_.GetItems(CJInstrConnForm::kFoundURIs), (std::vector<std::string>{"usb:1.2.5", "usb:1.3.5"}));
  EXPECT_EQ(state_.GetIndex(CJInstrConnForm::kFoundURIs), 0);
  EXPECT_EQ(state_.GetText(CJInstrConnForm::kUSBDescriptor), "kept");
  // A user's pick comes in two steps: the list's index changes, then the form is told, and it
  // copies the item at that index into the descriptor.
  state_.SetIndex(CJInstrConnForm::kFoundURIs, 1);
  form_.OnControlChanged(CJInstrConnForm::kFoundURIs);
  EXPECT_EQ(state_.GetText(CJInstrConnForm::kUSBDescriptor), "usb:1.3.5");

  Scan({"usb:3.4.5"});
  EXPECT_EQ(state_.GetText(CJInstrConnForm::kUSBDescriptor), "usb:3.4.5");
  EXPECT_EQ(state_.GetIndex(CJInstrConnForm::kFoundURIs), 0);

  // An empty result clears the list left by the previous scan and sets its index to -1, but the
  // descriptor keeps "usb:3.4.5".
  Scan({});
  EXPECT_TRUE(state_.GetItems(CJInstrConnForm::kFoundURIs).empty());
  EXPECT_EQ(state_.GetIndex(CJInstrConnForm::kFoundURIs), -1);
  EXPECT_EQ(state_.GetText(CJInstrConnForm::kUSBDescriptor), "usb:3.4.5");
  EXPECT_TRUE(state_.IsEnabled(CJInstrConnForm::kScan));
}

// Scan is greyed out while the scan runs off the calling thread, and a second press starts nothing.
TEST_F(InstrConnForm, ScanRunsOffTheCallingThread) {
  // The scan function waits on this promise, so the scan is certain to be still running during the
  // checks before set_value.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  int scans = 0;
  // The function uses the locals above by reference; the form is declared after them and so is
  // destroyed first.
  CJInstrConnForm form([&] {
    ++scans;
    released.wait();
    return std::vector<std::string>{"usb:1"};
  });
  form.BeginScan();
  form.BeginScan();
  EXPECT_FALSE(form.State().IsEnabled(CJInstrConnForm::kScan));
  EXPECT_FALSE(form.FinishScan());
  release.set_value();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!form.FinishScan() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(form.State().IsEnabled(CJInstrConnForm::kScan));
  EXPECT_EQ(scans, 1);
}

// A scan that fails lists nothing, gives Scan back, and says why with the button's trail.
TEST_F(InstrConnForm, FailedScanReportsItsError) {
  // The error is thrown inside the scan function. FinishScan must return true for a failed scan
  // too, or the loop below would run to its limit.
  CJInstrConnForm form([]() -> std::vector<std::string> { throw CJError("No USB access.", "CJIIOUSBScanner::ListURIs"); });
  form.BeginScan();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!form.FinishScan() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(form.State().IsEnabled(CJInstrConnForm::kScan));
  EXPECT_TRUE(form.State().GetItems(CJInstrConnForm::kFoundURIs).empty());
  const std::vector<CJError> reported = errors_.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(), "No USB access.");
  // The trail begins with the place that threw, followed by the button's handler, one name to a
  // line.
  EXPECT_EQ(reported[0].GetCallStack(), "CJIIOUSBScanner::ListURIs\nCWUIInstrConnDlg::OnScanButton\n");
}

TEST_F(InstrConnForm, DisconnectPostsWithoutWaiting) {
  form_.OnControlChanged(CJInstrConnForm::kDisconnect);
  // The log must hold this single entry, the message number followed by 0, and no parameter set.
  EXPECT_EQ(manager_.Served(), (ParamStoreThread::Log{"iio msg " + std::to_string(MSG_INSTR_DISCONNECT) + " 0"}));
}
