#include "app/CWKroSettingsChain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/CJScreenAreas.h"
#include "app/CWKroFrameCore.h"
#include "app/CWKroWindowPlacement.h"
#include "app/MainFrameCommands.h"
#include "core/CJAppSettings.h"
#include "core/CJAppType.h"
#include "core/CJCArrayTD.h"
#include "core/CJPendingErrors.h"
#include "core/CWAppDirectories.h"
#include "core/CWAppSettings.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "plots/CWWindowStateIds.h"
#include "support/RecordingPresenter.h"
#include "support/RecordingWindowPort.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "RecordingThread.h"

namespace {

using Log = std::vector<std::string>;
using ChainClock = CWKroSettingsChain::Clock;

// A desktop of one screen, 0..1920 x 0..1080, with a panel along its bottom, unless a test adds
// screens; the window has no frame.
class ScreenPlacement final : public CWKroWindowPlacement {
 public:
  static constexpr CJRect kAvailable{0, 0, 1920, 1040};
  [[nodiscard]] CJRect GetRect() const override { return rect; }
  [[nodiscard]] std::optional<CJRect> AvailableAreaFor(const CJRect& r) const override {
    return CJScreenAreas(screens, {}).AreaFor(r);
  }
  void MoveTo(const CJRect& r) override { rect = r; }
  CJRect rect{10, 50, 810, 850};
  std::vector<CJScreenAreas::Screen> screens{{{0, 0, 1920, 1080}, kAvailable}};
};

// The chain order as the settings file lists the threads' keys.
const std::vector<AppThreadId> kChainOrderOfTheFile{
    AppThreadId::Engine,
    ThreadOfWindow(WindowId::InputWaveform),
    ThreadOfWindow(WindowId::InputSpectrum),
    ThreadOfWindow(WindowId::InputSpectrum2),
    ThreadOfWindow(WindowId::InputSpectrogram),
    ThreadOfWindow(WindowId::InputPersistenceSpectrum),
    ThreadOfWindow(WindowId::ProcessingWaveform),
    ThreadOfWindow(WindowId::ProcessingSpectrum),
    ThreadOfWindow(WindowId::Constellation),
    ThreadOfWindow(WindowId::OFDMEVM),
    ThreadOfWindow(WindowId::Correlation),
    ThreadOfWindow(WindowId::InputCCDF),
    ThreadOfWindow(WindowId::InputSweptSpectrum),
    ThreadOfWindow(WindowId::MeasuredResults),
    ThreadOfWindow(WindowId::ACPRResults),
    AppThreadId::DataManager,
    AppThreadId::RemoteControl,
    AppThreadId::UserMath,
    AppThreadId::IIOInstrumentManager,
    AppThreadId::ACEInstrumentManager,
    AppThreadId::CrestFactorMath};

// The frame core over 22 recording threads, with the per-user folder in a fresh folder and a clock
// the test moves.
class SettingsChainTest : public ::testing::Test {
 protected:
  SettingsChainTest() {
    CJAppType::Initialize();
    CWAppDirectories::Initialize();
    CWAppSettings::Initialize();
    SetErrorPresenter(presenter_);
    for (std::size_t i = 0; i < kNumAppThreads; ++i) {
      owned_[i] = std::make_unique<RecordingThread>();
      owned_[i]->Start(port_);
      threads_[i] = owned_[i].get();
    }
    core_ = MakeCore();
  }
  ~SettingsChainTest() override {
    SetErrorPresenter(nullptr);
    while (PendingErrors().TakeNext()) {
    }
  }

