#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/CWACERcvrDlg.h"
#include "app/dialogs/CWIIOBoardDlg.h"
#include "app/dialogs/CWUIInstrACELocalConnDlg.h"
#include "app/dialogs/CWUIInstrConnDlg.h"
#include "app/forms/CJFileChooser.h"
#include "app/dialogs/DialogShots.h"
#include "app/dialogs/DialogTyping.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "core/NumberText.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/CWInstrACEXcvrMgrThread.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "instruments/CWInstrIIOXcvrMgrThread.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

// The dialogs talk to the program's own IIO and ACE manager threads, which keep and hand out their
// settings records without a board.
class InstrDialogs : public ::testing::Test {
 protected:
  InstrDialogs() {
    iio_.Start(port_);
    ace_.Start(port_);
    mainWindow_.setGeometry(10, 50, 800, 800);
    mainWindow_.show();
  }

  // The manager takes over every part of the record.
  template <class Settings>
  static void Store(CWUIThread& manager, Settings settings) {
    settings.SetAllChanged(true);
    manager.SetParam(std::move(settings), IIO_PARAM_SETTINGS);
  }
  template <class Settings>
  static Settings Stored(CWUIThread& manager) {
    Settings settings;
    manager.GetParam(settings, IIO_PARAM_SETTINGS);
    return settings;
  }

  CapturedErrors errors_;
  RecordingWindowPort port_;
  CWInstrIIOXcvrMgrThread iio_;
  CWInstrACEXcvrMgrThread ace_;
  QWidget mainWindow_;
  int raises_ = 0;
};

}  // namespace

// Shown from the manager's record, typed into, applied: the record reaches the manager and the dialog
// hides. A scan keeps the dialog answering and greys Scan out until it ends.
TEST_F(InstrDialogs, ConnectionShowsAppliesAndScansOffTheGuiThread) {
  CJInstrIIOXcvrSettings stored;
  stored.model.code = INSTR_PLUTO;
  stored.connection.type = CONNECT_IIO_USB_URI;
  stored.connection.ipAddress = "10.1.2";
  Store(iio_, stored);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CWUIInstrConnDlg dialog(&mainWindow_, [this] { ++raises_; }, [released] {
    released.wait();
    return std::vector<std::string>{"usb:1.2.5"};
  });
  dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetIIOManager(&iio_);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Instrument Connection");
  EXPECT_EQ(dialog.model->currentText(), "ADALM-PLUTO");
  EXPECT_EQ(dialog.connectionType->currentText(), "IIO over USB");
  EXPECT_EQ(dialog.ipAddress->text(), "10.1.2.0");
  SaveShotIfAsked(dialog, "InstrumentConnection");

  QTest::mouseClick(dialog.scanButton, Qt::LeftButton);
  EXPECT_FALSE(dialog.scanButton->isEnabled());
  release.set_value();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.scanButton->isEnabled(); }, 20000));
  EXPECT_EQ(dialog.foundURIs->currentText(), "usb:1.2.5");
  EXPECT_EQ(dialog.usbDescriptor->text(), "usb:1.2.5");

  TypeInto(dialog.ipAddress, "192.168.2.1");
  QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(raises_, 1);
  const auto sent = Stored<CJInstrIIOXcvrSettings>(iio_);
  EXPECT_EQ(sent.model.code, INSTR_PLUTO);
  EXPECT_EQ(sent.connection.ipAddress, "192.168.2.1");
  EXPECT_EQ(sent.connection.usbName, "usb:1.2.5");
  EXPECT_TRUE(errors_.Take().empty());
}

// The address field takes numbers of 0 to 255 as an address control does; a stored address beyond that
// is shown, and Apply refuses it and keeps the dialog open.
TEST_F(InstrDialogs, ConnectionAddressTakesNumbersUpTo255) {
  CJInstrIIOXcvrSettings stored;
  stored.model.code = INSTR_FMCOMMS3;
  stored.connection.type = CONNECT_IIO_LAN;
  stored.connection.ipAddress = "10.1.2.300";
  Store(iio_, stored);
  CWUIInstrConnDlg dialog(&mainWindow_, [this] { ++raises_; }, [] { return std::vector<std::string>(); });
  dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetIIOManager(&iio_);
  dialog.ShowResident();
  EXPECT_EQ(dialog.ipAddress->text(), "10.1.2.300");
  QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(errors_.TakeMessages(), std::vector<std::string>{CJInstrConnForm::kIPAddressRefusal});
  EXPECT_EQ(raises_, 0);

  // The 6 of 256 is not taken.
  TypeInto(dialog.ipAddress, "256.10.249.255");
  EXPECT_EQ(dialog.ipAddress->text(), "25.10.249.255");
  QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored<CJInstrIIOXcvrSettings>(iio_).connection.ipAddress, "25.10.249.255");
  EXPECT_TRUE(errors_.Take().empty());
}

