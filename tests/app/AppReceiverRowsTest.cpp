// The main window's lists that its receiver rows feed, pinned item by item: the toolbar, the
// Processing menu, the mode commands' receiver types and the dialog commands' dialog numbers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/CWKroFrameCore.h"
#include "app/MainFrameCommands.h"
#include "core/ThreadMessages.h"
#include "engine/EngineParamKeys.h"
#include "support/RecordingWindowPort.h"
#include "RecordingThread.h"

namespace {

using Items = std::vector<std::pair<std::string_view, int>>;

// Reduces each item to its text and id, so that one expectation compares a whole list, order
// included, and a failure prints both lists.
Items ItemsOf(const std::vector<MainFrameItem>& items) {
  Items pairs;
  for (const MainFrameItem& item : items) pairs.emplace_back(item.text, item.id);
  return pairs;
}

// Runs the main window's command handling against two recording threads. A command's effect is
// read back as text by draining the thread that should have received it; no other thread slot is
// filled.
class AppReceiverRows : public ::testing::Test {
 protected:
  // The members are built before this body runs, so core_ is made while all the slots are still
  // null; the two threads are started and entered in the table only here.
  AppReceiverRows() {
    engine_.Start(port_);
    uiManager_.Start(port_);
    threads_[Index(AppThreadId::Engine)] = &engine_;
    threads_[Index(AppThreadId::UIManager)] = &uiManager_;
  }

  // Declared before the threads that are started with it, so it is destroyed after them.
  RecordingWindowPort port_;
  RecordingThread engine_;
  RecordingThread uiManager_;
  // The braces set all slots to null. The array must stay declared above core_, whose initializer
  // uses it.
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  CWKroFrameCore core_{threads_, "/tmp/Baseband"};
};

}  // namespace

TEST_F(AppReceiverRows, TheToolbarKeepsItsButtonsInOrder) {
  // The entries with id 0 divide the buttons into groups. They are compared like the rest, so a
  // moved group break fails the test as surely as a moved button.
  EXPECT_EQ(ItemsOf(MainFrameToolbar()),
            (Items{{"Start", ID_START},
                   {"Pause", ID_PAUSE},
                   {"Stop", ID_STOP},
                   {"", 0},
                   {"Arrange Windows", ID_TOOLBAR_ARRANGE_WINDOWS},
                   {"", 0},
                   {"Fixed Spectrum Analyzer Mode", ID_MODE_FIXED_SA},
                   {"Stepped Spectrum Analyzer Mode", ID_MODE_STEPPED_SA},
                   {"Correlating Receiver Mode", ID_MODE_CORR_RCVR},
                   {"", 0},
                   {"802.11 Mode", ID_MODE_80211},
                   {"LTE Mode", ID_MODE_LTE},
                   {"Bluetooth Mode", ID_MODE_BLUETOOTH},
                   {"PSK Mode", ID_MODE_PSK},
                   {"DVB Mode", ID_MODE_DVB},
                   {"GSM Mode", ID_MODE_GSM},
                   {"5G (NR) Mode", ID_MODE_NR},
                   {"DOCSIS Mode", ID_MODE_DOCSIS},
                   {"", 0},
                   {"File Input", ID_INPUT_FILE},
                   {"IIO Instrument Input", ID_INPUT_IIO},
                   {"ACE Instrument Input", ID_INPUT_ACE}}));
}

TEST_F(AppReceiverRows, TheMenusKeepTheirItemsInOrder) {
  const std::vector<MainFrameMenu> menus = MainFrameMenus();
  std::vector<std::string_view> titles;
  for (const MainFrameMenu& menu : menus) titles.push_back(menu.title);
  // An assertion rather than an expectation: the checks below index the menus by position, and
  // with a missing menu they would read the wrong one or run past the end.
  ASSERT_EQ(titles, (std::vector<std::string_view>{"&File", "&Processing", "&Instrument", "&Windows", "&Help"}));
  // Index 1 is "&Processing", as the titles just confirmed.
  EXPECT_EQ(ItemsOf(menus[1].items), (Items{{"Input Processing...", ID_PROCESSING_INPUT_PROCESSING},
                                            {"User Math...", ID_PROCESSING_USER_MATH},
                                            {"Crest Factor Reduction...", ID_PROCESSING_CFR},
                                            {"", 0},
                                            {"PSK / QAM...", ID_PROCESSING_PSK_QAM},
                                            {"DOCSIS...", ID_PROCESSING_DOCSIS},
                                            {"DVB...", ID_PROCESSING_DVB},
                                            {"", 0},
                                            {"802.11...", ID_PROCESSING_80211},
                                            {"Bluetooth...", ID_PROCESSING_BLUETOOTH},
                                            {"", 0},
                                            {"GSM...", ID_PROCESSING_GSM},
                                            {"LTE...", ID_PROCESSING_LTE},
                                            {"5G (NR)...", ID_PROCESSING_NR},
                                            {"", 0},
                                            {"Stepped Spectrum Analyzer...", ID_PROCESSING_STEPPED_SA},
                                            {"Correlating Receiver...", ID_PROCESSING_CORR_RCVR},
                                            {"", 0},
                                            {"Repeat...", ID_PROCESSING_REPEAT}}));
  // The other menus hold no receiver; their sizes show nothing strayed into them.
  EXPECT_EQ(menus[0].items.size(), 12u);
  EXPECT_EQ(menus[2].items.size(), 14u);
}

