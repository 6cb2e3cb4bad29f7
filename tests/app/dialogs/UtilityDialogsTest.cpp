/*
 * Works the utility dialogs through their widgets, as a user would, and checks what arrives behind
 * them. ParamStoreThread objects stand in for the engine and the windows: a test presets a
 * parameter, shows the dialog so that it loads the value, edits and applies, then reads the stored
 * result. A recording port collects messages meant for the main window, and a counter records how
 * often a dialog asks for that window to be raised. The error log test uses a real file in a
 * temporary folder, with the GUI's events running.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/dialogs/CWKroAboutDlg.h"
#include "app/dialogs/CWKroActivePlotsDlg.h"
#include "app/dialogs/CWKroErrorLogDlg.h"
#include "app/dialogs/CWKroRepeatDlg.h"
#include "app/dialogs/CWKroUserMathDlg.h"
#include "app/dialogs/CWUnitsButton.h"
#include "app/forms/CJFileChooser.h"
#include "app/dialogs/DialogShots.h"
#include "app/forms/CJFileChooser.h"
#include "app/forms/ParamStoreThread.h"
#include "core/CJAppType.h"
#include "core/CJErrorLog.h"
#include "core/ThreadMessages.h"
#include "engine/EngineTypes.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

using UtilityClock = std::chrono::steady_clock;

class UtilityDialogs : public ::testing::Test {
 protected:
  // The engine is started with port_, which is declared before it and therefore destroyed after
  // it; keep that order.
  UtilityDialogs() {
    engine_.Start(port_);
    mainWindow_.setGeometry(10, 50, 800, 800);
    mainWindow_.show();
  }

  CapturedErrors errors_;
  RecordingWindowPort port_;
  ParamStoreThread engine_{"engine"};
  QWidget mainWindow_;
  // Counts calls of the raise callback, which tells a dialog that brings the main window forward
  // from one that leaves it behind.
  int raises_ = 0;
};

}  // namespace

// Typed into the dialog: 2.5 "msec" reaches the engine as 0.0025 s and shows again as typed; 1.5 s
// shows with six decimals.
TEST_F(UtilityDialogs, RepeatRoundTripsSegmentTimesInTheirUnits) {
  // Must come before ShowResident, which loads the fields from the engine.
  engine_.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings{});
  CWKroRepeatDlg dialog(&mainWindow_, [this] { ++raises_; }, [this] { return &engine_; });
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Repeat");
  EXPECT_EQ(dialog.segmentDuration->text(), "1.0");
  EXPECT_EQ(dialog.durationUnits->text(), "msec");
  SaveShotIfAsked(dialog, "Repeat");

  dialog.repeatType->setCurrentIndex(3);
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the test sends the
  // signal itself.
  emit dialog.repeatType->activated(3);
  // Selecting the old text first makes the typed digits replace it instead of joining it.
  dialog.segmentDuration->selectAll();
  QTest::keyClicks(dialog.segmentDuration, "2.5");
  dialog.segmentInterval->selectAll();
  QTest::keyClicks(dialog.segmentInterval, "1.5");
  // The unit is set before clicked is emitted, so whatever listens to the signal finds seconds
  // already chosen.
  dialog.intervalUnits->SetUnitCode(CJUnitsModel::kSec);
  emit dialog.intervalUnits->clicked();
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(raises_, 1);
  const CWKroEngineSettings sent = engine_.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  EXPECT_EQ(sent.repeatType, REPEAT_TYPE_CONTINUOUS);
  EXPECT_DOUBLE_EQ(sent.segmentDurationSec, 0.0025);
  EXPECT_DOUBLE_EQ(sent.segmentIntervalSec, 1.5);

  dialog.ShowResident();
  EXPECT_EQ(dialog.repeatType->currentText(), "Continuous");
  EXPECT_EQ(dialog.segmentDuration->text(), "2.500");
  EXPECT_EQ(dialog.durationUnits->text(), "msec");
  EXPECT_EQ(dialog.segmentInterval->text(), "1.500000");
  EXPECT_EQ(dialog.intervalUnits->text(), "sec");
  EXPECT_TRUE(errors_.Take().empty());
}

// Every box cleared: the windows are hidden, and the arrangement is asked for only after its delay.
TEST_F(UtilityDialogs, ActiveWindowsAsksForTheArrangementAfterItsDelay) {
  // Declared before the dialog, whose link callback refers to this array, so the threads are still
  // there when the dialog is destroyed.
  std::array<std::unique_ptr<ParamStoreThread>, kNumWindows> windows;
  for (auto& window : windows) {
    window = std::make_unique<ParamStoreThread>();
    window->Start(port_);
  }
  // Each link pairs a window's thread with parameter 2, where this test keeps the window's visible
  // flag. The array position is the window id's own value.
  CWKroActivePlotsDlg dialog(
      &mainWindow_, [this] { ++raises_; },
      [&windows](WindowId id) { return CJWindowLink{windows[static_cast<std::size_t>(id)].get(), 2}; }, port_);
  for (auto& window : windows) window->Preset(2, true);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Active Windows");
  EXPECT_TRUE(dialog.Box(GetWindowTableEntry(WindowId::InputWaveform).activeWindowsBox.controlId)->isChecked());
  EXPECT_EQ(dialog.Box(GetWindowTableEntry(WindowId::ProcessingWaveform).activeWindowsBox.controlId)->text(),
            "Processing Waveforms");
  EXPECT_TRUE(dialog.Box(CJActivePlotsForm::kAutoArrange)->isChecked());
  SaveShotIfAsked(dialog, "ActiveWindows");

  // All boxes start checked from the presets, so one click clears each of them.
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) dialog.Box(row.checkId)->click();
  // Taken before the click: a time taken afterwards could miss part of the wait and make the delay
  // look too short.
  const UtilityClock::time_point applied = UtilityClock::now();
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  // Checked before any events run again, so an arrangement sent directly from Apply would be
  // caught here.
  EXPECT_EQ(port_.Count(WM_ARRANGE_WINDOWS, 0), 0u);
  // The macro keeps the event loop running while it waits, which a delayed request needs in order
  // to arrive, and it ends as soon as the count is 1.
  QTRY_COMPARE_WITH_TIMEOUT(port_.Count(WM_ARRANGE_WINDOWS, 0), std::size_t{1}, 20000);
  EXPECT_GE(UtilityClock::now() - applied, CWKroActivePlotsDlg::kArrangeDelay);
  for (auto& window : windows) EXPECT_FALSE(window->Stored<bool>(2));
}

// User Math hides on Apply with the main window left behind; Close brings it forward.
TEST_F(UtilityDialogs, UserMathLeavesTheMainWindowBehindOnApply) {
  // Answers the browse button with a fixed path, so no file dialog opens during the test.
  struct NoChooser : CJFileChooser {
    std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return "/lib/x.so"; }
    std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }
  } chooser;
  ParamStoreThread userMath("user math");
  userMath.Start(port_);
  engine_.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings{});
  userMath.Preset(2, std::string());
  CWKroUserMathDlg dialog(&mainWindow_, [this] { ++raises_; }, [this] { return &engine_; },
                          [&userMath] { return &userMath; }, chooser);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "User Math");
  SaveShotIfAsked(dialog, "UserMath");
  dialog.browseButton->click();
  EXPECT_EQ(dialog.libraryPath->text(), "/lib/x.so");
  dialog.useUserMath->click();
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(raises_, 0);
  // One Apply writes to two threads: the library path goes to the user math thread and the on
  // switch to the engine's settings.
  EXPECT_EQ(userMath.Stored<std::string>(2), "/lib/x.so");
  EXPECT_TRUE(engine_.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS).userMathOn);
  // Apply hid the dialog, so it is shown again for Close; the count going from 0 to 1 then belongs
  // to Close alone.
  dialog.ShowResident();
  dialog.closeButton->click();
  EXPECT_EQ(raises_, 1);
}

// A client whose every command fails: 1,000 notices within a second reload the list a few times and
// leave it current.
TEST_F(UtilityDialogs, ErrorLogPacesItsReloadsAndEndsCurrent) {
  TempFolder folder;
  const std::filesystem::path log = folder.Path() / "Error Log.txt";
  CJErrorLog::SetFileName(log);
  CWKroErrorLogDlg dialog(&mainWindow_);
  EXPECT_EQ(dialog.windowTitle(), "Remote Error Log");
  // Counts reloads by the list model's insert signal, which works as long as a reload inserts its
  // rows in one batch.
  QSignalSpy reloads(dialog.list->model(), &QAbstractItemModel::rowsInserted);
  std::ofstream writer(log);
  QElapsedTimer second;
  second.start();
  // After notice k the loop runs events until k milliseconds have passed, so the 1,000 notices
  // take at least a second and the dialog's timers get their chance to fire.
  for (int k = 1; k <= 1000; ++k) {
    // Flushed so that the line is in the file before the dialog hears about it.
    writer << "Error " << k << '\n' << std::flush;
    dialog.OnMsgErrorLogUpdated();
    // Spread over the second, with the GUI's events running as they would.
    while (second.elapsed() < k) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  // The last reload may still be pending when the loop ends, so this waits for the newest line to
  // appear.
  QTRY_COMPARE_WITH_TIMEOUT(dialog.list->item(dialog.list->count() - 1)->text(), QString("Error 1000"), 20000);
  // One reload each interval at most, and one after the last notice: a loaded machine that stretches
  // the second allows more, never a thousand.
  const qint64 spreadMs = second.elapsed();
  // The division drops the fraction: were the interval 250 ms, a spread of 1,100 ms would allow 4
  // + 2 = 6 reloads.
  EXPECT_LE(reloads.count(), spreadMs / CWKroErrorLogDlg::kReloadInterval.count() + 2);
  EXPECT_EQ(dialog.list->count(), 200);
  // The list keeps the newest 200 lines, so with 1,000 written the first one shown is 1000 - 200 +
  // 1 = 801.
  EXPECT_EQ(dialog.list->item(0)->text(), "Error 801");
  SaveShotIfAsked(dialog, "RemoteErrorLog");

  dialog.clearButton->click();
  EXPECT_EQ(dialog.list->count(), 0);
  EXPECT_TRUE(TempFolder::Read(log).empty());
  // The file name is static state and would otherwise outlast this test and its folder.
  CJErrorLog::SetFileName({});
}

// Initialize runs first, ahead of the dialog and the name and version reads that the test
// compares.
TEST_F(UtilityDialogs, AboutNamesTheProgramAndItsVersion) {
  CJAppType::Initialize();
  CWKroAboutDlg about(&mainWindow_);
  EXPECT_EQ(about.windowTitle(), "About Pelta Receiver Pro");
  EXPECT_EQ(about.text->text().toStdString(), CJAppType::GetAppName() + "\nVersion " + CJAppType::GetVersion());
  // The check above compares the dialog with CJAppType itself, so the name is also held against a
  // literal.
  EXPECT_EQ(CJAppType::GetAppName(), "Pelta Receiver Pro");
  SaveShotIfAsked(about, "About");
}