// Every board dialog shows the manager's record and sends what was typed; "Apply" stays open,
// "Apply and Close" hides, and with an error it stays open.
TEST_F(InstrDialogs, BoardDialogsShowApplyAndClose) {
  CJInstrIIOXcvrSettings stored;
  stored.model.code = INSTR_FMCOMMS3;
  stored.rcvr.numSamples = 4096;
  for (const CJIIOBoardLayout& layout : IIOBoardLayouts()) {
    Store(iio_, stored);
    CWIIOBoardDlg dialog(layout, &mainWindow_, [this] { ++raises_; });
    dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetIIOManager(&iio_);
    dialog.ShowResident();
    EXPECT_EQ(dialog.windowTitle().toStdString(), layout.caption);
    EXPECT_EQ(dialog.numSamples->text(), "4096") << layout.className;
    EXPECT_FALSE(dialog.sampleRate->text().isEmpty()) << layout.className;
    EXPECT_EQ(dialog.centerFreq != nullptr, layout.centerFreqId != 0);
    SaveShotIfAsked(dialog, layout.className.c_str());

    TypeInto(dialog.numSamples, "2048");
    QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << layout.className;
    EXPECT_EQ(Stored<CJInstrIIOXcvrSettings>(iio_).rcvr.numSamples, 2048) << layout.className;

    TypeInto(dialog.numSamples, "x");
    QTest::mouseClick(dialog.applyCloseButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << layout.className;
    EXPECT_EQ(errors_.Take().size(), 1U) << layout.className;
    TypeInto(dialog.numSamples, "1024");
    QTest::mouseClick(dialog.applyCloseButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible()) << layout.className;
  }
  EXPECT_TRUE(errors_.Take().empty());
}

namespace {

class InstrDialogsChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return "/data/D"; }
};

}  // namespace

TEST_F(InstrDialogs, ACEConnectionShowsVersionBrowsesAndApplies) {
  InstrDialogsChooser chooser;
  CWUIInstrACELocalConnDlg dialog(&mainWindow_, [this] { ++raises_; }, chooser);
  CWInstrACEXcvrSettings stored;
  stored.model.code = INSTR_AD9986;
  Store(ace_, stored);
  dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetACEManager(&ace_);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "ACE Instrument Local Connection");
  EXPECT_EQ(dialog.model->currentText(), "AD9986");
  EXPECT_EQ(dialog.aceVersion->text(), "1.27.3250.1427");
  SaveShotIfAsked(dialog, "ACEInstrumentLocalConnection");
  QTest::mouseClick(dialog.browseButton, Qt::LeftButton);
  EXPECT_EQ(dialog.directory->text(), "/data/D");
  QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  const auto sent = Stored<CWInstrACEXcvrSettings>(ace_);
  EXPECT_EQ(sent.model.code, INSTR_AD9986);
  EXPECT_EQ(sent.directories.peltaDirectory, "/data/D");
  EXPECT_TRUE(errors_.Take().empty());
}

// Both ACE board dialogs show the receiver part, refuse a bad number and stay open, and hide once sent.
TEST_F(InstrDialogs, ACEBoardDialogsShowAndApply) {
  CWInstrACEXcvrSettings stored;
  stored.rcvr.channel = 1;
  stored.rcvr.isObservation = true;
  stored.rcvr.gainAdjdB = 1.5F;
  for (const auto board : {CJACERcvrForm::Board::AD908x, CJACERcvrForm::Board::ADRV9040}) {
    Store(ace_, stored);
    CWACERcvrDlg dialog(board, &mainWindow_, [this] { ++raises_; });
    dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetACEManager(&ace_);
    dialog.ShowResident();
    const bool adrv9040 = board == CJACERcvrForm::Board::ADRV9040;
    EXPECT_EQ(dialog.channel->currentText(), adrv9040 ? "ORx1" : "1");
    EXPECT_EQ(dialog.gainAdj->text(), "1.50");
    EXPECT_EQ(dialog.rescale != nullptr, adrv9040);
    SaveShotIfAsked(dialog, adrv9040 ? "ACEADRV9040" : "ACEAD908x");
    TypeInto(dialog.gainAdj, "x");
    QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(errors_.Take().size(), 1U);
    TypeInto(dialog.gainAdj, "-2");
    if (adrv9040) dialog.rescale->click();
    QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    const auto sent = Stored<CWInstrACEXcvrSettings>(ace_);
    EXPECT_FLOAT_EQ(sent.rcvr.gainAdjdB, -2.0F);
    EXPECT_EQ(sent.rcvr.rescale, !adrv9040);
  }
  EXPECT_TRUE(errors_.Take().empty());
}

namespace {

using namespace std::chrono_literals;

// Stands in for the GUI thread's kGuiRequestTimeLimit, which the test does not wait through.
constexpr std::chrono::milliseconds kInstrBusyLimit = 100ms;
static_assert(kGuiRequestTimeLimit < 11s, "a busy instrument is reported within 11 s");
static_assert(kGuiRequestTimeLimit >= 10s, "the default limit is long enough to tell from the test's");

// Keeps a manager thread busy, as a long board set-up or acquisition does, until released.
class HeldManager {
 public:
  explicit HeldManager(CWUIThread& manager) {
    manager.PostGuiEvent([held = release_.get_future().share()] { held.wait(); });
  }
  ~HeldManager() { Release(); }
  HeldManager(const HeldManager&) = delete;
  HeldManager& operator=(const HeldManager&) = delete;
  void Release() {
    if (!released_) release_.set_value();
    released_ = true;
  }

