#include "app/dialogs/CWResidentDialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/dialogs/CWUnitsButton.h"
#include "app/dialogs/DialogShots.h"
#include "app/dialogs/TestSettingsDialog.h"
#include "core/CJErrorPresenter.h"
#include "core/CJPendingErrors.h"
#include "core/CWGetSetData.h"
#include "core/ReportError.h"
#include "core/threads/TestThread.h"
#include "support/RecordingWindowPort.h"

namespace {

using namespace std::chrono_literals;

constexpr int kParamSettings = 1;
// Stands in for kGuiRequestTimeLimit where the server never answers, which the tests do not wait
// through.
constexpr std::chrono::milliseconds kLimit = 300ms;
// The limit while the server answers: a loaded machine may take far longer than kLimit to let it,
// and a request that is never answered still ends the test.
constexpr std::chrono::milliseconds kAnsweredLimit = 30s;

// Leaves reported errors waiting, for the test to take.
class KeepingPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override {}
  void ShowMessage(const std::string&, CJMessageKind, CWWindowPort*) override {}
};

std::vector<CJError> TakeReported() {
  std::vector<CJError> taken;
  while (auto error = PendingErrors().TakeNext()) taken.push_back(*error);
  return taken;
}

class CWResidentDialogTest : public ::testing::Test {
 protected:
  CWResidentDialogTest() : server_(&gate_) {
    server_.AddParam<TestSettings>(kParamSettings);
    server_.Start(port_);
    mainWindow_.setGeometry(10, 50, 800, 800);
    mainWindow_.show();
    dialog_ = std::make_unique<TestSettingsDialog>(server_, kParamSettings, &mainWindow_,
                                                   [this] { ++raises_; });
  }
  void SetUp() override {
    TakeReported();
    SetErrorPresenter(std::make_shared<KeepingPresenter>());
    CWUIThread::SetRequestTimeLimitOfCallingThread(kAnsweredLimit);
  }
  void TearDown() override {
    CWUIThread::SetRequestTimeLimitOfCallingThread(0ms);
    gate_.Open();
    TakeReported();
    SetErrorPresenter(nullptr);
  }

  TestSettings ServerSettings() {
    TestSettings settings;
    server_.GetParam(settings, kParamSettings);
    return settings;
  }
  void ApplyToAServerThatNeverAnswers(bool ringFull);
  // Replaces an edit's text the way a user does.
  static void Retype(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  Gate gate_;
  RecordingWindowPort port_;
  TestThread server_;
  QWidget mainWindow_;
  int raises_ = 0;
  std::unique_ptr<TestSettingsDialog> dialog_;
};

TEST_F(CWResidentDialogTest, ShowLoadsTheRecordCentredAndAShowOfAVisibleDialogOnlyRaises) {
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_TRUE(server_.Arrivals().empty());
  dialog_->ShowResident();
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_FALSE(dialog_->isModal());
  EXPECT_EQ(dialog_->center->text(), "2.400000");
  EXPECT_EQ(dialog_->findChild<CWUnitsButton*>()->text(), "GHz");
  EXPECT_EQ(dialog_->averages->text(), "10");
  EXPECT_FALSE(dialog_->averaging->isChecked());
  EXPECT_EQ(dialog_->window->currentText(), "Hann");
  EXPECT_TRUE(dialog_->findChild<QLabel*>() != nullptr);
  const CJFormState& state = dialog_->Form().State();
  EXPECT_EQ(state.GetText(TestSettingsForm::kSampleRate), "30.72");
  EXPECT_EQ(state.GetText(TestSettingsForm::kSampleRateUnit), "Msps");
  EXPECT_LE((dialog_->frameGeometry().center() - mainWindow_.frameGeometry().center()).manhattanLength(), 2);
  SaveShotIfAsked(*dialog_, "test_dialog");

  dialog_->center->setText("edited");
  dialog_->ShowResident();
  EXPECT_EQ(server_.Arrivals().size(), 1u);
  EXPECT_EQ(dialog_->center->text(), "edited");
  EXPECT_TRUE(TakeReported().empty());
}

TEST_F(CWResidentDialogTest, EnterAppliesOneWholeRecordThenRaisesTheMainWindowAndHides) {
  dialog_->ShowResident();
  Retype(dialog_->center, "10k");
  EXPECT_EQ(dialog_->center->text(), "10");
  EXPECT_EQ(dialog_->findChild<CWUnitsButton*>()->text(), "kHz");
  Retype(dialog_->averages, "32");
  EXPECT_TRUE(dialog_->averaging->isChecked());
  QTest::keyClick(dialog_->averages, Qt::Key_Return);

  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(raises_, 1);
  ASSERT_EQ(server_.Arrivals().size(), 2u);
  EXPECT_EQ(ServerSettings(), (TestSettings{10e3, 32, true, 1, 30.72e6}));
  EXPECT_TRUE(TakeReported().empty());
}

TEST_F(CWResidentDialogTest, InvalidNumberIsReportedSendsNothingAndKeepsTheEntries) {
  dialog_->ShowResident();
  Retype(dialog_->center, "abc");
  dialog_->applyButton->click();

  const std::vector<CJError> reported = TakeReported();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].GetMessage(), "Invalid number in the field \"Center frequency\".");
  EXPECT_EQ(reported[0].GetCallStack(), "CWTestDlg::OnApplyButton\n");
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->center->text(), "abc");
  EXPECT_EQ(raises_, 0);
  EXPECT_EQ(server_.Arrivals().size(), 1u);
}

