/*
 * Runs the engine, the data manager and their windows on their own threads and lets a single test
 * thread play the main window. Posts from those threads wait in a locked queue until the test
 * thread pumps them into the frame core, so commands, selections and the settings chain advance
 * just while a rig method is pumping. Forms and the remote parser look the threads up through
 * callbacks, and a run counter fed by the engine tells waiting tests that a run or iteration has
 * ended. Construction starts the engine after the threads its links point to, and destruction
 * takes the parts down in the opposite sense, forms first.
 */
#include "RoundTripRig.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <span>
#include <utility>

#include "app/MainFrameCommands.h"
#include "app/forms/CJBTRcvrForm.h"
#include "app/forms/CJCorrRcvrForm.h"
#include "app/forms/CJDocsisRcvrForm.h"
#include "app/forms/CJDvbRcvrForm.h"
#include "app/forms/CJFSKRcvrForm.h"
#include "app/forms/CJGSMRcvrForm.h"
#include "app/forms/CJInputForm.h"
#include "app/forms/CJInputProcForm.h"
#include "app/forms/CJLTERcvrForm.h"
#include "app/forms/CJNRRcvrForm.h"
#include "app/forms/CJPSKRcvrForm.h"
#include "app/forms/CJRepeatForm.h"
#include "app/forms/CJStepSARcvrForm.h"
#include "app/forms/CJUserMathForm.h"
#include "app/forms/CJWLANRcvrForm.h"
#include "core/CJAppSettings.h"
#include "core/CJAppType.h"
#include "core/CJError.h"
#include "core/CJErrorPresenter.h"
#include "core/CJFArrayFD.h"
#include "core/CJPendingErrors.h"
#include "core/CWAppDirectories.h"
#include "core/CWAppSettings.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"
#include "core/WindowParamIds.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CWKroEngineThread.h"
#include "engine/EngineLinks.h"
#include "engine/EngineObserver.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "plots/CWPlot2D.h"
#include "plots/CWPlotSAWndwAlt.h"
#include "plots/WindowCores.h"
#include "remote/CWKroTCPReplyChannel.h"

namespace {

// A post of the rig's own that marks how far the main window's queue has been handed on.
constexpr unsigned kRoundTripMarkMessage = 0xBFFF;

// The replies of one command, collected.
class RoundTripReplies final : public CWKroTCPReplyChannel {
 public:
  // Appends instead of assigning, because one command may send its reply in several pieces.
  // Reporting Done each time tells the sender that the bytes were taken in full.
  SocketStatus SendBytes(std::span<const char> bytes) override {
    text.append(bytes.data(), bytes.size());
    return SocketStatus::Done;
  }
  void Close() override {}
  std::string text;
};

}  // namespace

// The file dialogs of Browse, which no round trip opens.
class RoundTripRig::CancellingChooser final : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }
};

// May be called from any thread. The queue is first in, first out, and DeliverPosts relies on that
// order for its mark.
void RoundTripMainWindow::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const std::lock_guard hold(lock_);
  queue_.push_back(Post{message, wParam, lParam});
  posted_.notify_all();
}

// The text is dropped and just the pane number travels, in lParam, so a queued post owns no string
// that would have to be freed.
void RoundTripMainWindow::PostStatusText(const std::string& /*text*/, int pane) {
  PostMessage(WM_STATUS_TEXT, 0, pane);
}

// The deadline is set once on entry, so the waits for successive posts share one limit and do not
// restart it. done() is asked before each post, not while waiting, so it must become true through
// a post that handle receives, or hold already; a condition that another thread fulfils silently
// would not wake the wait.
bool RoundTripMainWindow::Pump(const std::function<void(const Post&)>& handle, const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
  while (!done()) {
    std::unique_lock hold(lock_);
    if (!posted_.wait_until(hold, giveUp, [&] { return !queue_.empty(); })) return false;
    const Post post = queue_.front();
    queue_.pop_front();
    // The handler runs without the lock, since it may well post to this window again; PostMessage
    // takes the same non-recursive mutex and would deadlock. It also lets the other threads go on
    // posting meanwhile.
    hold.unlock();
    handle(post);
  }
  return true;
}

// The core starts before the thread does, so nothing else can reach it yet and no lock is taken.
// It draws on viewPort_, which is declared ahead of it and therefore exists by then.
RoundTripResultsWindow::RoundTripResultsWindow()
    : CWUIThread("CWUIMeasResults"), core_(GetWindowTableEntry(WindowId::MeasuredResults), viewPort_) {
  core_.Start();
}

// The thread has to end here, while lock_, viewPort_ and core_ still exist: its message handlers
// use them, and the base class destructor runs after they are gone.
RoundTripResultsWindow::~RoundTripResultsWindow() { Shutdown(); }