 private:
  std::promise<void> release_;
  bool released_ = false;
};

// The GUI thread's request limit while it lives.
class GuiRequestLimit {
 public:
  explicit GuiRequestLimit(std::chrono::milliseconds limit) { CWUIThread::SetRequestTimeLimitOfCallingThread(limit); }
  ~GuiRequestLimit() { CWUIThread::SetRequestTimeLimitOfCallingThread(0ms); }
  GuiRequestLimit(const GuiRequestLimit&) = delete;
  GuiRequestLimit& operator=(const GuiRequestLimit&) = delete;
};

}  // namespace

// A manager busy beyond the limit: Apply warns and keeps the dialog open with the typed entry, and
// the record changes once the manager is free; a show warns and the dialog stays hidden. One dialog
// of each form (the seven IIO board dialogs share one).
TEST_F(InstrDialogs, BusyManagerIsReportedAndTheSettingsFollowWhenItIsFree) {
  InstrDialogsChooser chooser;
  auto connection = std::make_unique<CWUIInstrConnDlg>(&mainWindow_, nullptr, [] { return std::vector<std::string>(); });
  auto board = std::make_unique<CWIIOBoardDlg>(IIOBoardLayouts().front(), &mainWindow_, nullptr);
  auto aceConnection = std::make_unique<CWUIInstrACELocalConnDlg>(&mainWindow_, nullptr, chooser);
  auto aceBoard = std::make_unique<CWACERcvrDlg>(CJACERcvrForm::Board::ADRV9040, &mainWindow_, nullptr);
  struct Case {
    CWResidentDialog* dialog;
    CWUIThread* manager;
    QLineEdit* edit;
    QPushButton* apply;
    const char* typed;
    std::function<std::string()> stored;  // the edited field of the manager's record
  };
  const Case cases[] = {
      {connection.get(), &iio_, connection->ipAddress, connection->applyButton, "192.168.7.7",
       [this] { return Stored<CJInstrIIOXcvrSettings>(iio_).connection.ipAddress; }},
      {board.get(), &iio_, board->numSamples, board->applyButton, "2048",
       [this] { return std::to_string(Stored<CJInstrIIOXcvrSettings>(iio_).rcvr.numSamples); }},
      {aceConnection.get(), &ace_, aceConnection->directory, aceConnection->applyButton, "/data/E",
       [this] { return Stored<CWInstrACEXcvrSettings>(ace_).directories.peltaDirectory; }},
      {aceBoard.get(), &ace_, aceBoard->gainAdj, aceBoard->applyButton, "-3.50",
       [this] { return FormatFixed(Stored<CWInstrACEXcvrSettings>(ace_).rcvr.gainAdjdB, 2); }},
  };
  for (const Case& c : cases) {
    const std::string name = c.dialog->windowTitle().toStdString();
    auto& user = dynamic_cast<CJInstrManagerUser&>(c.dialog->Form());
    user.SetIIOManager(c.manager == &iio_ ? c.manager : nullptr);
    user.SetACEManager(c.manager == &ace_ ? c.manager : nullptr);
    c.dialog->ShowResident();
    ASSERT_TRUE(c.dialog->isVisible()) << name;
    TypeInto(c.edit, c.typed);
    {
      const GuiRequestLimit limit(kInstrBusyLimit);
      HeldManager held(*c.manager);
      const auto start = std::chrono::steady_clock::now();
      c.apply->click();
      // The manager is held until the end of the case: returning at all shows a limit, and returning
      // before the default one shows that it was the test's.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << name;
      EXPECT_EQ(errors_.TakeMessages(), std::vector<std::string>{kInstrBusyApplyMessage}) << name;
      // The host's reread of a visible dialog warns too and leaves it as it is.
      user.RefreshSettings();
      EXPECT_EQ(errors_.TakeMessages(), std::vector<std::string>{kInstrBusyShowMessage}) << name;
      EXPECT_TRUE(c.dialog->isVisible()) << name;
      EXPECT_EQ(c.edit->text().toStdString(), c.typed) << name;
    }
    // Free again: the queued set was served before this get.
    EXPECT_EQ(c.stored(), c.typed) << name;

    c.dialog->hide();
    {
      const GuiRequestLimit limit(kInstrBusyLimit);
      HeldManager held(*c.manager);
      c.dialog->ShowResident();
      EXPECT_EQ(errors_.TakeMessages(), std::vector<std::string>{kInstrBusyShowMessage}) << name;
      EXPECT_FALSE(c.dialog->isVisible()) << name;
    }
    c.dialog->ShowResident();
    EXPECT_TRUE(c.dialog->isVisible()) << name;
    EXPECT_EQ(c.edit->text().toStdString(), c.typed) << name;
    c.dialog->hide();
  }
  EXPECT_TRUE(errors_.Take().empty());
}