  std::unique_ptr<CWKroFrameCore> MakeCore() {
    auto core = std::make_unique<CWKroFrameCore>(threads_, "/data/Baseband", gAppSettings, [this] { return now_; });
    core->SetPlacement(&placement_);
    return core;
  }
  RecordingThread& Thread(AppThreadId id) { return *owned_[Index(id)]; }
  std::uintptr_t Handle(AppThreadId id) { return reinterpret_cast<std::uintptr_t>(threads_[Index(id)]); }
  void Notify(AppThreadId id) { core_->OnMessage(WM_THREAD_STARTED, Handle(id), 0); }
  void NotifyAll() {
    for (const AppThreadRow& row : kAppThreadTable) Notify(row.id);
  }
  Log DrainAll() {
    Log all;
    for (auto& thread : owned_) std::ranges::move(thread->Drain(), std::back_inserter(all));
    return all;
  }
  std::filesystem::path StartupFile() const {
    return CWAppDirectories::GetUserDirectory() / CWAppSettings::kStartupSettingsFileName;
  }
  // Hands the main window's posts to the core, in order, until the chain has ended, or until the
  // thread `until` has taken its settings message: its answer, if any, is then not handed yet.
  void Pump(std::optional<AppThreadId> until = std::nullopt) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (core_->IsSettingsChainRunning() && std::chrono::steady_clock::now() < giveUp) {
      const std::vector<RecordingWindowPort::Posted> posted = port_.Messages();
      if (fed_ == posted.size()) {
        if (until && !Thread(*until).Drain().empty()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      for (; fed_ < posted.size(); ++fed_) {
        const bool answer = posted[fed_].message == WM_SAVE_SETTINGS_DONE ||
                            posted[fed_].message == WM_RECALL_SETTINGS_DONE;
        if (until && answer && posted[fed_].wParam == Handle(*until)) return;
        core_->OnMessage(posted[fed_].message, posted[fed_].wParam, 0);
      }
    }
  }
  // The threads that answered a settings message, in the order of their answers.
  std::vector<AppThreadId> Answers(unsigned message) const {
    std::vector<AppThreadId> answered;
    for (const RecordingWindowPort::Posted& posted : port_.Messages()) {
      if (posted.message != message) continue;
      for (const AppThreadRow& row : kAppThreadTable) {
        if (reinterpret_cast<std::uintptr_t>(threads_[Index(row.id)]) == posted.wParam) answered.push_back(row.id);
      }
    }
    return answered;
  }
  std::vector<std::string> ErrorMessages() {
    std::vector<std::string> messages;
    while (std::optional<CJError> error = PendingErrors().TakeNext()) messages.push_back(error->GetMessage());
    return messages;
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> texts;
    for (const ShownMessage& shown : presenter_->Messages()) {
      if (shown.kind == CJMessageKind::Warning) texts.push_back(shown.text);
    }
    return texts;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
  std::shared_ptr<::RecordingPresenter> presenter_ = std::make_shared<::RecordingPresenter>();
  ScreenPlacement placement_;
  ChainClock::time_point now_{};
  RecordingWindowPort port_;
  std::size_t fed_ = 0;
  std::array<std::unique_ptr<RecordingThread>, kNumAppThreads> owned_;
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  std::unique_ptr<CWKroFrameCore> core_;
};

// Notices in any order, repeated and unknown ones among them, configure each thread once; the ACPR
// link and the start-up recall follow the 22nd, and never come while one thread is missing.
TEST_F(SettingsChainTest, NoticesConfigureOnceAndTheLastStartsTheRecall) {
  TempFolder::Write(StartupFile(), "Settings File v1\n");
  for (const unsigned seed : {1U, 7U, 42U}) {
    for (const bool oneMissing : {true, false}) {
      core_ = MakeCore();
      DrainAll();
      std::vector<AppThreadId> order;
      for (const AppThreadRow& row : kAppThreadTable) order.push_back(row.id);
      std::mt19937 random(seed);
      std::ranges::shuffle(order, random);
      const AppThreadId missing = order[seed % order.size()];
      for (const AppThreadId id : order) {
        if (oneMissing && id == missing) continue;
        Notify(id);
        Notify(id);
        core_->OnMessage(WM_THREAD_STARTED, 12345, 0);
      }
      EXPECT_EQ(core_->AreAllThreadsReady(), !oneMissing);
      const auto logOf = [&](AppThreadId id) {
        return oneMissing && id == missing ? Log{} : Thread(id).Drain();
      };
      const std::string link = oneMissing ? "" : "set 10 handle";
      const auto with = [&](Log log, const std::string& extra) {
        if (!extra.empty()) log.push_back(extra);
        return log;
      };
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputWaveform)), (Log{"set 3 PlotInput:"})) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputSpectrum)), with({"set 6 PlotSpectrum:"}, link)) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputSpectrum2)), with({"set 6 PlotSpectrum2:"}, link)) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::ProcessingSpectrum)), with({"set 6 PlotProcSpectrum:"}, link)) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputSpectrogram)), (Log{"set 3 PlotSpgm:"})) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputPersistenceSpectrum)), (Log{"set 3 PlotPersSpec:"})) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::ProcessingWaveform)), (Log{"set 3 PlotProc:"})) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::Correlation)), (Log{"set 3 PlotCorr:"})) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputCCDF)), (Log{"set 3 PlotCCDF:"})) << seed;
      EXPECT_EQ(logOf(ThreadOfWindow(WindowId::InputSweptSpectrum)), (Log{"set 5 PlotSweptSA:"})) << seed;
      EXPECT_EQ(logOf(AppThreadId::IIOInstrumentManager), (Log{"set 10 /data/Baseband"})) << seed;
      // The recall begins with the engine.
      EXPECT_EQ(logOf(AppThreadId::Engine), oneMissing ? Log{} : Log{"recall"}) << seed;
      EXPECT_EQ(DrainAll(), Log{}) << seed;
      EXPECT_EQ(core_->IsSettingsChainRunning(), !oneMissing);
    }
  }
}