TEST_F(CWResidentDialogTest, CloseEscapeAndTheCloseBoxHideAndSendNothing) {
  dialog_->ShowResident();
  QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog_->isVisible());
  dialog_->ShowResident();
  dialog_->close();
  EXPECT_FALSE(dialog_->isVisible());
  dialog_->ShowResident();
  dialog_->closeButton->click();
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(raises_, 3);
  // Every show read the record again; nothing was set.
  EXPECT_EQ(server_.Arrivals().size(), 3u);
  EXPECT_EQ(ServerSettings(), TestSettings{});
}

// An edit whose rule runs when the user has done with it (as the Input File dialog's file name) loses
// the focus as the dialog is destroyed: that is no user's edit, and its rule must not reach the form,
// which is gone by then (a use after free that the sanitizers see).
TEST_F(CWResidentDialogTest, ADialogDestroyedWhileAnEditHasTheFocusRunsNoRule) {
  class RuleWhenEditedDialog : public TestSettingsDialog {
   public:
    using TestSettingsDialog::TestSettingsDialog;
    void RunCenterRuleWhenEdited() { RunRuleWhenEdited(center, TestSettingsForm::kCenter); }
  };
  auto dialog = std::make_unique<RuleWhenEditedDialog>(server_, kParamSettings, &mainWindow_, [] {});
  dialog->RunCenterRuleWhenEdited();
  dialog->ShowResident();
  dialog->center->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->center->hasFocus());
  dialog.reset();
  EXPECT_TRUE(TakeReported().empty());
}

// A server that never answers: busy with another message, or with its 30-entry ring full as well.
// Apply reports the wait error after the limit, the dialog keeps the entries and the GUI loop goes on.
void CWResidentDialogTest::ApplyToAServerThatNeverAnswers(bool ringFull) {
  dialog_->ShowResident();
  Retype(dialog_->averages, "5");
  server_.PutMessage(TestThread::kMsgHold);
  ASSERT_TRUE(gate_.WaitUntilEntered());
  if (ringFull) {
    for (int k = 0; k < CWThreadQueue::kCapacity; ++k) server_.PutMessage(TestThread::kMsgLog, k);
  }

  QEventLoop loop;
  std::chrono::steady_clock::duration applyTime{};
  QTimer::singleShot(0, dialog_.get(), [&] {
    CWUIThread::SetRequestTimeLimitOfCallingThread(kLimit);
    const auto start = std::chrono::steady_clock::now();
    dialog_->applyButton->click();
    applyTime = std::chrono::steady_clock::now() - start;
    CWUIThread::SetRequestTimeLimitOfCallingThread(kAnsweredLimit);
  });
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();

  // The server never answers: returning at all shows the limit, and returning before the default one
  // (kGuiRequestTimeLimit, 10 s) that it was this thread's.
  EXPECT_GE(applyTime, kLimit);
  EXPECT_LT(applyTime, std::chrono::seconds(10));
  const std::vector<CJError> reported = TakeReported();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].GetMessage(), kWaitFailedMessage);
  EXPECT_EQ(reported[0].GetCallStack(),
            std::string(ringFull ? "CWThreadQueue::PutMessage\n" : "CWGetSetData::WaitForDone\n") +
                "CWUIThread::SetParam\nCWTestDlg::OnApplyButton\n");
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->averages->text(), "5");
  EXPECT_EQ(raises_, 0);

  // Once free, the server still serves a set that was queued; a full ring took none.
  gate_.Open();
  EXPECT_EQ(ServerSettings().averages, ringFull ? TestSettings{}.averages : 5);
}

TEST_F(CWResidentDialogTest, BusyServerGivesTheWaitError) { ApplyToAServerThatNeverAnswers(false); }

TEST_F(CWResidentDialogTest, FullQueueGivesTheWaitErrorToo) { ApplyToAServerThatNeverAnswers(true); }

}  // namespace
