#include "app/CWKroFrameCore.h"

#include <fstream>
#include <optional>
#include <utility>

#include "app/AppReceiverTable.h"
#include "app/CWKroWindowArranger.h"
#include "app/CWKroWindowPlacement.h"
#include "app/MainFrameCommands.h"
#include "app/MainWindowKeys.h"
#include "core/CJError.h"
#include "core/CJErrorPresenter.h"
#include "core/CWAppSettings.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"
#include "engine/EngineParamKeys.h"
#include "platform/CWWindowPort.h"
#include "plots/CWParentArea.h"
#include "plots/CWWindowStateIds.h"

namespace {

// The commands that ask the UI manager for a dialog, with the dialog's number; the receivers' own
// come from their rows.
struct DialogCommand {
  int command;
  int dialog;
};
constexpr std::array<DialogCommand, 20> kDialogCommands{{
    {ID_WINDOWS_ACTIVE_WINDOWS, 1},     {ID_PROCESSING_INPUT_PROCESSING, 2}, {ID_FILE_INPUT_FILE, 14},
    {ID_PROCESSING_REPEAT, 15},         {ID_FILE_SAVE_SETTINGS, 16},         {ID_FILE_RECALL_SETTINGS, 17},
    {ID_INSTRUMENT_IIO_CONNECTION, 18}, {ID_INSTRUMENT_AD936X, 19},          {ID_INSTRUMENT_AD937X, 20},
    {ID_INSTRUMENT_ADRV9009, 21},       {ID_INSTRUMENT_AD9081, 22},          {ID_INSTRUMENT_AD9082, 23},
    {ID_INSTRUMENT_AD9467, 24},         {ID_INSTRUMENT_FMCDAQ2, 25},         {ID_INSTRUMENT_ACE_CONNECTION, 26},
    {ID_INSTRUMENT_ACE_AD908X, 27},     {ID_INSTRUMENT_ACE_ADRV9040, 28},    {ID_FILE_REMOTE_CONTROL, 29},
    {ID_FILE_SHOW_ERROR_LOG, 30},       {ID_PROCESSING_USER_MATH, 31},
}};
// The receivers' mode commands (each selects its receiver type) and their dialog commands.
constexpr auto kModeRows = AppReceiversBy<&AppReceiverRow::modeCommand>();
constexpr auto kProcessingRows = AppReceiversBy<&AppReceiverRow::processingCommand>();
// The crest-factor command asks for a dialog that the UI manager does not have; it answers with its
// unknown-dialog error.
constexpr int kCrestFactorDialog = 32;

struct InputCommand {
  int command;
  int inputType;
};
constexpr std::array<InputCommand, 3> kInputCommands{{
    {ID_INPUT_FILE, INPUT_TYPE_FILE}, {ID_INPUT_IIO, INPUT_TYPE_IIO}, {ID_INPUT_ACE, INPUT_TYPE_ACE}}};

// The spectrum windows that measure adjacent channels for the ACPR results window.
constexpr std::array<WindowId, 3> kACPRSources{WindowId::InputSpectrum, WindowId::InputSpectrum2,
                                                WindowId::ProcessingSpectrum};

// The IIO instrument manager's baseband folder.
constexpr int kIIOParamBasebandDirectory = 10;

constexpr char kBlankPane[] = " ";

// Ends an error of a command handler with the handler's name on its trail.
void ReportWith(const CJError& error, const char* handler) {
  ReportErrorWith(error, handler);
}

// Whether the settings file can be read; a recall of a file that cannot is silently nothing.
bool IsSettingsFileReadable(const CJAppSettings& store) {
  return std::ifstream(store.GetFileName()).is_open();
}

}  // namespace

CWKroFrameCore::CWKroFrameCore(const std::array<CWUIThread*, kNumAppThreads>& threads,
                               std::filesystem::path baseband, CJAppSettings& store,
                               std::function<CWKroSettingsChain::Clock::time_point()> now)
    : threads_(threads), baseband_(std::move(baseband)), store_(store), chain_(threads, store, std::move(now)) {}

