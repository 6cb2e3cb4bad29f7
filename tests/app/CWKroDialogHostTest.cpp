#include "app/CWKroDialogHost.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "app/UIDialogIds.h"
#include "app/dialogs/CWKroCorrRcvrDlg.h"
#include "app/dialogs/CWKroErrorLogDlg.h"
#include "app/dialogs/CWKroInputDlg.h"
#include "app/dialogs/CWKroInputProcDlg.h"
#include "app/dialogs/CWKroStepSARcvrDlg.h"
#include "app/dialogs/CWKroTCPControlDlg.h"
#include "app/dialogs/CWResidentDialog.h"
#include "app/forms/CJFileChooser.h"
#include "app/forms/CJInstrManagerUser.h"
#include "app/forms/CJSettingsChainGate.h"
#include "app/forms/ParamStoreThread.h"
#include "core/AppWindowPorts.h"
#include "core/CJErrorLog.h"
#include "core/ThreadMessages.h"
#include "engine/EngineTypes.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// Runs the GUI thread's events until done is true; false after a generous time-out.
template <class Done>
bool HostEventsUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// What the test dialogs of the host tests saw.
struct HostDialogEvents {
  std::vector<int> created;
  std::map<int, int> loads;
  std::map<int, int> refreshes;
  std::map<int, std::pair<CWUIThread*, CWUIThread*>> managers;  // IIO, ACE as last given
};

// An instrument form that records what the host gives it.
class HostTestForm final : public CJFormModel, public CJInstrManagerUser {
 public:
  HostTestForm(int dialog, HostDialogEvents& events) : CJFormModel("CWHostTestDlg"), dialog_(dialog), events_(events) {
    events_.managers[dialog] = {kUnset, kUnset};
  }
  void SetIIOManager(CWUIThread* manager) override { events_.managers[dialog_].first = manager; }
  void SetACEManager(CWUIThread* manager) override { events_.managers[dialog_].second = manager; }
  void RefreshSettings() override { ++events_.refreshes[dialog_]; }
  static inline CWUIThread* const kUnset = reinterpret_cast<CWUIThread*>(1);

 protected:
  void Load() override { ++events_.loads[dialog_]; }
  void Apply() override {}

 private:
  int dialog_;
  HostDialogEvents& events_;
};

// The application's rows, listed backwards, each making a dialog that records what the host does.
std::vector<CWResidentDialogRow> HostTestRows(HostDialogEvents& events) {
  std::vector<CWResidentDialogRow> rows;
  for (const CWResidentDialogRow& application : ResidentDialogRows() | std::views::reverse) {
    const int dialog = application.dialog;
    rows.push_back({dialog, application.instrument, [dialog, &events](const CWDialogContext& context) {
                      events.created.push_back(dialog);
                      return new CWResidentDialog(std::make_unique<HostTestForm>(dialog, events), context.mainWindow,
                                                  context.raiseMainWindow);
                    }});
  }
  return rows;
}

std::vector<int> DialogsOf(const std::vector<CWResidentDialogRow>& rows) {
  std::vector<int> dialogs;
  for (const CWResidentDialogRow& row : rows) dialogs.push_back(row.dialog);
  return dialogs;
}

class HostTestChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return answer; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return answer; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> answer;
};

class HostTestGate : public CJSettingsChainGate {
 public:
  bool RefuseWhileChainRuns() override { return false; }
};

class DialogHost : public ::testing::Test {
 protected:
  DialogHost() {
    for (ParamStoreThread* thread : {&engine_, &iio_, &ace_}) thread->Start(mainPort_);
  }
  ~DialogHost() override {
    gRemoteClientConnected = false;
    CJErrorLog::SetFileName({});
  }

