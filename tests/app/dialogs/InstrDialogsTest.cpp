#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <future>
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
#include "app/forms/ParamStoreThread.h"
#include "core/InstrParamIds.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

class InstrDialogs : public ::testing::Test {
 protected:
  InstrDialogs() {
    iio_.Start(port_);
    mainWindow_.setGeometry(10, 50, 800, 800);
    mainWindow_.show();
  }

  CapturedErrors errors_;
  RecordingWindowPort port_;
  ParamStoreThread iio_{"iio"};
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
  stored.SetAllChanged(true);
  iio_.Preset(IIO_PARAM_SETTINGS, stored);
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
  const auto sent = iio_.Stored<CJInstrIIOXcvrSettings>(IIO_PARAM_SETTINGS);
  EXPECT_EQ(sent.model.code, INSTR_PLUTO);
  EXPECT_EQ(sent.connection.ipAddress, "192.168.2.1");
  EXPECT_EQ(sent.connection.usbName, "usb:1.2.5");
  EXPECT_TRUE(errors_.Take().empty());
}

// Every board dialog shows the manager's record and sends what was typed; "Apply" stays open,
// "Apply and Close" hides, and with an error it stays open.
TEST_F(InstrDialogs, BoardDialogsShowApplyAndClose) {
  CJInstrIIOXcvrSettings stored;
  stored.model.code = INSTR_FMCOMMS3;
  stored.rcvr.numSamples = 4096;
  stored.SetAllChanged(true);
  iio_.Preset(IIO_PARAM_BASEBAND_DIR, std::string());
  for (const CJIIOBoardLayout& layout : IIOBoardLayouts()) {
    iio_.Preset(IIO_PARAM_SETTINGS, stored);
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
    EXPECT_EQ(iio_.Stored<CJInstrIIOXcvrSettings>(IIO_PARAM_SETTINGS).rcvr.numSamples, 2048) << layout.className;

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
  stored.SetAllChanged(true);
  iio_.Preset(IIO_PARAM_SETTINGS, stored);
  dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetACEManager(&iio_);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "ACE Instrument Local Connection");
  EXPECT_EQ(dialog.model->currentText(), "AD9986");
  EXPECT_EQ(dialog.aceVersion->text(), "1.27.3250.1427");
  SaveShotIfAsked(dialog, "ACEInstrumentLocalConnection");
  QTest::mouseClick(dialog.browseButton, Qt::LeftButton);
  EXPECT_EQ(dialog.directory->text(), "/data/D");
  QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  const auto sent = iio_.Stored<CWInstrACEXcvrSettings>(IIO_PARAM_SETTINGS);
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
  stored.SetAllChanged(true);
  for (const auto board : {CJACERcvrForm::Board::AD908x, CJACERcvrForm::Board::ADRV9040}) {
    iio_.Preset(IIO_PARAM_SETTINGS, stored);
    CWACERcvrDlg dialog(board, &mainWindow_, [this] { ++raises_; });
    dynamic_cast<CJInstrManagerUser&>(dialog.Form()).SetACEManager(&iio_);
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
    const auto sent = iio_.Stored<CWInstrACEXcvrSettings>(IIO_PARAM_SETTINGS);
    EXPECT_FLOAT_EQ(sent.rcvr.gainAdjdB, -2.0F);
    EXPECT_EQ(sent.rcvr.rescale, !adrv9040);
  }
  EXPECT_TRUE(errors_.Take().empty());
}
