/*
 * Describes the menu bar and the toolbar as plain lists of text and command id; no widget is made
 * here. The receivers' entries are taken from the receiver table, by menu place for the Processing
 * menu and by toolbar place for the toolbar, and are joined in between the fixed items. Item texts
 * are views that own nothing, so the strings behind them must outlive the lists.
 */
#include "app/MainFrameCommands.h"

#include "app/AppReceiverTable.h"

namespace {

// items with the receivers' run appended, then the rest.
std::vector<MainFrameItem> AroundMainFrameReceivers(std::vector<MainFrameItem> before,
                                                    const std::vector<MainFrameItem>& receivers,
                                                    const std::vector<MainFrameItem>& after) {
  // The first list is a copy of its own, so it can grow and be returned. end() is asked for again
  // at each insert because the previous one may have moved the storage. Separators at the joints
  // must come from the caller.
  before.insert(before.end(), receivers.begin(), receivers.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

}  // namespace

std::vector<MainFrameMenu> MainFrameMenus() {
  // In Qt menu text the & marks the access key, so the letters F, P, I, W and H must stay
  // distinct.
  return {
      {"&File",
       {{"Input File...", ID_FILE_INPUT_FILE}, kSeparator, {"Save Settings...", ID_FILE_SAVE_SETTINGS},
        {"Save Startup Settings", ID_FILE_SAVE_STARTUP_SETTINGS}, kSeparator,
        {"Recall Settings...", ID_FILE_RECALL_SETTINGS}, {"Recall Startup Settings", ID_FILE_RECALL_STARTUP_SETTINGS},
        kSeparator, {"Remote Control...", ID_FILE_REMOTE_CONTROL}, {"Show Error Log...", ID_FILE_SHOW_ERROR_LOG},
        kSeparator, {"Exit", ID_EXIT}}},
      {"&Processing",
       AroundMainFrameReceivers(
           {{"Input Processing...", ID_PROCESSING_INPUT_PROCESSING}, {"User Math...", ID_PROCESSING_USER_MATH},
            {"Crest Factor Reduction...", ID_PROCESSING_CFR}, kSeparator},
           AppReceiverItems<&AppReceiverRow::menuPlace, &AppReceiverRow::processingText,
                            &AppReceiverRow::processingCommand>(),
           {kSeparator, {"Repeat...", ID_PROCESSING_REPEAT}})},
      {"&Instrument",
       {{"IIO Connection...", ID_INSTRUMENT_IIO_CONNECTION}, kSeparator,
        {"AD936x Control...", ID_INSTRUMENT_AD936X}, {"AD937x Control...", ID_INSTRUMENT_AD937X},
        {"ADRV9009 Control...", ID_INSTRUMENT_ADRV9009}, {"AD9081 Control...", ID_INSTRUMENT_AD9081},
        {"AD9082 Control...", ID_INSTRUMENT_AD9082}, {"FMCDAQ2 Control...", ID_INSTRUMENT_FMCDAQ2},
        {"AD9467 Control...", ID_INSTRUMENT_AD9467}, kSeparator,
        {"ACE Connection...", ID_INSTRUMENT_ACE_CONNECTION}, kSeparator,
        {"ACE AD908x Control...", ID_INSTRUMENT_ACE_AD908X}, {"ACE ADRV9040 Control...", ID_INSTRUMENT_ACE_ADRV9040}}},
      {"&Windows",
       {{"Active Windows...", ID_WINDOWS_ACTIVE_WINDOWS}, {"Arrange Windows", ID_WINDOWS_ARRANGE_WINDOWS},
        kSeparator, {"Copy Window Image", ID_WINDOWS_COPY_IMAGE},
        {"Save Window Image to File", ID_WINDOWS_SAVE_IMAGE}}},
      {"&Help",
       {{"Remote Control", ID_HELP_REMOTE_CONTROL}, kSeparator, {"ACE connection help...", ID_HELP_ACE_CONNECTION},
        kSeparator, {"About Pelta Receiver Pro...", ID_HELP_ABOUT}}},
  };
}

std::vector<MainFrameItem> MainFrameToolbar() {
  // A receiver's button sends its modeCommand, while its Processing menu item sends
  // processingCommand. Arrange Windows likewise has an id of its own here, different from the
  // menu's. A new button also needs a picture under its id in CWToolbarIcons.cpp, or it gets a
  // null icon.
  return AroundMainFrameReceivers(
      {{"Start", ID_START}, {"Pause", ID_PAUSE}, {"Stop", ID_STOP}, kSeparator,
       {"Arrange Windows", ID_TOOLBAR_ARRANGE_WINDOWS}, kSeparator},
      AppReceiverItems<&AppReceiverRow::toolbarPlace, &AppReceiverRow::modeTooltip, &AppReceiverRow::modeCommand>(),
      {kSeparator, {"File Input", ID_INPUT_FILE}, {"IIO Instrument Input", ID_INPUT_IIO},
       {"ACE Instrument Input", ID_INPUT_ACE}});
}