bool CWKroFrameCore::OnCommand(int id) {
  switch (id) {
    case ID_START:
      Start();
      return true;
    case ID_PAUSE:
      Pause();
      return true;
    case ID_STOP:
      Stop();
      return true;
    case ID_PROCESSING_CFR:
      ShowDialog(kCrestFactorDialog);
      return true;
    case ID_FILE_SAVE_STARTUP_SETTINGS:
      SaveStartupSettings();
      return true;
    case ID_FILE_RECALL_STARTUP_SETTINGS:
      RecallStartupSettings();
      return true;
    default:
      break;
  }
  for (const AppReceiverRow& mode : kModeRows) {
    if (mode.modeCommand == id) {
      SelectReceiver(mode.rcvrType);
      return true;
    }
  }
  for (const InputCommand& input : kInputCommands) {
    if (input.command == id) {
      SelectInput(input.inputType);
      return true;
    }
  }
  for (const DialogCommand& dialog : kDialogCommands) {
    if (dialog.command == id) {
      ShowDialog(dialog.dialog);
      return true;
    }
  }
  for (const AppReceiverRow& processing : kProcessingRows) {
    if (processing.processingCommand == id) {
      ShowDialog(processing.dialog);
      return true;
    }
  }
  return false;
}

bool CWKroFrameCore::IsChecked(int id) const {
  if (id == ID_PAUSE) return paused_;
  for (const AppReceiverRow& mode : kModeRows) {
    if (mode.modeCommand == id) return mode.rcvrType == rcvrType_;
  }
  for (const InputCommand& input : kInputCommands) {
    if (input.command == id) return input.inputType == inputType_;
  }
  return false;
}

void CWKroFrameCore::Start() {
  if (Thread(AppThreadId::Engine) == nullptr) return;
  if (paused_) {
    // Start while paused only resumes: the run goes on where it stopped.
    paused_ = false;
    Post(AppThreadId::Engine, [](CWUIThread& engine) { engine.PutMessage(MSG_ENGINE_PAUSE, 0); });
    return;
  }
  StartRun();
}

void CWKroFrameCore::StartRun() {
  // The engine holds the selections and applies them at the start; a computation still running
  // ends at once.
  if (CWUIThread* engine = Thread(AppThreadId::Engine)) engine->RaiseStopFlag();
  Post(AppThreadId::Engine, [](CWUIThread& engine) { engine.PutMessage(MSG_ENGINE_START); });
}

void CWKroFrameCore::Pause() {
  paused_ = !paused_;
  Post(AppThreadId::Engine, [pause = paused_ ? 1 : 0](CWUIThread& engine) {
    engine.PutMessage(MSG_ENGINE_PAUSE, pause);
  });
}

void CWKroFrameCore::Stop() {
  CWUIThread* engineThread = Thread(AppThreadId::Engine);
  if (engineThread == nullptr) return;
  // The stop is served after the computation that runs, which ends at once.
  engineThread->RaiseStopFlag();
  // The stopped run must not stay paused for the next Start.
  Post(AppThreadId::Engine, [resume = paused_](CWUIThread& engine) {
    engine.PutMessage(MSG_ENGINE_STOP);
    if (resume) engine.PutMessage(MSG_ENGINE_PAUSE, 0);
  });
  paused_ = false;
}

// The engine owns the selections; the buttons show them once the engine reports them back.
void CWKroFrameCore::SelectReceiver(int rcvrType) {
  Post(AppThreadId::Engine, [rcvrType](CWUIThread& engine) { engine.SetParamNoWait(kEngineRcvrType, rcvrType); });
}

void CWKroFrameCore::SelectInput(int inputType) {
  Post(AppThreadId::Engine, [inputType](CWUIThread& engine) { engine.SetParamNoWait(kEngineInputType, inputType); });
}

void CWKroFrameCore::ShowDialog(int dialog) {
  Post(AppThreadId::UIManager, [dialog](CWUIThread& uiManager) { uiManager.PutMessage(MSG_SHOW_DIALOG, dialog); });
}

