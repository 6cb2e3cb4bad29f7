#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/WindowOrders.h"

// The application's long-lived threads, in the order in which they are started: the window threads
// stand between remote control and the data manager, in the window table's order.
enum class AppThreadId : int {
  UIManager = 0,
  RemoteControl,
  FirstWindow,  // the thread of the window table's first row; ThreadOfWindow names each
  DataManager = FirstWindow + static_cast<int>(kNumWindows),
  IIOInstrumentManager,
  UserMath,
  ACEInstrumentManager,
  CrestFactorMath,
  Engine,
};
inline constexpr std::size_t kNumAppThreads = static_cast<std::size_t>(AppThreadId::Engine) + 1;

inline constexpr std::size_t Index(AppThreadId id) { return static_cast<std::size_t>(id); }

inline constexpr AppThreadId ThreadOfWindow(WindowId window) {
  return static_cast<AppThreadId>(static_cast<int>(window) + static_cast<int>(AppThreadId::FirstWindow));
}
inline constexpr std::optional<WindowId> WindowOfThread(AppThreadId id) {
  const int window = static_cast<int>(id) - static_cast<int>(AppThreadId::FirstWindow);
  if (window < 0 || window >= static_cast<int>(kNumWindows)) return std::nullopt;
  return static_cast<WindowId>(window);
}

// How long shut-down waits for a thread to end after asking it to quit. The instrument managers may
// be inside a libiio call, which gives up only after its own 5 s time-out. The engine may be inside a
// piece of work that passes no checkpoint (one transform of a whole block of millions of points, the
// time shift's resampling of the whole block, the planning of a transform of a new size): under a
// second on a core of its own, but as many times that as the processes it shares a loaded CPU with.
inline constexpr std::chrono::milliseconds kThreadJoinBound{2000};
inline constexpr std::chrono::milliseconds kInstrumentJoinBound{7000};
inline constexpr std::chrono::milliseconds kEngineJoinBound{30000};

struct AppThreadRow {
  AppThreadId id;
  std::string_view displayName;  // names the thread on standard error when it does not end
  std::chrono::milliseconds joinBound;
};

// The threads that are not windows; the window rows come from the window table.
inline constexpr std::array<AppThreadRow, kNumAppThreads - kNumWindows> kWorkerThreadRows{{
    {AppThreadId::UIManager, "UI manager", kThreadJoinBound},
    {AppThreadId::RemoteControl, "Remote control", kThreadJoinBound},
    {AppThreadId::DataManager, "Data manager", kThreadJoinBound},
    {AppThreadId::IIOInstrumentManager, "IIO instrument manager", kInstrumentJoinBound},
    {AppThreadId::UserMath, "User math", kThreadJoinBound},
    {AppThreadId::ACEInstrumentManager, "ACE instrument manager", kInstrumentJoinBound},
    {AppThreadId::CrestFactorMath, "Crest-factor math", kThreadJoinBound},
    {AppThreadId::Engine, "Engine", kEngineJoinBound},
}};

// Every thread's row at its index; a window thread is named by its window's title.
inline constexpr std::array<AppThreadRow, kNumAppThreads> kAppThreadTable = [] {
  std::array<AppThreadRow, kNumAppThreads> rows{};
  for (const AppThreadRow& row : kWorkerThreadRows) rows[Index(row.id)] = row;
  for (const WindowTableEntry& entry : kWindowTable) {
    rows[Index(ThreadOfWindow(entry.id))] = {ThreadOfWindow(entry.id), entry.title, kThreadJoinBound};
  }
  return rows;
}();

// The threads before, then the windows in the given order, then the threads after.
template <std::size_t NumBefore, std::size_t NumWindows, std::size_t NumAfter>
constexpr std::array<AppThreadId, NumBefore + NumWindows + NumAfter> ThreadsAroundWindows(
    const std::array<AppThreadId, NumBefore>& before, const std::array<WindowId, NumWindows>& windows,
    const std::array<AppThreadId, NumAfter>& after) {
  std::array<AppThreadId, NumBefore + NumWindows + NumAfter> order{};
  std::size_t next = 0;
  for (const AppThreadId id : before) order[next++] = id;
  for (const WindowId window : windows) order[next++] = ThreadOfWindow(window);
  for (const AppThreadId id : after) order[next++] = id;
  return order;
}

// Shut-down asks the workers first, the engine after them, then the windows in start-up order.
inline constexpr std::array<AppThreadId, kNumAppThreads> kQuitOrder = ThreadsAroundWindows(
    std::array{AppThreadId::UIManager, AppThreadId::DataManager, AppThreadId::RemoteControl, AppThreadId::UserMath,
               AppThreadId::IIOInstrumentManager, AppThreadId::ACEInstrumentManager, AppThreadId::CrestFactorMath,
               AppThreadId::Engine},
    kWindowsInTableOrder, std::array<AppThreadId, 0>{});

// Thread objects are deleted suppliers first: the engine goes after its data sources, the windows
// after the engine that feeds them.
inline constexpr std::array<AppThreadId, kNumAppThreads> kDeleteOrder = ThreadsAroundWindows(
    std::array{AppThreadId::DataManager, AppThreadId::IIOInstrumentManager, AppThreadId::ACEInstrumentManager,
               AppThreadId::Engine},
    kWindowsInTableOrder,
    std::array{AppThreadId::RemoteControl, AppThreadId::UserMath, AppThreadId::CrestFactorMath,
               AppThreadId::UIManager});

static_assert([] {
  for (std::size_t i = 0; i < kAppThreadTable.size(); ++i) {
    if (Index(kAppThreadTable[i].id) != i) return false;
  }
  return true;
}());