// A first run without a start-up file: the threads become ready and nothing else happens.
TEST_F(SettingsChainTest, WithoutAStartupFileAllBecomeReadyOnly) {
  NotifyAll();
  EXPECT_TRUE(core_->AreAllThreadsReady());
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  EXPECT_EQ(Thread(AppThreadId::Engine).Drain(), Log{});
  EXPECT_TRUE(ErrorMessages().empty());
}

// The free area that the main window reported before the threads were ready reaches every window
// before its start-up recall, so that a recalled window rectangle is kept inside it.
TEST_F(SettingsChainTest, EveryWindowKnowsTheFreeAreaBeforeItsStartupRecall) {
  TempFolder::Write(StartupFile(), "Settings File v1\n");
  const CJRect area{0, 58, 800, 778};
  core_->OnSizeChanged(area);
  NotifyAll();
  Pump();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  for (const WindowTableEntry& entry : kWindowTable) {
    const Log log = Thread(ThreadOfWindow(entry.id)).Drain();
    const std::string parentArea = "rect " + std::to_string(GetWindowStateIds(entry.controller).parentArea) +
                                   " 0 58 800 778";
    const auto rect = std::ranges::find(log, parentArea);
    const auto recall = std::ranges::find(log, "recall");
    ASSERT_NE(recall, log.end()) << entry.title;
    EXPECT_LT(rect, recall) << entry.title << ": " << ::testing::PrintToString(log);
  }
  EXPECT_TRUE(ErrorMessages().empty());
}

// A save hands the store through the threads in the file's order; the file begins with the main
// window's three keys.
TEST_F(SettingsChainTest, SaveRunsThroughTheChainAfterTheMainWindowKeys) {
  NotifyAll();
  EXPECT_TRUE(core_->OnCommand(ID_MODE_LTE));
  EXPECT_TRUE(core_->OnCommand(ID_INPUT_IIO));
  // The engine owns the selections: the keys hold what it reports back.
  core_->OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_LTE, 0);
  core_->OnMessage(WM_SET_INPUT_TYPE, INPUT_TYPE_IIO, 0);
  EXPECT_TRUE(core_->OnCommand(ID_FILE_SAVE_STARTUP_SETTINGS));
  Pump();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  EXPECT_EQ(Answers(WM_SAVE_SETTINGS_DONE), kChainOrderOfTheFile);
  EXPECT_EQ(Thread(AppThreadId::UIManager).Drain(), Log{});
  EXPECT_THAT(Thread(AppThreadId::Engine).Drain(), ::testing::UnorderedElementsAre("nowait 14 7", "nowait 15 2", "save"));
  EXPECT_EQ(TempFolder::Read(StartupFile()),
            "Settings File v1\nMainWindow:Rect = 50 10 850 810\nMainWindow:Input type = 2\n"
            "MainWindow:Rcvr type = 7\n");
  EXPECT_EQ(gAppSettings.GetFileName(), StartupFile());
}