  CWDialogContext Context() {
    CWDialogContext context;
    context.mainWindow = &mainWindow_;
    context.mainPort = &mainPort_;
    context.chooser = &chooser_;
    context.raiseMainWindow = [] {};
    context.thread = [this](AppThreadId id) -> CWUIThread* {
      if (id == AppThreadId::Engine) return &engine_;
      if (id == AppThreadId::IIOInstrumentManager) return &iio_;
      if (id == AppThreadId::ACEInstrumentManager) return &ace_;
      if (const std::optional<WindowId> window = WindowOfThread(id)) {
        return windows_[static_cast<std::size_t>(*window)].get();
      }
      return nullptr;
    };
    return context;
  }

  CapturedErrors errors_;
  QWidget mainWindow_;
  RecordingWindowPort mainPort_;
  ParamStoreThread engine_{"engine"};
  ParamStoreThread iio_{"iio"};
  ParamStoreThread ace_{"ace"};
  std::array<std::unique_ptr<ParamStoreThread>, kNumWindows> windows_;
  HostTestChooser chooser_;
  HostTestGate gate_;
  HostDialogEvents events_;
};

}  // namespace

// The application's dialogs are created in their own order; the host creates the rows it is given in
// theirs, every one of them.
TEST_F(DialogHost, CreatesEveryDialogHiddenInItsOrder) {
  EXPECT_EQ(DialogsOf(ResidentDialogRows()), (std::vector<int>{1, 14, 2, 15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 29,
                                                               30, 31, 19, 20, 21, 22, 23, 25, 24, 18, 26, 27, 28}));
  const std::vector<CWResidentDialogRow> rows = HostTestRows(events_);
  CWKroDialogHost host(Context(), gate_, rows);
  EXPECT_EQ(events_.created, DialogsOf(rows));
  for (const int dialog : events_.created) {
    ASSERT_NE(host.Get(dialog), nullptr);
    EXPECT_FALSE(host.Get(dialog)->isVisible()) << dialog;
    EXPECT_EQ(host.Get(dialog)->parentWidget(), &mainWindow_);
  }
  EXPECT_EQ(host.Get(DLG_SAVE_SETTINGS), nullptr);
}

// A show reaches the host through its port; a hidden dialog reads its settings, a visible one is only
// raised, and a number without a dialog shows nothing.
TEST_F(DialogHost, ShowsAHiddenDialogOnceAndOnlyRaisesAVisibleOne) {
  std::vector<CWResidentDialogRow> rows = HostTestRows(events_);
  std::erase_if(rows, [](const CWResidentDialogRow& row) { return row.dialog == DLG_LTE_RCVR; });
  CWKroDialogHost host(Context(), gate_, rows);
  host.Port().PostMessage(MSG_SHOW_DIALOG, DLG_REPEAT, 0);
  ASSERT_TRUE(HostEventsUntil([&] { return host.Get(DLG_REPEAT)->isVisible(); }));
  host.OnMessage(MSG_SHOW_DIALOG, DLG_REPEAT);
  EXPECT_EQ(events_.loads[DLG_REPEAT], 1);
  host.Get(DLG_REPEAT)->hide();
  host.OnMessage(MSG_SHOW_DIALOG, DLG_REPEAT);
  EXPECT_EQ(events_.loads[DLG_REPEAT], 2);

  host.OnMessage(MSG_SHOW_DIALOG, DLG_LTE_RCVR);
  EXPECT_EQ(host.Get(DLG_LTE_RCVR), nullptr);
  EXPECT_TRUE(errors_.Take().empty());
}

