// What remote control selects outside the receiver records, round the program's middle: the receiver
// and the input reach the engine and the main window, the input file the data manager; each reads back
// through its query and comes back from a save into fresh threads. The Bluetooth receiver, whose
// record holds nothing to set, is selected by its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RoundTripRig.h"
#include "app/forms/CJInputForm.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/EngineTypes.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

// A remote selection of the engine that the main window keeps.
struct SelectionCase {
  const char* command;
  const char* query;
  const char* reply;
  int engineParam;  // ENGINE_PARAM_RCVR_TYPE or ENGINE_PARAM_INPUT_TYPE
  int code;
};

const SelectionCase kSelectionCases[] = {
    {"RCVR:PROC:TYPE SPECAN", "RCVR:PROC:TYPE?", "SPECAN", ENGINE_PARAM_RCVR_TYPE, RCVR_TYPE_SPEC_AN},
    {"RCVR:PROC:TYPE DVB", "RCVR:PROC:TYPE?", "DVB", ENGINE_PARAM_RCVR_TYPE, RCVR_TYPE_DVB},
    {"RCVR:PROC:INPUT:TYPE INSTR", "RCVR:PROC:INPUT:TYPE?", "INSTR", ENGINE_PARAM_INPUT_TYPE, INPUT_TYPE_IIO},
};

class SelectionRoundTrip : public ::testing::Test {
 protected:
  static int MainWindowChoice(RoundTripRig& rig, int engineParam) {
    return engineParam == ENGINE_PARAM_RCVR_TYPE ? rig.Frame().GetRcvrType() : rig.Frame().GetInputType();
  }
  void ExpectNoProblems(RoundTripRig& rig) {
    for (const std::string& problem : rig.TakeProblems()) ADD_FAILURE() << problem;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
};

TEST_F(SelectionRoundTrip, RemoteSelectionsReachTheEngineAndTheMainWindowAndComeBackFromASave) {
  for (const SelectionCase& c : kSelectionCases) {
    {
      RoundTripRig rig;
      EXPECT_NE(MainWindowChoice(rig, c.engineParam), c.code) << c.command << ": the case shows nothing";
      EXPECT_EQ(rig.Remote(c.command), "") << c.command;
      int engineChoice = 0;
      rig.Engine().GetParam(engineChoice, c.engineParam);
      EXPECT_EQ(engineChoice, c.code) << c.command;
      EXPECT_EQ(rig.Remote(c.query), c.reply) << c.command;
      rig.DeliverPosts();
      EXPECT_EQ(MainWindowChoice(rig, c.engineParam), c.code) << c.command;
      rig.SaveStartupSettings();
      ExpectNoProblems(rig);
    }
    RoundTripRig fresh;
    fresh.RecallStartupSettings();
    EXPECT_EQ(MainWindowChoice(fresh, c.engineParam), c.code) << c.command << " after the recall";
    ExpectNoProblems(fresh);
  }
}

// The name keeps its case and its spaces, as the client typed it.
TEST_F(SelectionRoundTrip, RemoteInputFileReachesTheDataManagerAndTheInputDialog) {
  const std::filesystem::path capture = folder_.Path() / "Sample Capture.iqbin";
  std::filesystem::copy_file(RoundTripRig::SampleCapture(), capture);
  const std::string name = capture.string();
  {
    RoundTripRig rig;
    EXPECT_EQ(rig.Remote("RCVR:PROC:INPUT:FILENAME  " + name + " "), "");
    std::string held;
    rig.DataManager().GetParam(held, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
    EXPECT_EQ(held, name);
    EXPECT_EQ(rig.Remote("RCVR:PROC:INPUT:FILENAME?"), name);
    CJFormModel& input = rig.Form(RoundTripDialog::Input);
    ASSERT_TRUE(input.OnShow());
    EXPECT_EQ(input.State().GetText(CJInputForm::kFileName), name);
    rig.SaveStartupSettings();
    ExpectNoProblems(rig);
  }
  RoundTripRig fresh;
  fresh.RecallStartupSettings();
  EXPECT_EQ(fresh.Remote("RCVR:PROC:INPUT:FILENAME?"), name);
  CJFormModel& input = fresh.Form(RoundTripDialog::Input);
  ASSERT_TRUE(input.OnShow());
  EXPECT_EQ(input.State().GetText(CJInputForm::kFileName), name);
  ExpectNoProblems(fresh);
}

TEST_F(SelectionRoundTrip, TheBluetoothDialogSelectsItsReceiver) {
  RoundTripRig rig;
  rig.Frame().OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_SPEC_AN, 0);
  CJFormModel& form = rig.Form(RoundTripDialog::BT);
  ASSERT_TRUE(form.OnShow());
  ASSERT_TRUE(form.OnApply());
  rig.DeliverPosts();
  EXPECT_EQ(rig.Frame().GetRcvrType(), RCVR_TYPE_BT);
  CJBTRcvrMgrSettings record;
  rig.Engine().GetParam(record, ENGINE_PARAM_BT);
  EXPECT_TRUE(record.valid);
  ExpectNoProblems(rig);
}

}  // namespace