// Recalled types are taken only within their ranges, a place on no screen is ignored, and "Start
// immediate" starts a run with the recalled types once the last thread has answered.
TEST_F(SettingsChainTest, RecallTakesValidKeysAndStartsAfterTheLastAnswer) {
  struct Case {
    int input;
    int rcvr;
    CJRect rect;
    bool startImmediately;
    int expectedInput;
    int expectedRcvr;
    CJRect expectedRect;
  };
  const CJRect start{10, 50, 810, 850};
  const CJRect onScreen{100, 120, 700, 620};
  const CJRect offScreen{3000, 2000, 3800, 2800};
  // Larger than the screen, or reaching past it, a rectangle is moved and cut to the available area.
  const CJRect allOfInt{0, std::numeric_limits<int>::min(), 100, std::numeric_limits<int>::max()};
  const CJRect huge{-500, 100, 20000, 9000};
  const CJRect pastTheRight{1800, 900, 2600, 1300};
  const std::vector<Case> cases{
      {0, 0, offScreen, false, INPUT_TYPE_FILE, RCVR_TYPE_PSK, start},
      {1, 1, onScreen, true, INPUT_TYPE_FILE, RCVR_TYPE_SPEC_AN, onScreen},
      {3, 12, onScreen, true, INPUT_TYPE_ACE, RCVR_TYPE_STEP_SA, onScreen},
      {4, 13, offScreen, true, INPUT_TYPE_FILE, RCVR_TYPE_PSK, start},
      {1, 4, allOfInt, false, INPUT_TYPE_FILE, RCVR_TYPE_PSK, CJRect{0, 0, 100, 1040}},
      {1, 4, huge, false, INPUT_TYPE_FILE, RCVR_TYPE_PSK, ScreenPlacement::kAvailable},
      {1, 4, pastTheRight, false, INPUT_TYPE_FILE, RCVR_TYPE_PSK, CJRect{1120, 640, 1920, 1040}},
  };
  for (const Case& c : cases) {
    const std::string rect = std::to_string(c.rect.top) + " " + std::to_string(c.rect.left) + " " +
                             std::to_string(c.rect.bottom) + " " + std::to_string(c.rect.right);
    TempFolder::Write(StartupFile(), "Settings File v1\nMainWindow:Rect = " + rect +
                                         "\nMainWindow:Input type = " + std::to_string(c.input) +
                                         "\nMainWindow:Rcvr type = " + std::to_string(c.rcvr) +
                                         "\nMainWindow:Start immediate = " + (c.startImmediately ? "1" : "0") + "\n");
    placement_.rect = start;
    core_ = MakeCore();
    fed_ = port_.Messages().size();
    DrainAll();
    EXPECT_TRUE(core_->OnCommand(ID_FILE_RECALL_STARTUP_SETTINGS));
    Pump(AppThreadId::CrestFactorMath);
    EXPECT_EQ(core_->GetInputType(), c.expectedInput) << c.input;
    EXPECT_EQ(core_->GetRcvrType(), c.expectedRcvr) << c.rcvr;
    EXPECT_EQ(placement_.rect, c.expectedRect) << c.input;
    // Nothing starts before the last thread has answered.
    EXPECT_EQ(Thread(AppThreadId::Engine).Drain(), Log{"recall"});
    Pump();
    EXPECT_FALSE(core_->IsSettingsChainRunning());
    // The engine recalled the same keys and holds the selections itself.
    const Log run{"msg 31 0"};
    EXPECT_EQ(Thread(AppThreadId::Engine).Drain(), c.startImmediately ? run : Log{}) << c.input;
  }
  EXPECT_TRUE(ErrorMessages().empty());
}

// On a desktop of two screens side by side, a main window spread over both comes back as it was
// saved; one that reaches past them is moved back onto them, still over both.
TEST_F(SettingsChainTest, RecallKeepsAWindowSpreadOverTwoScreens) {
  placement_.screens.push_back({{1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}});
  const struct {
    const char* saved;
    CJRect recalled;
  } cases[] = {{"100 1000 900 2600", {1000, 100, 2600, 900}}, {"-50 1000 750 2600", {1000, 0, 2600, 800}}};
  for (const auto& c : cases) {
    TempFolder::Write(StartupFile(), std::string("Settings File v1\nMainWindow:Rect = ") + c.saved + "\n");
    placement_.rect = CJRect{10, 50, 810, 850};
    core_ = MakeCore();
    fed_ = port_.Messages().size();
    DrainAll();
    EXPECT_TRUE(core_->OnCommand(ID_FILE_RECALL_STARTUP_SETTINGS));
    Pump();
    EXPECT_EQ(placement_.rect, c.recalled) << c.saved;
  }
  EXPECT_TRUE(ErrorMessages().empty());
}