// Called from the test's thread, so the lock keeps the window's own thread from changing the core
// during the copy. The clipboard is emptied first; a copy that puts nothing there then gives an
// empty string and not the text of a previous call.
std::string RoundTripResultsWindow::CopyText() {
  const std::lock_guard hold(lock_);
  (void)viewPort_.TakeClipboard();  // an earlier copy, if any
  core_.CopyText();
  const std::optional<CWClipboardContent> copied = viewPort_.TakeClipboard();
  return copied ? copied->text : std::string();
}

// An idle state counts as the end of a run only if a set-up came before it. The states set-up,
// set-up, idle give two set-ups and one run, and a further idle adds nothing because running_ is
// already false. Set-ups wake nobody, as no wait depends on them.
void RoundTripRunCounter::OnStateEntered(int state) {
  const std::lock_guard hold(lock_);
  if (state == ENGINE_STATE_SETUP) {
    running_ = true;
    ++setUps_;
  }
  if (state != ENGINE_STATE_IDLE || !running_) return;
  running_ = false;
  ++runs_;
  changed_.notify_all();
}

// The engine's own count is ignored; iterations_ keeps a running total over all runs since the rig
// was made.
void RoundTripRunCounter::OnIterationEnded(int) {
  const std::lock_guard hold(lock_);
  ++iterations_;
  changed_.notify_all();
}

int RoundTripRunCounter::Runs() {
  const std::lock_guard hold(lock_);
  return runs_;
}

int RoundTripRunCounter::SetUps() {
  const std::lock_guard hold(lock_);
  return setUps_;
}

int RoundTripRunCounter::Iterations() {
  const std::lock_guard hold(lock_);
  return iterations_;
}

// The count is a total since the rig was made, not a number of further runs. Read Runs() before
// starting and wait for that value plus one, as RunOnce does. False means that the time limit
// passed first.
bool RoundTripRunCounter::WaitForRuns(int count) {
  std::unique_lock hold(lock_);
  return changed_.wait_for(hold, kRoundTripTimeLimit, [&] { return runs_ >= count; });
}

// Compares with the total over all runs, so a count already reached returns at once.
bool RoundTripRunCounter::WaitForIterations(int count) {
  std::unique_lock hold(lock_);
  return changed_.wait_for(hold, kRoundTripTimeLimit, [&] { return iterations_ >= count; });
}

// Arrives on the window's thread while the test may be in CopyText, hence the shared lock around
// the core.
void RoundTripResultsWindow::OnMsgSetParam(CWGetSetData& request) {
  const std::lock_guard hold(lock_);
  core_.SetParam(request);
}

void RoundTripResultsWindow::OnThreadMessage(const CWThreadMessage& message) {
  const std::lock_guard hold(lock_);
  if (message.id == MSG_RESULTS_CLEAR) core_.OnClearMessage();
  if (message.id == MSG_RESULTS_REPAINT) core_.OnRepaintMessage();
}

