#pragma once

#include <array>
#include <string_view>
#include <vector>

// The commands of the main window: menus, toolbar and tooltips. Command ids are fixed numbers:
// remote-control users and settings files know them.
enum MainFrameCommand : int {
  ID_START = 32700,
  ID_STOP = 32701,
  ID_PAUSE = 32702,
  ID_EXIT = 32705,
  ID_HELP_ABOUT = 32706,
  ID_FILE_SAVE_SETTINGS = 32711,
  ID_FILE_SAVE_STARTUP_SETTINGS = 32712,
  ID_FILE_RECALL_SETTINGS = 32713,
  ID_FILE_RECALL_STARTUP_SETTINGS = 32714,
  ID_PROCESSING_80211 = 32721,
  ID_MODE_80211 = 32725,
  ID_FILE_INPUT_FILE = 32727,
  ID_MODE_BLUETOOTH = 32728,
  ID_PROCESSING_REPEAT = 32729,
  ID_PROCESSING_BLUETOOTH = 32730,
  ID_MODE_PSK = 32735,
  ID_PROCESSING_GSM = 32736,
  ID_PROCESSING_PSK_QAM = 32737,
  ID_TOOLBAR_ARRANGE_WINDOWS = 32741,
  ID_INSTRUMENT_IIO_CONNECTION = 32742,
  ID_INSTRUMENT_ACE_CONNECTION = 32743,
  ID_INPUT_FILE = 32746,
  ID_WINDOWS_ACTIVE_WINDOWS = 32749,
  ID_WINDOWS_ARRANGE_WINDOWS = 32750,
  ID_WINDOWS_COPY_IMAGE = 32752,
  ID_MODE_FIXED_SA = 32755,
  ID_PROCESSING_INPUT_PROCESSING = 32757,
  ID_WINDOWS_SAVE_IMAGE = 32759,
  ID_MODE_GSM = 32761,
  ID_INSTRUMENT_AD936X = 32762,
  ID_INSTRUMENT_ADRV9009 = 32763,
  ID_INSTRUMENT_AD937X = 32764,
  ID_MODE_LTE = 32766,
  ID_PROCESSING_LTE = 32767,
  ID_PROCESSING_NR = 32768,
  ID_MODE_NR = 32770,
  ID_INSTRUMENT_ACE_ADRV9040 = 32771,
  ID_PROCESSING_DOCSIS = 32772,
  ID_MODE_DOCSIS = 32773,
  ID_INSTRUMENT_AD9081 = 32774,
  ID_INSTRUMENT_AD9467 = 32775,
  ID_INSTRUMENT_FMCDAQ2 = 32776,
  ID_MODE_CORR_RCVR = 32777,
  ID_PROCESSING_CORR_RCVR = 32778,
  ID_FILE_REMOTE_CONTROL = 32779,
  ID_FILE_SHOW_ERROR_LOG = 32780,
  ID_INSTRUMENT_AD9082 = 32781,
  ID_INPUT_ACE = 32782,
  ID_INPUT_IIO = 32783,
  ID_INSTRUMENT_ACE_AD908X = 32784,
  ID_HELP_REMOTE_CONTROL = 32785,
  ID_HELP_ACE_CONNECTION = 32786,
  ID_MODE_DVB = 32787,
  ID_PROCESSING_DVB = 32788,
  ID_MODE_STEPPED_SA = 32789,
  ID_PROCESSING_STEPPED_SA = 32790,
  ID_PROCESSING_USER_MATH = 32791,
  ID_PROCESSING_CFR = 32792,
};

// A menu item or toolbar button; id 0 is a separator.
struct MainFrameItem {
  std::string_view text;
  int id;
};
inline constexpr MainFrameItem kSeparator{"", 0};

struct MainFrameMenu {
  std::string_view title;
  std::vector<MainFrameItem> items;
};

// The menu bar, appended items included.
std::vector<MainFrameMenu> MainFrameMenus();

// The toolbar buttons in order with their tooltips; separators between the groups.
std::vector<MainFrameItem> MainFrameToolbar();

// The help documents, found beside the program.
inline constexpr std::string_view kRemoteControlHelp = "Pelta Receiver Remote Control.pdf";
inline constexpr std::string_view kACEConnectionHelp = "Setting up ACE Output Folders.pdf";
inline constexpr char kMissingHelpMessage[] = "Cannot find the help document \"%s\".";
inline constexpr char kUnopenedHelpMessage[] =
    "No program could open the help document \"%s\".\nPlease open it with a PDF reader.";