// Sends each mode command through OnCommand and then compares the engine's whole record. The
// receiver types are written as plain numbers, so renumbering them in the program shows up here
// instead of changing both sides together.
TEST_F(AppReceiverRows, EachModeCommandSelectsItsReceiverType) {
  // The pairs follow the toolbar's order, which is why the types do not ascend: the first three
  // are 1, 12 and 10. They cover 1 to 12 without 5.
  const std::vector<std::pair<int, int>> modes{
      {ID_MODE_FIXED_SA, 1}, {ID_MODE_STEPPED_SA, 12}, {ID_MODE_CORR_RCVR, 10}, {ID_MODE_80211, 2},
      {ID_MODE_LTE, 7},      {ID_MODE_BLUETOOTH, 3},   {ID_MODE_PSK, 4},        {ID_MODE_DVB, 11},
      {ID_MODE_GSM, 6},      {ID_MODE_NR, 8},          {ID_MODE_DOCSIS, 9}};
  std::vector<std::string> expected;
  for (const auto& [command, rcvrType] : modes) {
    // A command that is not handled is reported by its id, and the loop goes on to check the
    // others.
    EXPECT_TRUE(core_.OnCommand(command)) << command;
    // For ID_MODE_LTE the expected entry is "nowait", the number of ENGINE_PARAM_RCVR_TYPE, then
    // 7.
    expected.push_back("nowait " + std::to_string(ENGINE_PARAM_RCVR_TYPE) + " " + std::to_string(rcvrType));
  }
  // Drained once after the loop, so the comparison also catches a command that sent nothing, sent
  // twice or sent something else besides.
  EXPECT_EQ(engine_.Drain(), expected);
}

// Works like the mode test, but the record read is the UI manager's, and each entry is a message
// instead of an engine parameter.
TEST_F(AppReceiverRows, EachDialogCommandShowsItsDialog) {
  // The dialog numbers run from 1 to 32 without 10. A new dialog command needs its pair here,
  // since the test checks only the commands listed.
  const std::vector<std::pair<int, int>> dialogs{
      {ID_WINDOWS_ACTIVE_WINDOWS, 1},     {ID_PROCESSING_INPUT_PROCESSING, 2}, {ID_PROCESSING_80211, 3},
      {ID_PROCESSING_LTE, 4},             {ID_PROCESSING_NR, 5},               {ID_PROCESSING_BLUETOOTH, 6},
      {ID_PROCESSING_PSK_QAM, 7},         {ID_PROCESSING_DVB, 8},              {ID_PROCESSING_DOCSIS, 9},
      {ID_PROCESSING_GSM, 11},            {ID_PROCESSING_CORR_RCVR, 12},       {ID_PROCESSING_STEPPED_SA, 13},
      {ID_FILE_INPUT_FILE, 14},           {ID_PROCESSING_REPEAT, 15},          {ID_FILE_SAVE_SETTINGS, 16},
      {ID_FILE_RECALL_SETTINGS, 17},      {ID_INSTRUMENT_IIO_CONNECTION, 18},  {ID_INSTRUMENT_AD936X, 19},
      {ID_INSTRUMENT_AD937X, 20},         {ID_INSTRUMENT_ADRV9009, 21},        {ID_INSTRUMENT_AD9081, 22},
      {ID_INSTRUMENT_AD9082, 23},         {ID_INSTRUMENT_AD9467, 24},          {ID_INSTRUMENT_FMCDAQ2, 25},
      {ID_INSTRUMENT_ACE_CONNECTION, 26}, {ID_INSTRUMENT_ACE_AD908X, 27},      {ID_INSTRUMENT_ACE_ADRV9040, 28},
      {ID_FILE_REMOTE_CONTROL, 29},       {ID_FILE_SHOW_ERROR_LOG, 30},        {ID_PROCESSING_USER_MATH, 31},
      {ID_PROCESSING_CFR, 32}};
  std::vector<std::string> expected;
  for (const auto& [command, dialog] : dialogs) {
    EXPECT_TRUE(core_.OnCommand(command)) << command;
    // ID_PROCESSING_CFR, for example, must leave "msg", the number of MSG_SHOW_DIALOG, then 32.
    expected.push_back("msg " + std::to_string(MSG_SHOW_DIALOG) + " " + std::to_string(dialog));
  }
  // The entries must come in the order of the commands above, one for each.
  EXPECT_EQ(uiManager_.Drain(), expected);
}