// Before each show the instrument dialogs get their manager: the IIO manager for 18 to 25, the ACE
// manager for 26 to 28, and the ACE connection dialog no IIO manager.
TEST_F(DialogHost, GivesTheInstrumentDialogsTheirManager) {
  CWKroDialogHost host(Context(), gate_, HostTestRows(events_));
  for (int dialog = DLG_ACTIVE_PLOTS; dialog <= kLastShownDialog; ++dialog) {
    if (dialog == DLG_SAVE_SETTINGS || dialog == DLG_RECALL_SETTINGS) continue;
    host.OnMessage(MSG_SHOW_DIALOG, static_cast<std::uintptr_t>(dialog));
    const auto [iio, ace] = events_.managers.at(dialog);
    const bool iioDialog = dialog >= DLG_IIO_CONN && dialog <= DLG_FMCDAQ2;
    const bool aceDialog = dialog >= DLG_ACE_CONN && dialog <= DLG_ACE_ADRV9040;
    EXPECT_EQ(iio, iioDialog ? &iio_ : dialog == DLG_ACE_CONN ? nullptr : HostTestForm::kUnset) << dialog;
    EXPECT_EQ(ace, aceDialog ? &ace_ : HostTestForm::kUnset) << dialog;
  }
}

TEST_F(DialogHost, RefreshRereadsOnlyAVisibleDialog) {
  CWKroDialogHost host(Context(), gate_, HostTestRows(events_));
  host.OnMessage(MSG_REFRESH_DIALOG, DLG_AD9081);
  EXPECT_EQ(events_.refreshes[DLG_AD9081], 0);
  host.OnMessage(MSG_SHOW_DIALOG, DLG_AD9081);
  host.OnMessage(MSG_REFRESH_DIALOG, DLG_AD9081);
  EXPECT_EQ(events_.refreshes[DLG_AD9081], 1);
  EXPECT_EQ(events_.loads[DLG_AD9081], 1);
}

TEST_F(DialogHost, SaveAndRecallRunTheSettingsFileDialogs) {
  TempFolder folder;
  CWKroDialogHost host(Context(), gate_, HostTestRows(events_));
  const std::filesystem::path previous = gAppSettings.GetFileName();
  chooser_.answer = (folder.Path() / "bench").string();
  host.OnMessage(MSG_SHOW_DIALOG, DLG_SAVE_SETTINGS);
  EXPECT_EQ(TempFolder::Read(folder.Path() / "bench.config"), "Settings File v1\n");
  EXPECT_EQ(mainPort_.Count(WM_BEGIN_SAVE_SETTINGS, 0), 1u);
  host.OnMessage(MSG_SHOW_DIALOG, DLG_RECALL_SETTINGS);
  EXPECT_EQ(mainPort_.Count(WM_BEGIN_RECALL_SETTINGS, 0), 1u);

  // A failure is reported with the host's trail.
  chooser_.answer = (folder.Path() / "no folder" / "bench").string();
  host.OnMessage(MSG_SHOW_DIALOG, DLG_SAVE_SETTINGS);
  const std::vector<CJError> errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].GetCallStack().ends_with("CWKroUIMgr::DoSaveSettingsDialog\nCWKroUIMgr::ShowDialog\n"))
      << errors[0].GetCallStack();
  EXPECT_EQ(mainPort_.Count(WM_BEGIN_SAVE_SETTINGS, 0), 1u);
  gAppSettings.SetFileName(previous);
}

