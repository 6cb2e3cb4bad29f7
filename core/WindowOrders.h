#pragma once

#include <array>
#include <cstddef>

#include "core/WindowParamIds.h"

// The orderings of the windows that other parts keep, each read off one rank column of the window
// table at compile time, and the look-up of the registries that serve a window by its controller.

// How many windows a rank column places (those ranked 0 or more).
constexpr std::size_t NumRankedWindows(int WindowRanks::*column) {
  std::size_t count = 0;
  for (const WindowTableEntry& entry : kWindowTable) {
    if (entry.ranks.*column >= 0) ++count;
  }
  return count;
}

// True when the column numbers the windows it places 0, 1, 2, ... once each.
constexpr bool RanksEachWindowOnce(int WindowRanks::*column) {
  std::array<bool, kNumWindows> taken{};
  for (const WindowTableEntry& entry : kWindowTable) {
    const int rank = entry.ranks.*column;
    if (rank < 0) continue;
    if (static_cast<std::size_t>(rank) >= NumRankedWindows(column) || taken[rank]) return false;
    taken[rank] = true;
  }
  return true;
}

static_assert(RanksEachWindowOnce(&WindowRanks::arrangeQuery) && RanksEachWindowOnce(&WindowRanks::arrangePlace) &&
              RanksEachWindowOnce(&WindowRanks::settings) && RanksEachWindowOnce(&WindowRanks::parentArea) &&
              RanksEachWindowOnce(&WindowRanks::setUpClear) && RanksEachWindowOnce(&WindowRanks::activeWindows));
static_assert(NumRankedWindows(&WindowRanks::arrangeQuery) == kNumWindows &&
              NumRankedWindows(&WindowRanks::arrangePlace) == kNumWindows &&
              NumRankedWindows(&WindowRanks::settings) == kNumWindows &&
              NumRankedWindows(&WindowRanks::parentArea) == kNumWindows &&
              NumRankedWindows(&WindowRanks::activeWindows) == kNumWindows);

// The windows a rank column places, by their rank.
template <int WindowRanks::*Column>
inline constexpr auto kWindowsByRank = [] {
  std::array<WindowId, NumRankedWindows(Column)> order{};
  for (const WindowTableEntry& entry : kWindowTable) {
    if (entry.ranks.*Column >= 0) order[static_cast<std::size_t>(entry.ranks.*Column)] = entry.id;
  }
  return order;
}();

// The windows in the table's order, which is the order of their threads' start, end and deletion.
inline constexpr std::array<WindowId, kNumWindows> kWindowsInTableOrder = [] {
  std::array<WindowId, kNumWindows> order{};
  for (std::size_t i = 0; i < kNumWindows; ++i) order[i] = kWindowTable[i].id;
  return order;
}();

// The row of a registry (an array of rows with a `controller`) that serves controller; null when none.
template <typename Registry>
constexpr const typename Registry::value_type* FindControllerRow(const Registry& registry,
                                                                 WindowController controller) {
  for (const auto& row : registry) {
    if (row.controller == controller) return &row;
  }
  return nullptr;
}

// True when the registry serves the controller of every window of the table.
template <typename Registry>
constexpr bool ServesEveryWindow(const Registry& registry) {
  for (const WindowTableEntry& entry : kWindowTable) {
    if (FindControllerRow(registry, entry.controller) == nullptr) return false;
  }
  return true;
}