void CWKroFrameCore::Post(AppThreadId id, std::function<void(CWUIThread&)> action) const {
  CWUIThread* thread = Thread(id);
  if (thread == nullptr) return;
  // The thread puts the messages into its own queue, which never waits, so the GUI never waits on a
  // busy worker; an ended thread drops them.
  thread->PostGuiEvent([thread, action = std::move(action)] { action(*thread); });
}

void CWKroFrameCore::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_THREAD_STARTED:
      OnThreadStarted(wParam);
      break;
    case WM_CLEAR_STATUS:
      for (int pane = 0; pane < kNumStatusPanes - 1; ++pane) {
        statusTexts_[static_cast<std::size_t>(pane)] = std::string(kBlankPane);
      }
      break;
    case WM_STATUS_TEXT:
      // Only the text form carries a text; a bare post blanks the pane.
      OnStatusText("", static_cast<int>(lParam));
      break;
    case WM_BEGIN_SAVE_SETTINGS:
      BeginSave();
      break;
    case WM_BEGIN_RECALL_SETTINGS:
      BeginRecall();
      break;
    case WM_SAVE_SETTINGS_DONE:
      OnChainAnswer(CWKroSettingsChain::Kind::Save, wParam);
      break;
    case WM_RECALL_SETTINGS_DONE:
      OnChainAnswer(CWKroSettingsChain::Kind::Recall, wParam);
      break;
    case WM_SET_RCVR_TYPE:
      if (wParam >= RCVR_TYPE_SPEC_AN && wParam <= kLastAppRcvrType) rcvrType_ = static_cast<int>(wParam);
      break;
    case WM_SET_INPUT_TYPE:
      if (wParam >= INPUT_TYPE_FILE && wParam <= INPUT_TYPE_ACE) inputType_ = static_cast<int>(wParam);
      break;
    default:
      break;
  }
}

void CWKroFrameCore::OnStatusText(const std::string& text, int pane) {
  if (pane < 0 || pane >= kNumStatusPanes) return;
  statusTexts_[static_cast<std::size_t>(pane)] = text.empty() ? std::string(kBlankPane) : text;
}

const std::string& CWKroFrameCore::GetStatusText(int pane) const {
  return statusTexts_.at(static_cast<std::size_t>(pane));
}

void CWKroFrameCore::OnSizeChanged(const CJRect& freeArea) {
  freeArea_ = freeArea;
  if (allThreadsReady_) SendParentArea();
}

void CWKroFrameCore::SendParentArea() const {
  // Through each thread's GUI channel: a window thread with a full queue never holds up the GUI, and
  // the area is served before any message put after it (the recall that places the window).
  for (const WindowId window : kWindowsByRank<&WindowRanks::parentArea>) {
    CWUIThread* thread = Thread(ThreadOfWindow(window));
    if (thread != nullptr) {
      thread->PostParamNoWait(freeArea_, GetWindowStateIds(GetWindowTableEntry(window).controller).parentArea);
    }
  }
}

void CWKroFrameCore::ArrangeWindows(const CJRect& freeArea) {
  try {
    CWKroWindowArranger(threads_).Arrange(freeArea);
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::ArrangeWindows");
  }
}

void CWKroFrameCore::OnThreadStarted(std::uintptr_t thread) {
  for (const AppThreadRow& row : kAppThreadTable) {
    if (thread == 0 || reinterpret_cast<std::uintptr_t>(Thread(row.id)) != thread) continue;
    // Each thread is configured once, however often it reports.
    if (ready_[Index(row.id)]) return;
    ready_[Index(row.id)] = true;
    ConfigureThread(row.id);
    break;
  }
  if (allThreadsReady_) return;
  for (const bool ready : ready_) {
    if (!ready) return;
  }
  allThreadsReady_ = true;
  OnAllThreadsReady();
}

void CWKroFrameCore::ConfigureThread(AppThreadId id) {
  try {
    if (const std::optional<WindowId> window = WindowOfThread(id)) {
      const WindowTableEntry& entry = GetWindowTableEntry(*window);
      if (entry.prefixGiven) Thread(id)->SetParam(std::string(entry.settingsPrefix), entry.prefixParamId);
    } else if (id == AppThreadId::IIOInstrumentManager && !baseband_.empty()) {
      Thread(id)->SetParam(baseband_.string(), kIIOParamBasebandDirectory);
    }
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::OnMsgThreadStarted");
  }
}

