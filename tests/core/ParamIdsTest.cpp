#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "core/InstrParamIds.h"
#include "core/WindowParamIds.h"

// The window table is what the main window, the active-windows dialog and remote control look windows
// up in: titles name ACPR band sets and prefixes separate the windows' keys in one settings file.
TEST(WindowParamIds, TitlesAndSettingsPrefixesNameOneWindowEach) {
  std::set<std::string_view> titles;
  std::set<std::string_view> prefixes;
  for (const WindowTableEntry& window : kWindowTable) {
    EXPECT_TRUE(titles.insert(window.title).second) << window.title;
    EXPECT_TRUE(prefixes.insert(window.settingsPrefix).second) << window.settingsPrefix;
    EXPECT_EQ(window.settingsPrefix.back(), ':') << window.title;
    EXPECT_GT(window.createdAt.Width(), 0) << window.title;
  }
  EXPECT_EQ(GetWindowTableEntry(WindowId::ACPRResults).title, "ACPR Results");
  EXPECT_EQ(GetWindowTableEntry(WindowId::InputSpectrum2).settingsPrefix, "PlotSpectrum2:");
  EXPECT_TRUE(IsMeasResultsKind(MEAS_RESULTS_DVB));
  EXPECT_FALSE(IsMeasResultsKind(8));
  static_assert(IIO_PARAM_RAW_XMTR == 27 && ACEXcvrParamId{IIO_PARAM_ACQUIRE} == 7);
}
