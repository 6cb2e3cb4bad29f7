// The correlating receiver and stepped spectrum analyser dialogs offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/CWKroCorrRcvrDlg.h"
#include "app/dialogs/CWKroStepSARcvrDlg.h"
#include "app/dialogs/CWUnitsButton.h"
#include "app/dialogs/DialogShots.h"
#include "app/dialogs/DialogTyping.h"
#include "app/forms/OpenFileChooser.h"
#include "app/forms/RcvrFormRig.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/EngineTypes.h"
#include "support/TempFolder.h"

namespace {

// Gives each test its own threads, main window and temporary folder. A test presets the engine's
// record, shows a dialog built on the rig's link, works its widgets, then reads what reached the
// engine and the data manager.
class CorrStepSADialogs : public ::testing::Test {
 protected:
  CorrStepSADialogs() {
    dataManager_.Start(rig_.mainWindow);
    mainWindow_.setGeometry(10, 50, 800, 800);
    mainWindow_.show();
  }
  // The callback holds this fixture, so a dialog given it must not outlive the test; the dialogs
  // are locals of the test bodies.
  std::function<void()> Raise() {
    return [this] { ++raises_; };
  }

  TempFolder tmp_;
  RcvrFormRig rig_;
  // Declared after rig_, so it is destroyed first, while the window it was started with still
  // exists.
  CWMultiDataMgrThread dataManager_;
  OpenFileChooser chooser_;
  QWidget mainWindow_;
  int raises_ = 0;
};

}  // namespace

// The step picks the unit of all three frequencies; a text reference is refused after Browse and the
// dialog stays; Apply names the reference, selects the receiver and hides.
TEST_F(CorrStepSADialogs, CorrelatingReceiverShowsBrowsesAndApplies) {
  CJCorrRcvrMgrSettings held;
  held.jtfOn = true;
  held.jtfStartFreqHz = 2e6;
  held.jtfStopFreqHz = 3e6;
  held.jtfDeltaFreqHz = 500.0;
  // The record has to be in the engine before ShowResident, which fills the fields from it.
  rig_.engine.Preset(ENGINE_PARAM_CORR, held);
  CWKroCorrRcvrDlg dialog(&mainWindow_, Raise(), rig_.link, [this] { return &dataManager_; },
                          chooser_);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Correlating Receiver");
  // The 500 Hz step gives Hz, and the start frequency follows it: 2e6 reads "2000000.0", not 2
  // MHz.
  EXPECT_EQ(dialog.freqUnits->text(), "Hz");
  EXPECT_EQ(dialog.startFreq->text(), "2000000.0");
  EXPECT_EQ(dialog.stepFreq->text(), "500.0");
  EXPECT_TRUE(dialog.useStepping->isChecked());
  EXPECT_EQ(dialog.closeButton->text(), "Cancel");
  SaveShotIfAsked(dialog, "CorrelatingReceiver");

  chooser_.answer = (tmp_.Path() / "reference.txt").string();
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before Browse reads it.
  std::ofstream(*chooser_.answer) << "1 0\n";
  dialog.browseButton->click();
  // Wait for the report before taking it; Take also empties the list, which lets the last check of
  // the test see only later errors.
  ASSERT_TRUE(rig_.errors.WaitFor(1));
  EXPECT_EQ(rig_.errors.Take()[0].GetMessage(), CJFileHeaderSummary::kUnsupportedExtensionMessage);
  EXPECT_EQ(dialog.fileName->text().toStdString(), *chooser_.answer);
  EXPECT_EQ(dialog.numSamples->text(), "0");
  EXPECT_TRUE(dialog.isVisible());

  // The unit is still Hz, so "250" is stored as 250.0.
  TypeInto(dialog.stepFreq, "250");
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(raises_, 1);
  // The file name goes to the data manager's reference slot, while the step frequency goes to the
  // engine's record, so both are read back.
  std::string slotOne;
  dataManager_.GetParam(slotOne, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrReferenceSlot);
  EXPECT_EQ(slotOne, *chooser_.answer);
  EXPECT_DOUBLE_EQ(rig_.engine.Stored<CJCorrRcvrMgrSettings>(ENGINE_PARAM_CORR).jtfDeltaFreqHz, 250.0);
  EXPECT_EQ(rig_.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_CORR});
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// 30 kHz and 2.4 GHz in their units; a pick from the RBW list clears "Auto", typing does not; "abc"
// with "Auto" off is refused and the dialog stays; Apply selects no receiver.
TEST_F(CorrStepSADialogs, SteppedAnalyserShowsPicksAndRefuses) {
  CJStepSpecAnMgrSettings held;
  held.sweepValid = true;
  held.analysisValid = true;
  held.startFreqHz = 2.4e9;
  held.stopFreqHz = 2.5e9;
  held.rbwHz = 30e3;
  rig_.engine.Preset(ENGINE_PARAM_STEP_SA, held);
  CWKroStepSARcvrDlg dialog(&mainWindow_, Raise(), rig_.link);
  dialog.move(30, 40);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Stepped Spectrum Analyzer Control");
  EXPECT_EQ(dialog.pos(), QPoint(30, 40));  // not centred over the main window
  EXPECT_EQ(dialog.startFreq->text(), "2.400000");
  EXPECT_EQ(dialog.startUnits->text(), "GHz");
  EXPECT_EQ(dialog.rbw->count(), 30);
  // 30e3 Hz is shown as "30" with the unit kHz; the 2.4e9 Hz start likewise becomes "2.400000"
  // GHz.
  EXPECT_EQ(dialog.rbw->lineEdit()->text(), "30");
  EXPECT_EQ(dialog.rbwUnits->text(), "kHz");
  EXPECT_TRUE(dialog.autoRBW->isChecked());
  SaveShotIfAsked(dialog, "SteppedSpectrumAnalyzer");

  TypeInto(dialog.rbw->lineEdit(), "abc");
  EXPECT_TRUE(dialog.autoRBW->isChecked());
  // Down in the closed list picks an entry as a user would. That pick clears "Auto" and replaces
  // the typed "abc" with the entry's text.
  QTest::keyClick(dialog.rbw, Qt::Key_Down);
  EXPECT_FALSE(dialog.autoRBW->isChecked());
  EXPECT_EQ(dialog.rbw->lineEdit()->text(), dialog.rbw->currentText());

  // "Auto" is off by now, so the text counts and has to be a number.
  TypeInto(dialog.rbw->lineEdit(), "abc");
  dialog.applyButton->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_TRUE(rig_.errors.WaitFor(1));
  const std::vector<CJError> reported = rig_.errors.Take();
  EXPECT_EQ(reported[0].GetMessage(), "Invalid RBW value.");
  EXPECT_NE(reported[0].GetCallStack().find("CWKroStepSARcvrDlg::OnApplyButton"), std::string::npos);
  // The refusal comes before anything is sent: the engine has received no set at all.
  EXPECT_TRUE(rig_.EngineSets().empty());

  // The unit is still kHz, so 50 is stored as 50e3 Hz.
  TypeInto(dialog.rbw->lineEdit(), "50");
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(raises_, 1);
  EXPECT_DOUBLE_EQ(rig_.engine.Stored<CJStepSpecAnMgrSettings>(ENGINE_PARAM_STEP_SA).rbwHz, 50e3);
  // The whole vector is compared, so a second set, or one left over from the refused Apply, would
  // fail here.
  EXPECT_EQ(rig_.EngineSets(), std::vector<std::string>{"engine set 13"});
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());
}