// The application's own rows: the remote-control dialog is number 29; a visible dialog shown again
// asks the engine nothing; Active Windows reads each window's visible flag by its own number.
TEST_F(DialogHost, TheApplicationsDialogsTalkToTheirThreads) {
  for (const WindowTableEntry& entry : kWindowTable) {
    auto& window = windows_[static_cast<std::size_t>(entry.id)];
    window = std::make_unique<ParamStoreThread>(std::string(entry.title));
    window->Start(mainPort_);
    const bool atFour = entry.id == WindowId::InputSpectrum || entry.id == WindowId::InputSpectrum2 ||
                        entry.id == WindowId::ProcessingSpectrum || entry.id == WindowId::InputSweptSpectrum ||
                        entry.id == WindowId::OFDMEVM;
    window->Preset(entry.id == WindowId::MeasuredResults ? 32 : atFour ? 4 : 2, true);
  }
  CWKroDialogHost host(Context(), gate_);
  EXPECT_NE(dynamic_cast<CWKroTCPControlDlg*>(host.Get(DLG_TCP_CONTROL)), nullptr);
  EXPECT_NE(dynamic_cast<CWKroInputDlg*>(host.Get(DLG_INPUT)), nullptr);
  EXPECT_NE(dynamic_cast<CWKroInputProcDlg*>(host.Get(DLG_INPUT_PROC)), nullptr);

  engine_.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings{});
  host.OnMessage(MSG_SHOW_DIALOG, DLG_REPEAT);
  host.OnMessage(MSG_SHOW_DIALOG, DLG_REPEAT);
  EXPECT_EQ(engine_.Gets(), 1);

  host.OnMessage(MSG_SHOW_DIALOG, DLG_ACTIVE_PLOTS);
  for (const WindowTableEntry& entry : kWindowTable) {
    EXPECT_EQ(windows_[static_cast<std::size_t>(entry.id)]->Gets(), 1) << entry.title;
  }
  EXPECT_TRUE(errors_.Take().empty());
}

// The correlating receiver and stepped analyser dialogs open by number; the analyser's Apply posts
// no receiver type to the main window.
TEST_F(DialogHost, OpensTheCorrelatingAndSteppedAnalyserDialogsByNumber) {
  engine_.Preset(ENGINE_PARAM_CORR, CJCorrRcvrMgrSettings{});
  CJStepSpecAnMgrSettings sweep;
  sweep.sweepValid = true;
  sweep.analysisValid = true;
  engine_.Preset(ENGINE_PARAM_STEP_SA, sweep);
  CWKroDialogHost host(Context(), gate_);
  for (const int dialog : {DLG_CORR_RCVR, DLG_STEPSA_RCVR}) {
    host.Port().PostMessage(MSG_SHOW_DIALOG, static_cast<std::uintptr_t>(dialog), 0);
    ASSERT_TRUE(HostEventsUntil([&] { return host.Get(dialog) != nullptr && host.Get(dialog)->isVisible(); }))
        << dialog;
  }
  EXPECT_NE(dynamic_cast<CWKroCorrRcvrDlg*>(host.Get(DLG_CORR_RCVR)), nullptr);
  auto* stepped = dynamic_cast<CWKroStepSARcvrDlg*>(host.Get(DLG_STEPSA_RCVR));
  ASSERT_NE(stepped, nullptr);
  EXPECT_EQ(stepped->startFreq->text(), "100.000");
  stepped->applyButton->click();
  EXPECT_FALSE(stepped->isVisible());
  EXPECT_EQ(engine_.Served(), std::vector<std::string>{"engine set 13"});
  for (const RecordingWindowPort::Posted& posted : mainPort_.Messages()) EXPECT_NE(posted.message, WM_SET_RCVR_TYPE);
  EXPECT_TRUE(errors_.Take().empty());
}

// The error log dialog is the window that ReportError notifies; it reloads also while hidden.
TEST_F(DialogHost, TheErrorLogDialogFollowsTheLog) {
  TempFolder folder;
  {
    CWKroDialogHost host(Context(), gate_);
    ASSERT_NE(gErrorLogDlg.load(), nullptr);
    auto* dialog = dynamic_cast<CWKroErrorLogDlg*>(host.Get(DLG_ERROR_LOG));
    ASSERT_NE(dialog, nullptr);
    CJErrorLog::SetFileName(folder.Path() / "Error Log.txt");
    gRemoteClientConnected = true;
    ReportError(CJError("Remote command failed.", "CWKroTCPParser::Parse"));
    ASSERT_TRUE(HostEventsUntil([&] { return dialog->list->count() > 0; }));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->list->findItems("Error: Remote command failed.", Qt::MatchExactly).size() == 1);
  }
  EXPECT_EQ(gErrorLogDlg.load(), nullptr);
}