// The parser gets a callback and not the pointers themselves, because engine_ and dataManager_ are
// still null while the initializer list runs.
RoundTripRig::RoundTripRig()
    : processingWaveform_(GetWindowTableEntry(WindowId::ProcessingWaveform), MakeWindowCore),
      processingSpectrum_(GetWindowTableEntry(WindowId::ProcessingSpectrum), MakeWindowCore),
      chooser_(std::make_unique<CancellingChooser>()),
      parser_([this] { return RemoteLinks{engine_.get(), dataManager_.get(), nullptr}; }) {
  CJAppType::Initialize();
  CWAppDirectories::Initialize();
  CWAppSettings::Initialize();
  // Installed before the first thread starts, so that messages shown during start-up are recorded
  // too.
  SetErrorPresenter(presenter_);
  dataManager_ = std::make_unique<CWMultiDataMgrThread>();
  dataManager_->Start(mainWindow_);
  resultsWindow_.Start(mainWindow_);
  processingWaveform_.Start(mainWindow_);
  processingSpectrum_.Start(mainWindow_);
  // The links hold plain pointers that own nothing. Their targets are members of the rig, or owned
  // by it, and the destructor stops the engine before any of them.
  EngineLinks links;
  links.mainWindow = &mainWindow_;
  links.dataManager = dataManager_.get();
  links.windows[static_cast<std::size_t>(WindowId::MeasuredResults)] = &resultsWindow_;
  links.windows[static_cast<std::size_t>(WindowId::ProcessingWaveform)] = &processingWaveform_;
  links.windows[static_cast<std::size_t>(WindowId::ProcessingSpectrum)] = &processingSpectrum_;
  links.observer = &runs_;
  engine_ = std::make_unique<CWKroEngineThread>(links);
  engine_->Start(mainWindow_);
  threads_[Index(AppThreadId::Engine)] = engine_.get();
  threads_[Index(AppThreadId::DataManager)] = dataManager_.get();
  // The frame core comes after the table of threads is filled and after the application settings
  // are initialized, since it is given both.
  frame_ = std::make_unique<CWKroFrameCore>(threads_, std::filesystem::path(), gAppSettings);
  dataManager_->SetParam(SampleCapture().string(), DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
}

// The order matters. Forms go first because their links lead to the threads; the engine stops next
// because it sends to the windows and the data manager, which must outlast it. The presenter is
// withdrawn last, so messages shown during the shutdown still reach it.
RoundTripRig::~RoundTripRig() {
  forms_.clear();
  engine_->Shutdown();
  resultsWindow_.Shutdown();
  processingWaveform_.Shutdown();
  processingSpectrum_.Shutdown();
  dataManager_->Shutdown();
  SetErrorPresenter(nullptr);
}

std::filesystem::path RoundTripRig::SampleCapture() {
  return std::filesystem::path(PELTA_DEMO_DIR) / "qpsk-demo.iqbin";
}

void RoundTripRig::ShowProcessingWindows() {
  processingWaveform_.SetParam(true, SPGM_PARAM_VISIBLE);
  processingSpectrum_.SetParam(true, SPECTRUM_PARAM_VISIBLE);
}

// The core belongs to its window's thread, so it is read in a call posted there and the promise
// brings the answer back. Any id other than ProcessingWaveform selects the spectrum window.
bool RoundTripRig::ProcessingWindowShowsData(WindowId window) {
  CWWindowThread& thread = window == WindowId::ProcessingWaveform ? processingWaveform_ : processingSpectrum_;
  std::promise<bool> shows;
  std::future<bool> answer = shows.get_future();
  EXPECT_TRUE(thread.PostToCore([&shows](CWWindowCore& core) {
    shows.set_value(dynamic_cast<const CWPlot2D&>(core).hasData);
  }));
  EXPECT_EQ(answer.wait_for(kRoundTripTimeLimit), std::future_status::ready) << "the window did not answer";
  return answer.get();
}

// The pair (0, 0) stands for a window that has no spectrum yet, so a test should rule it out
// before it compares frequencies.
std::pair<double, double> RoundTripRig::ProcessingSpectrumRange() {
  std::promise<std::pair<double, double>> range;
  std::future<std::pair<double, double>> answer = range.get_future();
  EXPECT_TRUE(processingSpectrum_.PostToCore([&range](CWWindowCore& core) {
    const CJFArrayFD* spectrum = dynamic_cast<const CWPlotSAWndwAlt&>(core).GetSpectrum();
    range.set_value(spectrum != nullptr ? std::pair(spectrum->GetStartFreq(), spectrum->GetStopFreq()) : std::pair(0.0, 0.0));
  }));
  EXPECT_EQ(answer.wait_for(kRoundTripTimeLimit), std::future_status::ready) << "the window did not answer";
  return answer.get();
}

CWUIThread& RoundTripRig::Engine() { return *engine_; }
CWUIThread& RoundTripRig::DataManager() { return *dataManager_; }

// The slot is a reference into the map, so filling it stores the form for later calls. Map entries
// do not move and the form sits on the heap, so a returned reference stays valid until the rig is
// destroyed, even as other forms are added.
CJFormModel& RoundTripRig::Form(RoundTripDialog dialog) {
  std::unique_ptr<CJFormModel>& form = forms_[dialog];
  if (form) return *form;
  const CJThreadLink engine = [this] { return engine_.get(); };
  const CJThreadLink dataManager = [this] { return dataManager_.get(); };
  switch (dialog) {
    case RoundTripDialog::PSK:
      form = std::make_unique<CJPSKRcvrForm>(engine);
      break;
    case RoundTripDialog::Docsis:
      form = std::make_unique<CJDocsisRcvrForm>(engine);
      break;
    case RoundTripDialog::Dvb:
      form = std::make_unique<CJDvbRcvrForm>(engine);
      break;
    case RoundTripDialog::WLAN:
      form = std::make_unique<CJWLANRcvrForm>(engine);
      break;
    case RoundTripDialog::LTE:
      form = std::make_unique<CJLTERcvrForm>(engine);
      break;
    case RoundTripDialog::NR:
      form = std::make_unique<CJNRRcvrForm>(engine);
      break;
    case RoundTripDialog::BT:
      form = std::make_unique<CJBTRcvrForm>(engine);
      break;
    case RoundTripDialog::FSK:
      form = std::make_unique<CJFSKRcvrForm>(engine);
      break;
    case RoundTripDialog::GSM:
      form = std::make_unique<CJGSMRcvrForm>(engine);
      break;
    case RoundTripDialog::Corr:
      form = std::make_unique<CJCorrRcvrForm>(engine, dataManager, *chooser_);
      break;
    case RoundTripDialog::StepSA:
      form = std::make_unique<CJStepSARcvrForm>(engine);
      break;
    case RoundTripDialog::InputProc:
      form = std::make_unique<CJInputProcForm>(engine);
      break;
    case RoundTripDialog::Repeat:
      form = std::make_unique<CJRepeatForm>(engine);
      break;
    case RoundTripDialog::Input: {
      // As the main window's own dialog host does: "Use signal info" selects file input on the engine.
      CJInputForm::Links links{engine, dataManager, {}, {}};
      links.selectFileInput = [this] { engine_->SetParamNoWait(kEngineInputType, int{INPUT_TYPE_FILE}); };
      form = std::make_unique<CJInputForm>(std::move(links), *chooser_);
      break;
    }
    case RoundTripDialog::UserMath:
      form = std::make_unique<CJUserMathForm>(engine, [] { return nullptr; }, *chooser_);
      break;
    case RoundTripDialog::None:
      throw CJError("The rig has no form for a field that no dialog shows.");
  }
  return *form;
}

void RoundTripRig::DeliverPosts() {
  // The forms post from this thread, so everything they posted is queued already. The engine reports
  // its selections from its own thread: the main window's selection is an event that puts the request,
  // so two requests served in turn let every report in before the mark.
  int served = 0;
  engine_->GetParam(kEngineRcvrType, served);
  engine_->GetParam(kEngineRcvrType, served);
  bool delivered = false;
  // The mark joins the queue behind the posts already there. Once it comes out, those have been
  // handed to the frame core; later ones stay queued for the next pump. The mark itself is not
  // passed on, as it means nothing to the frame.
  mainWindow_.PostMessage(kRoundTripMarkMessage, 0, 0);
  EXPECT_TRUE(mainWindow_.Pump(
      [&](const RoundTripMainWindow::Post& post) {
        if (post.message == kRoundTripMarkMessage) {
          delivered = true;
        } else {
          frame_->OnMessage(post.message, post.wParam, post.lParam);
        }
      },
      [&] { return delivered; }));
}

// The text is taken as soon as HandleMessage returns, so it holds what was sent during that call.
// Just one line end is cut: "DVB\r\n" gives "DVB", while line ends inside a longer reply remain.
std::string RoundTripRig::Remote(const std::string& command) {
  RoundTripReplies replies;
  parser_.HandleMessage(command + "\r\n", replies);
  std::string text = std::move(replies.text);
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

void RoundTripRig::SaveStartupSettings() { RunChain(ID_FILE_SAVE_STARTUP_SETTINGS); }
void RoundTripRig::RecallStartupSettings() { RunChain(ID_FILE_RECALL_STARTUP_SETTINGS); }

// Pending posts go first, so the frame knows the latest selections before it saves or recalls. The
// chain moves on through posts, so it needs the pump to finish; if the command started no chain,
// the pump returns at once.
void RoundTripRig::RunChain(int command) {
  DeliverPosts();
  frame_->OnCommand(command);
  Pump([this] { return !frame_->IsSettingsChainRunning(); });
}

void RoundTripRig::RunOnce(int rcvrType) {
  DeliverPosts();
  // As a receiver dialog's Apply does: the engine holds the selection and applies it at the start.
  engine_->SetParamNoWait(kEngineRcvrType, rcvrType);
  // Read before Start, so that a very short run is not missed: with 3 runs so far it waits for 4,
  // even if the fourth has ended before the wait begins. Posts made during the run stay queued
  // until the next DeliverPosts or chain.
  const int runs = runs_.Runs();
  frame_->OnCommand(ID_START);
  EXPECT_TRUE(runs_.WaitForRuns(runs + 1)) << "the run did not end";
}

// A timeout is recorded as a test failure but does not throw, so the caller carries on.
void RoundTripRig::Pump(const std::function<bool()>& done) {
  EXPECT_TRUE(mainWindow_.Pump(
      [this](const RoundTripMainWindow::Post& post) { frame_->OnMessage(post.message, post.wParam, post.lParam); },
      done))
      << "the settings chain did not end";
}

// Reported errors come first and shown messages after them, whatever their order in time. Both
// sources are emptied, so a problem that was returned once is not returned by the next call.
std::vector<std::string> RoundTripRig::TakeProblems() {
  std::vector<std::string> problems;
  while (std::optional<CJError> error = PendingErrors().TakeNext()) {
    problems.push_back(error->GetMessage() + " (" + error->GetCallStack() + ")");
  }
  for (const ShownMessage& shown : presenter_->Messages()) problems.push_back("shown: " + shown.text);
  const std::lock_guard hold(presenter_->lock_);
  presenter_->messages.clear();
  return problems;
}
