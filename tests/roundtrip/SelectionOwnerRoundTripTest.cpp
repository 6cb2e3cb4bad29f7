// The engine holds the selected receiver and input and remote control answers from it, so it must hold
// what the main window shows: on a fresh program, and after a recall of selections that were made in
// the main window (whose keys keep them in the settings file).
#include <gtest/gtest.h>

#include <string>

#include "RoundTripRig.h"
#include "app/MainFrameCommands.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

class SelectionOwnerRoundTrip : public ::testing::Test {
 protected:
  static void ExpectRemoteAnswers(RoundTripRig& rig, const char* receiver, const char* input, const char* when) {
    EXPECT_EQ(rig.Remote("RCVR:PROC:TYPE?"), receiver) << when;
    EXPECT_EQ(rig.Remote("RCVR:PROC:INPUT:TYPE?"), input) << when;
  }
  static void ExpectNoProblems(RoundTripRig& rig) {
    for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << problem;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
};

TEST_F(SelectionOwnerRoundTrip, RemoteAnswersWhatTheMainWindowShowsFreshAndAfterARecall) {
  {
    RoundTripRig rig;
    ASSERT_TRUE(rig.Frame().IsChecked(ID_MODE_PSK));
    ASSERT_TRUE(rig.Frame().IsChecked(ID_INPUT_FILE));
    ExpectRemoteAnswers(rig, "PSKQAM", "FILE", "on a fresh program");
    EXPECT_TRUE(rig.Frame().OnCommand(ID_MODE_DVB));
    EXPECT_TRUE(rig.Frame().OnCommand(ID_INPUT_IIO));
    rig.SaveStartupSettings();
    ExpectNoProblems(rig);
  }
  RoundTripRig fresh;
  fresh.RecallStartupSettings();
  ASSERT_TRUE(fresh.Frame().IsChecked(ID_MODE_DVB));
  ASSERT_TRUE(fresh.Frame().IsChecked(ID_INPUT_IIO));
  ExpectRemoteAnswers(fresh, "DVB", "INSTR", "after the recall");
  ExpectNoProblems(fresh);
}

// The engine is the one owner of the selections: the menu, a dialog's Apply and remote control all
// select on the engine, remote control answers the selection before any start, and the main window's
// checks follow what the engine reports.
TEST_F(SelectionOwnerRoundTrip, EverySelectionIsTheEnginesAndTheMainWindowShowsItsReport) {
  RoundTripRig rig;
  EXPECT_TRUE(rig.Frame().OnCommand(ID_MODE_DVB));
  EXPECT_TRUE(rig.Frame().OnCommand(ID_INPUT_IIO));
  rig.DeliverPosts();
  ExpectRemoteAnswers(rig, "DVB", "INSTR", "after the menu, before any start");
  EXPECT_TRUE(rig.Frame().IsChecked(ID_MODE_DVB));
  EXPECT_TRUE(rig.Frame().IsChecked(ID_INPUT_IIO));

  // The PSK/QAM dialog is one of those that never told the engine before.
  CJFormModel& psk = rig.Form(RoundTripDialog::PSK);
  ASSERT_TRUE(psk.OnShow());
  ASSERT_TRUE(psk.OnApply());
  EXPECT_EQ(rig.Remote("RCVR:PROC:TYPE?"), "PSKQAM") << "after the dialog's Apply, before any start";
  rig.DeliverPosts();
  EXPECT_TRUE(rig.Frame().IsChecked(ID_MODE_PSK));

  EXPECT_EQ(rig.Remote("RCVR:PROC:TYPE SPECAN"), "");
  EXPECT_EQ(rig.Remote("RCVR:PROC:INPUT:TYPE FILE"), "");
  rig.DeliverPosts();
  EXPECT_TRUE(rig.Frame().IsChecked(ID_MODE_FIXED_SA));
  EXPECT_TRUE(rig.Frame().IsChecked(ID_INPUT_FILE));
  ExpectRemoteAnswers(rig, "SPECAN", "FILE", "after remote control");
  ExpectNoProblems(rig);
}

}  // namespace