// While a chain runs the settings commands refuse before touching a file; a thread that stays silent
// ends the chain after the time limit with its name, and the next chain runs through.
TEST_F(SettingsChainTest, OneChainAtATimeAndASilentThreadEndsIt) {
  const std::string saved = "Settings File v1\nMainWindow:Input type = 1\n";
  TempFolder::Write(StartupFile(), saved);
  Thread(AppThreadId::DataManager).silent = true;
  NotifyAll();
  Pump(AppThreadId::DataManager);
  ASSERT_TRUE(core_->IsSettingsChainRunning());
  DrainAll();

  EXPECT_TRUE(core_->OnCommand(ID_FILE_SAVE_STARTUP_SETTINGS));
  EXPECT_TRUE(core_->OnCommand(ID_FILE_RECALL_STARTUP_SETTINGS));
  core_->OnMessage(WM_BEGIN_SAVE_SETTINGS, 0, 0);
  core_->OnMessage(WM_BEGIN_RECALL_SETTINGS, 0, 0);
  // The UI manager's file dialogs ask the same gate.
  EXPECT_TRUE(core_->RefuseWhileChainRuns());
  EXPECT_EQ(Warnings(), Log(5, kSettingsChainBusyMessage));
  EXPECT_EQ(TempFolder::Read(StartupFile()), saved);
  EXPECT_EQ(DrainAll(), Log{});

  now_ += CWKroSettingsChain::kAnswerTimeLimit - std::chrono::seconds(1);
  core_->OnTimer();
  EXPECT_TRUE(core_->IsSettingsChainRunning());
  now_ += std::chrono::seconds(1);
  core_->OnTimer();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  EXPECT_EQ(ErrorMessages(), Log{"The settings chain stopped: \"Data manager\" did not answer."});

  Thread(AppThreadId::DataManager).silent = false;
  const std::size_t answersBefore = Answers(WM_SAVE_SETTINGS_DONE).size();
  EXPECT_TRUE(core_->OnCommand(ID_FILE_SAVE_STARTUP_SETTINGS));
  Pump();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  EXPECT_EQ(Answers(WM_SAVE_SETTINGS_DONE).size() - answersBefore, kChainOrderOfTheFile.size());
}

// A thread whose recall fails reports its error, leaves it in the recall's status pane, and still
// hands the chain on; the next recall blanks the pane.
TEST_F(SettingsChainTest, AFailingRecallDoesNotStopTheChain) {
  TempFolder::Write(StartupFile(), "Settings File v1\n");
  Thread(ThreadOfWindow(WindowId::Correlation)).failRecall = true;
  EXPECT_TRUE(core_->OnCommand(ID_FILE_RECALL_STARTUP_SETTINGS));
  Pump();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  EXPECT_EQ(Answers(WM_RECALL_SETTINGS_DONE), kChainOrderOfTheFile);
  const std::vector<std::string> errors = ErrorMessages();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0], RecordingThread::kRecallFailure);
  const RecordingWindowPort::StatusText shown{kRecallStatusPane, RecordingThread::kRecallFailure};
  EXPECT_EQ(port_.StatusTexts(), std::vector<RecordingWindowPort::StatusText>{shown});

  core_->OnStatusText(shown.text, shown.pane);
  Thread(ThreadOfWindow(WindowId::Correlation)).failRecall = false;
  EXPECT_TRUE(core_->OnCommand(ID_FILE_RECALL_STARTUP_SETTINGS));
  EXPECT_EQ(core_->GetStatusText(kRecallStatusPane), " ");
  Pump();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
}

// Through the real settings store and data manager: what a save wrote, a recall brings back.
TEST_F(SettingsChainTest, RoundTripThroughTheStoreAndTheDataManager) {
  const auto capture = [&](const std::string& name) {
    CJCArrayTD block;
    const std::vector<CJComplex> samples(16, CJComplex{0.5F, -0.5F});
    block.Set(samples.data(), static_cast<int>(samples.size()), 1.0e6, 0.0);
    CJIQBinFile file;
    file.SetFileName((folder_.Path() / name).string());
    file.WriteToFile(block);
    return (folder_.Path() / name).string();
  };
  const std::string first = capture("first.iqbin");
  const std::string second = capture("second.iqbin");
  CWMultiDataMgrThread dataManager;
  dataManager.Start(port_);
  threads_[Index(AppThreadId::DataManager)] = &dataManager;
  dataManager.SetParam(first, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_TRUE(core_->OnCommand(ID_MODE_FIXED_SA));
  core_->OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_SPEC_AN, 0);  // the engine's report
  EXPECT_TRUE(core_->OnCommand(ID_FILE_SAVE_STARTUP_SETTINGS));
  Pump();

  dataManager.SetParam(second, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_TRUE(core_->OnCommand(ID_MODE_GSM));
  core_->OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_GSM, 0);
  placement_.rect = CJRect{200, 200, 600, 600};
  EXPECT_TRUE(core_->OnCommand(ID_FILE_RECALL_STARTUP_SETTINGS));
  Pump();
  EXPECT_FALSE(core_->IsSettingsChainRunning());
  std::string recalled;
  dataManager.GetParam(recalled, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(recalled, first);
  EXPECT_EQ(core_->GetRcvrType(), RCVR_TYPE_SPEC_AN);
  EXPECT_EQ(placement_.rect, (CJRect{10, 50, 810, 850}));
  EXPECT_TRUE(ErrorMessages().empty());
  threads_[Index(AppThreadId::DataManager)] = owned_[Index(AppThreadId::DataManager)].get();
}

}  // namespace
