#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/AppThreadIds.h"
#include "app/CWKroSettingsChain.h"
#include "app/forms/CJSettingsChainGate.h"
#include "core/CJAppSettings.h"
#include "core/CJRect.h"
#include "engine/EngineTypes.h"

class CWKroWindowPlacement;
class CWUIThread;

// What the main window decides, without the widgets: the selected receiver and input types, the
// run commands to the engine, the dialog requests to the UI manager, the status texts, the start
// notices of the threads, the settings save and recall chain with the main window's own keys and the
// parent area handed to the window threads. Runs on the GUI thread; it reaches the threads only
// through their queues and never waits for them, except for the short set requests that configure a
// thread when it has started.
class CWKroFrameCore final : public CJSettingsChainGate {
 public:
  static constexpr int kNumStatusPanes = 5;

  // threads: the application's threads by row, null where a thread does not run (yet); the array
  // must outlive the core. baseband: the folder handed to the IIO instrument manager. store: the
  // settings store that the settings chain hands from thread to thread.
  CWKroFrameCore(const std::array<CWUIThread*, kNumAppThreads>& threads, std::filesystem::path baseband,
                 CJAppSettings& store = gAppSettings,
                 std::function<CWKroSettingsChain::Clock::time_point()> now = CWKroSettingsChain::Clock::now);

  // The main window's place, saved and recalled as "MainWindow:Rect"; null (the default): none.
  void SetPlacement(CWKroWindowPlacement* placement) { placement_ = placement; }

  // A command of the menus or the toolbar; false when the widget itself must act (Exit, help,
  // About, the window commands).
  bool OnCommand(int id);
  // A message posted to the main window.
  void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  // The text form of WM_STATUS_TEXT; an empty text shows as a single space.
  void OnStatusText(const std::string& text, int pane);
  // The main window's size has changed; freeArea is the client area between the docked toolbar and
  // the status bar. Forwarded to the window threads once all threads have started, and to all of
  // them when the last one has, before the start-up recall places them.
  void OnSizeChanged(const CJRect& freeArea);
  // "Arrange Windows": tiles the shown windows over freeArea (the main window's client coordinates);
  // a thread that does not answer ends it with an error report.
  void ArrangeWindows(const CJRect& freeArea);
  // Called now and then: ends a settings chain whose current thread has stopped answering.
  void OnTimer() { chain_.CheckAnswerTime(); }

  [[nodiscard]] bool IsPaused() const { return paused_; }
  [[nodiscard]] int GetRcvrType() const { return rcvrType_; }
  [[nodiscard]] int GetInputType() const { return inputType_; }
  [[nodiscard]] bool AreAllThreadsReady() const { return allThreadsReady_; }
  [[nodiscard]] bool IsSettingsChainRunning() const { return chain_.IsRunning(); }
  // The settings commands, the UI manager's file dialogs among them, refuse with a warning while a
  // chain runs, before they name or empty a file.
  bool RefuseWhileChainRuns() override;
  [[nodiscard]] const std::string& GetStatusText(int pane) const;
  // Whether the toolbar button of a command shows pressed.
  [[nodiscard]] bool IsChecked(int id) const;

 private:
  void Start();
  // Start when not paused: the engine starts from set-up with the types it holds.
  void StartRun();
  void Pause();
  void Stop();
  void SelectReceiver(int rcvrType);
  void SelectInput(int inputType);
  void ShowDialog(int dialog);
  // Runs action on the thread of a row, among its queue's messages; nothing when it does not run.
  void Post(AppThreadId id, std::function<void(CWUIThread&)> action) const;
  void OnThreadStarted(std::uintptr_t thread);
  void ConfigureThread(AppThreadId id);
  void OnAllThreadsReady();
  // Posts the free area to every window thread as its parent area; never waits.
  void SendParentArea() const;
  // The start-up settings commands and the chain's two ends.
  void SaveStartupSettings();
  void RecallStartupSettings();
  void BeginSave();
  void BeginRecall();
  void RecallMainWindowKeys();
  void OnChainAnswer(CWKroSettingsChain::Kind kind, std::uintptr_t thread);
  [[nodiscard]] CWUIThread* Thread(AppThreadId id) const { return threads_[Index(id)]; }

  const std::array<CWUIThread*, kNumAppThreads>& threads_;
  const std::filesystem::path baseband_;
  CJAppSettings& store_;
  CWKroSettingsChain chain_;
  CWKroWindowPlacement* placement_ = nullptr;
  bool startImmediately_ = false;  // read by a recall: start once its chain has finished
  std::array<bool, kNumAppThreads> ready_{};
  CJRect freeArea_;  // the last one the main window reported
  std::array<std::string, kNumStatusPanes> statusTexts_;
  bool allThreadsReady_ = false;
  bool paused_ = false;
  // The engine's selections as the main window shows them (the engine starts with the same).
  int inputType_ = kDefaultInputType;
  int rcvrType_ = kDefaultRcvrType;
};
