#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/AppThreadIds.h"

class CJAppSettings;
class CWUIThread;

inline constexpr char kSettingsChainBusyMessage[] =
    "Settings are still being saved or recalled. Please try again when that has finished.";
inline constexpr char kSettingsChainSilentMessage[] = "The settings chain stopped: \"%s\" did not answer.";

// The threads a save or recall hands the settings store to, one after the other (the UI manager
// takes no part). The windows follow the order of their keys in a settings file, which differs from
// their start-up order.
inline constexpr std::array<AppThreadId, kNumAppThreads - 1> kSettingsChainOrder = ThreadsAroundWindows(
    std::array{AppThreadId::Engine}, kWindowsByRank<&WindowRanks::settings>,
    std::array{AppThreadId::DataManager, AppThreadId::RemoteControl, AppThreadId::UserMath,
               AppThreadId::IIOInstrumentManager, AppThreadId::ACEInstrumentManager, AppThreadId::CrestFactorMath});

// Runs one settings save or recall at a time through the threads of kSettingsChainOrder: each thread
// gets MSG_SAVE_SETTINGS or MSG_RECALL_SETTINGS with the store and answers with its DONE post, upon
// which the next is asked. A thread that does not run is passed over. A thread silent for
// kAnswerTimeLimit ends the chain with an error naming it, so that a hung thread cannot block every
// later save or recall. Lives on the GUI thread.
class CWKroSettingsChain {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kAnswerTimeLimit{10};
  enum class Kind { Save, Recall };

  // threads: the application's threads by row (null where one does not run); must outlive the chain.
  CWKroSettingsChain(const std::array<CWUIThread*, kNumAppThreads>& threads, CJAppSettings& store,
                     std::function<Clock::time_point()> now = Clock::now);

  [[nodiscard]] bool IsRunning() const { return position_.has_value(); }
  // Asks the first thread. True when the chain has already finished (no thread runs). Not while one runs.
  bool Begin(Kind kind);
  // A thread's answer; one that is not awaited (another kind, a thread outside the chain or one given
  // up on) changes nothing. True when it was the last answer of the chain.
  bool OnAnswer(Kind kind, std::uintptr_t thread);
  // Ends the chain, reporting the thread it waits for, once that has been silent for the time limit.
  void CheckAnswerTime();

 private:
  // Asks the first running thread from position on; true when none is left.
  bool AskFrom(std::size_t position);

  const std::array<CWUIThread*, kNumAppThreads>& threads_;
  CJAppSettings& store_;
  std::function<Clock::time_point()> now_;
  Kind kind_ = Kind::Save;
  std::optional<std::size_t> position_;  // in kSettingsChainOrder, while a chain runs
  Clock::time_point askedAt_{};
};