void CWKroFrameCore::OnAllThreadsReady() {
  CWUIThread* acprResults = Thread(ThreadOfWindow(WindowId::ACPRResults));
  try {
    for (const WindowId window : kACPRSources) {
      Thread(ThreadOfWindow(window))->SetParam(kSpectrumACPRThread, acprResults);
    }
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::OnMsgThreadStarted");
  }
  // The windows learn the free area before the recall moves them, so that no recalled rectangle
  // (a hand-edited 6000 by 6000, say) is taken as it stands.
  if (!CWParentArea::IsEmpty(freeArea_)) SendParentArea();
  RecallStartupSettings();
}

bool CWKroFrameCore::RefuseWhileChainRuns() {
  if (!chain_.IsRunning()) return false;
  GetErrorPresenter()->ShowMessage(kSettingsChainBusyMessage, CJMessageKind::Warning, nullptr);
  return true;
}

void CWKroFrameCore::SaveStartupSettings() {
  if (RefuseWhileChainRuns()) return;
  try {
    CWAppSettings::SetFileNameToStartupSettings();
    CWAppSettings::ResetContents();
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::DoMenuFileSaveStartupSettings");
    return;
  }
  BeginSave();
}

void CWKroFrameCore::RecallStartupSettings() {
  if (RefuseWhileChainRuns()) return;
  try {
    CWAppSettings::SetFileNameToStartupSettings();
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::DoMenuFileRecallStartupSettings");
    return;
  }
  BeginRecall();
}

void CWKroFrameCore::BeginSave() {
  if (RefuseWhileChainRuns()) return;
  try {
    if (placement_ != nullptr) store_.SetValue(kMainWindowRectKey, placement_->GetRect());
    store_.SetValue(kMainWindowInputTypeKey, inputType_);
    store_.SetValue(kMainWindowRcvrTypeKey, rcvrType_);
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::OnMsgBeginSaveSettings");
    return;
  }
  chain_.Begin(CWKroSettingsChain::Kind::Save);
}

void CWKroFrameCore::BeginRecall() {
  if (RefuseWhileChainRuns()) return;
  startImmediately_ = false;
  // A file that cannot be read (a first run has no start-up file) recalls nothing, silently.
  if (!IsSettingsFileReadable(store_)) return;
  OnStatusText("", kRecallStatusPane);
  try {
    RecallMainWindowKeys();
  } catch (const CJError& error) {
    ReportWith(error, "CWKroMainWndw::OnMsgBeginRecallSettings");
    return;
  }
  if (chain_.Begin(CWKroSettingsChain::Kind::Recall) && startImmediately_) StartRun();
}

void CWKroFrameCore::RecallMainWindowKeys() {
  CJRect rect;
  // A place on a monitor since removed would put the window out of reach, and one larger than its
  // screen (hand-edited, or from a larger screen) would size the free area, and with it every
  // window's drawing, beyond what can be seen.
  if (store_.GetValue(kMainWindowRectKey, rect) && placement_ != nullptr) {
    if (const std::optional<CJRect> area = placement_->AvailableAreaFor(rect)) {
      placement_->MoveTo(CWParentArea::Keep(rect, *area));
    }
  }
  int type = 0;
  if (store_.GetValue(kMainWindowInputTypeKey, type) && IsKnownInputType(type)) inputType_ = type;
  if (store_.GetValue(kMainWindowRcvrTypeKey, type) && IsKnownRcvrType(type)) rcvrType_ = type;
  store_.GetValue(kMainWindowStartImmediateKey, startImmediately_);
}

void CWKroFrameCore::OnChainAnswer(CWKroSettingsChain::Kind kind, std::uintptr_t thread) {
  const bool finished = chain_.OnAnswer(kind, thread);
  if (finished && kind == CWKroSettingsChain::Kind::Recall && startImmediately_) StartRun();
}
