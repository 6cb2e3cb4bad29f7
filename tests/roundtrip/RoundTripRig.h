#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/AppThreadIds.h"
#include "app/CWKroFrameCore.h"
#include "app/forms/CJFileChooser.h"
#include "app/forms/CJFormModel.h"
#include "core/CWUIThread.h"
#include "engine/EngineObserver.h"
#include "platform/CWWindowPort.h"
#include "core/WindowParamIds.h"
#include "plots/CWUIMeasResults.h"
#include "plots/CWWindowThread.h"
#include "plots/CWWindowViewPort.h"
#include "remote/CWKroTCPParser.h"
#include "support/RecordingPresenter.h"

class CWKroEngineThread;
class CWMultiDataMgrThread;

// The round-trip rig: the program's middle, run for real and headless. The real engine thread and data
// manager thread run on the sample capture; the receiver dialogs' real forms talk to the engine as the
// UI manager's resident dialogs do; the real remote command parser drives the same threads; the main
// window's real frame core carries the receiver type and runs the settings chain for Save and Recall;
// the real Measured Results window core takes what the engine sends that window. No window threads
// and no widgets: everything a dialog or the results window shows is read from its form or core. The
// two processing windows are the program's real window threads, hidden until a test shows them.
//
// Errors that any part reports, and messages it shows, are collected (TakeProblems) instead of shown.
// Threads and forms are the program's own; only the wiring between them is the rig's.

// How long the rig waits for a thread before a test fails; it never sleeps to wait.
inline constexpr std::chrono::seconds kRoundTripTimeLimit{60};

// The resident dialogs whose forms the rig makes.
enum class RoundTripDialog {
  None,  // the field is in no dialog
  PSK,
  Docsis,
  Dvb,
  WLAN,
  LTE,
  NR,
  BT,
  FSK,
  GSM,
  Corr,
  StepSA,
  InputProc,
  Repeat,
  Input,
  UserMath,  // without the user-math thread: the plug-in's name is not the engine's
};

// The main window's side of the rig: the threads' posts queue here until the test thread hands them
// to the frame core, as the main window's message loop does.
class RoundTripMainWindow final : public CWWindowPort {
 public:
  struct Post {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
  };
  void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void PostStatusText(const std::string& text, int pane) override;
  // Hands every post to handle until done() holds; false when that took longer than the time limit.
  bool Pump(const std::function<void(const Post&)>& handle, const std::function<bool()>& done);

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<Post> queue_;
};

// Counts the engine's runs (a run ends when the engine goes idle after its set-up), its set-ups (a run
// started over by a change of its settings or its file is set up again) and its iterations.
class RoundTripRunCounter final : public EngineObserver {
 public:
  void OnStateEntered(int state) override;
  void OnIterationEnded(int count) override;
  [[nodiscard]] int Runs();
  [[nodiscard]] int SetUps();
  [[nodiscard]] int Iterations();
  bool WaitForRuns(int count);
  bool WaitForIterations(int count);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool running_ = false;
  int runs_ = 0;
  int setUps_ = 0;
  int iterations_ = 0;
};

// A Measured Results window without its window thread: a thread that serves the window's requests and
// messages with the window's real core, whose "Copy Text" the test reads.
class RoundTripResultsWindow final : public CWUIThread {
 public:
  RoundTripResultsWindow();
  ~RoundTripResultsWindow() override;
  // What the window's "Copy Text" puts on the clipboard now.
  [[nodiscard]] std::string CopyText();

 protected:
  void OnMsgSetParam(CWGetSetData& request) override;
  void OnThreadMessage(const CWThreadMessage& message) override;
  [[nodiscard]] bool IsInSettingsChain() const override { return false; }

 private:
  std::mutex lock_;
  CWWindowViewPort viewPort_;
  CWUIMeasResults core_;
};

class RoundTripRig {
 public:
  // Starts the threads on the sample capture (the data manager's input file) with the per-user folder
  // that the caller set (XDG_CONFIG_HOME), where Save and Recall keep the start-up settings file.
  RoundTripRig();
  ~RoundTripRig();
  RoundTripRig(const RoundTripRig&) = delete;
  RoundTripRig& operator=(const RoundTripRig&) = delete;

  // The sample capture that every build writes.
  [[nodiscard]] static std::filesystem::path SampleCapture();

  [[nodiscard]] CWUIThread& Engine();
  [[nodiscard]] CWUIThread& DataManager();
  [[nodiscard]] CWKroFrameCore& Frame() { return *frame_; }

  // The form of a dialog, made once, as the UI manager makes its resident dialog.
  [[nodiscard]] CJFormModel& Form(RoundTripDialog dialog);
  // Hands the main window what the threads and forms posted so far (a form's receiver type).
  void DeliverPosts();

  // One command line through the parser; the reply without its line end ("" when none).
  [[nodiscard]] std::string Remote(const std::string& command);

  // "Save Startup Settings" and "Recall Startup Settings" of the main window, through its settings
  // chain, until the chain has ended.
  void SaveStartupSettings();
  void RecallStartupSettings();

  // The main window's Start with the receiver given, then waits until the engine has gone idle again.
  void RunOnce(int rcvrType);
  // The engine's set-ups and iterations so far, as RoundTripRunCounter counts them.
  [[nodiscard]] RoundTripRunCounter& RunCounter() { return runs_; }
  // What the Measured Results window's "Copy Text" gives now.
  [[nodiscard]] std::string ResultsText() { return resultsWindow_.CopyText(); }
  // Shows "Processing Waveform" and "Processing Spectrum": from then on they take the engine's blocks.
  void ShowProcessingWindows();
  // Whether the window (one of the two processing windows) has a trace drawn now.
  [[nodiscard]] bool ProcessingWindowShowsData(WindowId window);
  // The frequencies, Hz, at which Processing Spectrum's trace starts and stops now.
  [[nodiscard]] std::pair<double, double> ProcessingSpectrumRange();

  // The errors reported and the messages shown so far ("message (trail)", "shown: text"), taken.
  [[nodiscard]] std::vector<std::string> TakeProblems();

 private:
  void RunChain(int command);
  void Pump(const std::function<bool()>& done);

  class CancellingChooser;

  std::shared_ptr<RecordingPresenter> presenter_ = std::make_shared<RecordingPresenter>();
  RoundTripMainWindow mainWindow_;
  RoundTripRunCounter runs_;
  std::unique_ptr<CWMultiDataMgrThread> dataManager_;
  RoundTripResultsWindow resultsWindow_;
  CWWindowThread processingWaveform_;
  CWWindowThread processingSpectrum_;
  std::unique_ptr<CWKroEngineThread> engine_;
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  std::unique_ptr<CWKroFrameCore> frame_;
  std::unique_ptr<CancellingChooser> chooser_;
  std::map<RoundTripDialog, std::unique_ptr<CJFormModel>> forms_;
  CWKroTCPParser parser_;
};
