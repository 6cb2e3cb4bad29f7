/*
 * Checks the thread table and the orders built on it against lists of display names written out by
 * hand. NamesOf turns ids into names through the table, Joined sets the window names between those
 * of the other threads, and the one test compares each order and then the join bounds.
 */
#include "app/AppThreadIds.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "app/CWKroSettingsChain.h"

namespace {

// Looks each name up by the id's index. A table row standing at another index than its id's
// therefore yields a different row's name, which the comparison of the rows reveals.
template <typename Order>
std::vector<std::string_view> NamesOf(const Order& order) {
  std::vector<std::string_view> names;
  for (const AppThreadId id : order) names.push_back(kAppThreadTable[Index(id)].displayName);
  return names;
}

const std::vector<std::string_view> kWindowsInStartOrder{
    "Input Waveform", "Input Spectrum",    "Input Spectrum 2",           "Processing Waveform",  "Processing Spectrum",
    "Constellation",  "OFDM EVM",          "Correlation",                "Input CCDF",           "Input Spectrogram",
    "Input Persistence Spectrum",          "Input Swept Spectrum",       "Measured Results",     "ACPR Results"};

// The first list is taken by value and grows into the result, so the shared window list is never
// changed.
std::vector<std::string_view> Joined(std::vector<std::string_view> before, const std::vector<std::string_view>& windows,
                                     const std::vector<std::string_view>& after) {
  before.insert(before.end(), windows.begin(), windows.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

}  // namespace

// The thread rows and the orders read off the window table, against the program's lists: start-up,
// shut-down's quit and delete, and the settings chain (whose windows' order is a settings file's).
TEST(AppThreadIds, ThreadOrdersAreTheProgramsLists) {
  std::vector<AppThreadId> rows;
  for (const AppThreadRow& row : kAppThreadTable) rows.push_back(row.id);
  EXPECT_EQ(NamesOf(rows), Joined({"UI manager", "Remote control"}, kWindowsInStartOrder,
                                  {"Data manager", "IIO instrument manager", "User math", "ACE instrument manager",
                                   "Crest-factor math", "Engine"}));
  // The UI manager quits first but is deleted last, and the engine quits just before the windows.
  EXPECT_EQ(NamesOf(kQuitOrder),
            Joined({"UI manager", "Data manager", "Remote control", "User math", "IIO instrument manager",
                    "ACE instrument manager", "Crest-factor math", "Engine"},
                   kWindowsInStartOrder, {}));
  EXPECT_EQ(NamesOf(kDeleteOrder),
            Joined({"Data manager", "IIO instrument manager", "ACE instrument manager", "Engine"}, kWindowsInStartOrder,
                   {"Remote control", "User math", "Crest-factor math", "UI manager"}));
  // The windows are spelled out because their order differs from start-up: "Input Spectrogram" is
  // fourth here, tenth there. The chain has 21 names, as the UI manager is not in it.
  EXPECT_EQ(NamesOf(kSettingsChainOrder),
            Joined({"Engine"},
                   {"Input Waveform", "Input Spectrum", "Input Spectrum 2", "Input Spectrogram",
                    "Input Persistence Spectrum", "Processing Waveform", "Processing Spectrum", "Constellation",
                    "OFDM EVM", "Correlation", "Input CCDF", "Input Swept Spectrum", "Measured Results",
                    "ACPR Results"},
                   {"Data manager", "Remote control", "User math", "IIO instrument manager",
                    "ACE instrument manager", "Crest-factor math"}));
  for (const AppThreadRow& row : kAppThreadTable) {
    const bool isInstrument =
        row.id == AppThreadId::IIOInstrumentManager || row.id == AppThreadId::ACEInstrumentManager;
    // The engine has a bound of its own, the two instrument managers share one, and the other
    // threads use the general one.
    const auto bound = row.id == AppThreadId::Engine ? kEngineJoinBound
                       : isInstrument                ? kInstrumentJoinBound
                                                     : kThreadJoinBound;
    EXPECT_EQ(row.joinBound, bound) << row.displayName;
  }
  // 2 threads before the windows, 14 windows and 6 after them.
  EXPECT_EQ(kNumAppThreads, 22U);
}
