/*
 * Pins the window table, and the orders derived from it, to values written out by hand. The first
 * test checks that titles and settings prefixes are unique and looks up single entries by id. The
 * second sorts the windows by each rank column through kWindowsByRank and compares the results
 * with full expected lists, then follows the Active Windows order to the dialog's control ids and
 * labels. A change to a rank, id or label in the table therefore needs a matching change here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/InstrParamIds.h"
#include "core/WindowOrders.h"
#include "core/WindowParamIds.h"

// The window table is what the main window, the active-windows dialog and remote control look windows
// up in: titles name ACPR band sets and prefixes separate the windows' keys in one settings file.
TEST(WindowParamIds, TitlesAndSettingsPrefixesNameOneWindowEach) {
  std::set<std::string_view> titles;
  std::set<std::string_view> prefixes;
  for (const WindowTableEntry& window : kWindowTable) {
    // The second member of insert's result is false for a duplicate, and the message then names
    // the window that repeats it.
    EXPECT_TRUE(titles.insert(window.title).second) << window.title;
    EXPECT_TRUE(prefixes.insert(window.settingsPrefix).second) << window.settingsPrefix;
    // The colon marks where the prefix ends, so a window's keys cannot run together with those of
    // a window whose prefix merely starts the same way.
    EXPECT_EQ(window.settingsPrefix.back(), ':') << window.title;
    EXPECT_GT(window.createdAt.Width(), 0) << window.title;
  }
  EXPECT_EQ(GetWindowTableEntry(WindowId::ACPRResults).title, "ACPR Results");
  // The stored prefix is not formed from the id's name: InputSpectrum2 uses "PlotSpectrum2:".
  // Renaming an id must leave this text alone, or values saved under the old keys would no longer
  // be found.
  EXPECT_EQ(GetWindowTableEntry(WindowId::InputSpectrum2).settingsPrefix, "PlotSpectrum2:");
  EXPECT_TRUE(IsMeasResultsKind(MEAS_RESULTS_DVB));
  EXPECT_FALSE(IsMeasResultsKind(8));
  // These numbers are checked when the test is compiled, so a changed value stops the build
  // instead of failing a run.
  static_assert(IIO_PARAM_RAW_XMTR == 27 && ACEXcvrParamId{IIO_PARAM_ACQUIRE} == 7);
}

// Each ordering that other parts read off a rank column, against the order the program has always
// kept: the arrangement's questions and cells, the settings file's windows, the parent-area messages,
// the engine's set-up clears and the "Active Windows" boxes with their control ids and labels.
TEST(WindowParamIds, RankColumnsGiveTheProgramsOrders) {
  using W = WindowId;
  // Pairs an order computed from the table with the one written out by hand; the name identifies
  // the case when they differ.
  struct Case {
    const char* name;
    std::vector<WindowId> derived;
    std::vector<WindowId> expected;
  };
  // Turns each order into a vector so that lists of different lengths fit one type: the set-up
  // clear has 13 windows and the others have 14.
  const auto list = [](const auto& order) { return std::vector<WindowId>(order.begin(), order.end()); };
  // The template argument selects the rank column to sort by, while the last case uses the table's
  // own order. The settings and parent-area lists are equal today but come from separate columns,
  // so each is checked. The set-up clear differs in two ways: Correlation comes before OFDMEVM,
  // and InputSweptSpectrum is absent.
  const Case cases[] = {
      {"arrange query", list(kWindowsByRank<&WindowRanks::arrangeQuery>),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::InputCCDF, W::ProcessingWaveform,
        W::ProcessingSpectrum, W::Constellation, W::OFDMEVM, W::Correlation, W::InputSpectrogram,
        W::InputPersistenceSpectrum, W::InputSweptSpectrum, W::MeasuredResults, W::ACPRResults}},
      {"arrange place", list(kWindowsByRank<&WindowRanks::arrangePlace>),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::InputCCDF, W::InputSpectrogram,
        W::InputPersistenceSpectrum, W::InputSweptSpectrum, W::ProcessingWaveform, W::ProcessingSpectrum,
        W::Constellation, W::OFDMEVM, W::Correlation, W::MeasuredResults, W::ACPRResults}},
      {"settings", list(kWindowsByRank<&WindowRanks::settings>),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::InputSpectrogram, W::InputPersistenceSpectrum,
        W::ProcessingWaveform, W::ProcessingSpectrum, W::Constellation, W::OFDMEVM, W::Correlation, W::InputCCDF,
        W::InputSweptSpectrum, W::MeasuredResults, W::ACPRResults}},
      {"parent area", list(kWindowsByRank<&WindowRanks::parentArea>),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::InputSpectrogram, W::InputPersistenceSpectrum,
        W::ProcessingWaveform, W::ProcessingSpectrum, W::Constellation, W::OFDMEVM, W::Correlation, W::InputCCDF,
        W::InputSweptSpectrum, W::MeasuredResults, W::ACPRResults}},
      {"fixed-frequency set-up clear", list(kWindowsByRank<&WindowRanks::setUpClear>),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::InputCCDF, W::ProcessingWaveform,
        W::ProcessingSpectrum, W::Constellation, W::Correlation, W::OFDMEVM, W::InputSpectrogram,
        W::InputPersistenceSpectrum, W::MeasuredResults, W::ACPRResults}},
      {"Active Windows", list(kWindowsByRank<&WindowRanks::activeWindows>),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::InputSpectrogram, W::InputPersistenceSpectrum,
        W::InputCCDF, W::InputSweptSpectrum, W::ProcessingWaveform, W::ProcessingSpectrum, W::Constellation,
        W::OFDMEVM, W::Correlation, W::MeasuredResults, W::ACPRResults}},
      {"start, quit and delete", list(kWindowsInTableOrder),
       {W::InputWaveform, W::InputSpectrum, W::InputSpectrum2, W::ProcessingWaveform, W::ProcessingSpectrum,
        W::Constellation, W::OFDMEVM, W::Correlation, W::InputCCDF, W::InputSpectrogram,
        W::InputPersistenceSpectrum, W::InputSweptSpectrum, W::MeasuredResults, W::ACPRResults}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.derived, c.expected) << c.name;

  // Accounts for the window absent from the set-up clear list: InputSweptSpectrum must be the one
  // entry whose rank is kSweepWindowRank. Giving that rank to another window would drop it from
  // the fixed-frequency clear and fail here.
  std::vector<WindowId> clearedOnlyBySweep;
  for (const WindowTableEntry& entry : kWindowTable) {
    if (entry.ranks.setUpClear == kSweepWindowRank) clearedOnlyBySweep.push_back(entry.id);
  }
  EXPECT_EQ(clearedOnlyBySweep, std::vector<WindowId>{W::InputSweptSpectrum});

  std::vector<std::pair<int, std::string_view>> boxes;
  // Walking the windows in rank order checks the position of each box together with its id and
  // label.
  for (const WindowId window : kWindowsByRank<&WindowRanks::activeWindows>) {
    const ActiveWindowsBox& box = GetWindowTableEntry(window).activeWindowsBox;
    boxes.emplace_back(box.controlId, box.label);
  }
  // The control ids do not rise with position, for example 1031, 1040, 1041, 1043, 1038. They
  // belong to the windows and cannot be worked out from the order.
  const std::vector<std::pair<int, std::string_view>> expectedBoxes{
      {1029, "Input Waveforms"},    {1031, "Input Spectrum"},       {1040, "Input Spectrum 2"},
      {1041, "Input Spectrogram"},  {1043, "Input Persistence Spectrum"}, {1038, "Input CCDF"},
      {1042, "Input Swept Spectrum"}, {1036, "Processing Waveforms"}, {1039, "Processing Spectrum"},
      {1032, "Constellation"},      {1033, "OFDM EVM"},             {1037, "Correlation"},
      {1034, "Measured Results"},   {1044, "ACPR Results"}};
  EXPECT_EQ(boxes, expectedBoxes);
}
