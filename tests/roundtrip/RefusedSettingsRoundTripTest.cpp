// Values the single-carrier receivers cannot measure with, round the program's middle: refused when
// they are set, whichever way they come (remote control, a dialog's Apply, a recalled settings file),
// the refusal reported with its reason and the setting kept; and a start that fails answers the results
// queries with a status line that says so.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RoundTripRig.h"
#include "app/forms/CJDvbRcvrForm.h"
#include "app/forms/CJPSKRcvrForm.h"
#include "core/CWAppDirectories.h"
#include "core/CWAppSettings.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/SingleCarrierSettingChecks.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

class RefusedSettings : public ::testing::Test {
 protected:
  // Remote set commands, each of which the receiver takes without a reply.
  static void SetAll(RoundTripRig& rig, std::initializer_list<const char*> commands) {
    for (const char* command : commands) EXPECT_EQ(rig.Remote(command), "") << command;
  }
  // The problems reported since the last call, expected to be exactly one that holds every part. A
  // refusal met by remote control or a dialog's Apply is reported before the command or the Apply
  // returns, so a missing one fails at once; a thread of the settings chain reports its error after it
  // has handed the chain on (reportedLater), so there the first one is waited for.
  static void ExpectOneProblemHolding(RoundTripRig& rig, const std::vector<std::string>& parts,
                                      const std::string& what, bool reportedLater = false) {
    std::vector<std::string> problems = rig.TakeProblems();
    const auto end = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
    while (reportedLater && problems.empty() && std::chrono::steady_clock::now() < end) {
      std::this_thread::yield();
      problems = rig.TakeProblems();
    }
    ASSERT_EQ(problems.size(), 1U) << what;
    for (const std::string& part : parts) EXPECT_NE(problems[0].find(part), std::string::npos) << what << ": " << problems[0];
  }
  static CJPSKRcvrMgrSettings Psk(RoundTripRig& rig) {
    CJPSKRcvrMgrSettings s;
    rig.Engine().GetParam(kEnginePSK, s);
    return s;
  }
  static CJDvbRcvrMgrSettings Dvb(RoundTripRig& rig) {
    CJDvbRcvrMgrSettings s;
    rig.Engine().GetParam(kEngineDVB, s);
    return s;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
};

// A value refused through remote control, and the value it leaves: the set before it.
struct RemoteRefusal {
  std::string valid;    // a set the receiver takes
  std::string refused;  // the same set with a value it cannot measure with
  std::string query;
  std::string reply;    // the query's answer after both
  std::string reason;
};

}  // namespace

// Each value is refused when it is set, logged with its line and where the argument began, and the
// setting answers what it was before.
TEST_F(RefusedSettings, RemoteSetsTheReceiversCannotMeasureWithAreRefusedAndLogged) {
  std::vector<RemoteRefusal> cases;
  for (const char* rate : {"0", "-1", "16", "20", "inf", "-inf", "nan", "1e300"}) {
    for (const char* group : {"PSKQAM", "DVB"}) {
      const std::string command = std::string("RCVR:PROC:") + group + ":SYMBOLRATE";
      cases.push_back({command + " 2500000", command + " " + rate, command + "?", "2500000.000",
                       kInvalidSymbolRateSettingMessage});
    }
  }
  for (const char* rollOff : {"0", "-1", "1.5", "nan"}) {
    const std::string command = "RCVR:PROC:PSKQAM:FILTERPARAM";
    cases.push_back({command + " 0.35", command + " " + rollOff, command + "?", "0.350000",
                     kInvalidRollOffSettingMessage});
  }
  RoundTripRig rig;
  SetAll(rig, {"RCVR:PROC:PSKQAM:FILTERTYPE RRC"});
  for (const RemoteRefusal& c : cases) {
    EXPECT_EQ(rig.Remote(c.valid), "") << c.valid;
    EXPECT_EQ(rig.Remote(c.refused), "") << c.refused;
    const std::size_t argumentAt = c.refused.find(' ') + 1;
    // The line is quoted as received, its line end written as escapes.
    ExpectOneProblemHolding(rig,
                            {"Error parsing TCP command: \r\n\"" + c.refused + "\\r\\n\"\r\nError at location " +
                                 std::to_string(argumentAt) + ": " + c.refused.substr(argumentAt) + "\\r\\n\r\n" + c.reason},
                            c.refused);
    EXPECT_EQ(rig.Remote(c.query), c.reply) << c.refused;
  }
}

// The dialogs' Apply meets the same refusal: the dialog stays open with the entry, the engine keeps
// what it had.
TEST_F(RefusedSettings, DialogsApplyingARateTheReceiverCannotMeasureWithStayOpen) {
  RoundTripRig rig;
  SetAll(rig, {"RCVR:PROC:PSKQAM:SYMBOLRATE 2500000", "RCVR:PROC:DVB:SYMBOLRATE 2500000"});
  struct DialogRate {
    RoundTripDialog dialog;
    int rate;
    int units;
  };
  for (const DialogRate d : {DialogRate{RoundTripDialog::PSK, CJPSKRcvrForm::kSymbolRate, CJPSKRcvrForm::kRateUnits},
                             DialogRate{RoundTripDialog::Dvb, CJDvbRcvrForm::kSymbolRate, CJDvbRcvrForm::kRateUnits}}) {
    CJFormModel& form = rig.Form(d.dialog);
    ASSERT_TRUE(form.OnShow());
    form.State().Units(d.units).SetCode(CJUnitsModel::kSps2);
    form.State().SetText(d.rate, "2");
    EXPECT_FALSE(form.OnApply());
    ExpectOneProblemHolding(rig, {kInvalidSymbolRateSettingMessage, "OnApplyButton"}, "dialog");
    EXPECT_EQ(form.State().GetText(d.rate), "2");
  }
  EXPECT_EQ(Psk(rig).symbolRateSps, 2.5e6);
  EXPECT_EQ(Dvb(rig).symbolRateSps, 2.5e6);
}

// A settings file that holds such a rate: the refusal is reported with the file's line, the receiver
// keeps its rate, and the rest of the file, the receiver's other values too, is still recalled.
TEST_F(RefusedSettings, ARecalledRateTheReceiverCannotMeasureWithKeepsTheRateAndTheRestIsRecalled) {
  {
    RoundTripRig rig;
    SetAll(rig, {"RCVR:PROC:PSKQAM:SYMBOLRATE 16000", "RCVR:PROC:PSKQAM:SYMBOLTYPE 16-QAM",
                 "RCVR:PROC:DVB:SYMBOLRATE 3000000"});
    rig.SaveStartupSettings();
    EXPECT_TRUE(rig.TakeProblems().empty());
  }
  const std::filesystem::path file = CWAppDirectories::GetUserDirectory() / CWAppSettings::kStartupSettingsFileName;
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::string contents = text.str();
  const std::string saved = "PSKRcvr:Symbol rate = 1.6000000000000000e+04";
  ASSERT_NE(contents.find(saved), std::string::npos) << contents;
  contents.replace(contents.find(saved), saved.size(), "PSKRcvr:Symbol rate = 1.6000000000000000e+01");
  std::ofstream(file) << contents;

  RoundTripRig fresh;
  SetAll(fresh, {"RCVR:PROC:PSKQAM:SYMBOLRATE 2500000"});
  fresh.RecallStartupSettings();
  ExpectOneProblemHolding(fresh,
                          {"\"PSKRcvr:Symbol rate = 1.6000000000000000e+01\" refused", kInvalidSymbolRateSettingMessage,
                           "CWKroEngine::RecallSettings"},
                          "recall", true);
  EXPECT_EQ(Psk(fresh).symbolRateSps, 2.5e6);
  EXPECT_EQ(Psk(fresh).symbolType, SYMBOL_16QAM);
  EXPECT_EQ(Dvb(fresh).symbolRateSps, 3e6);
}

// A start whose receiver refuses to set up (PSK/QAM without a symbol type): every results query
// answers at once with the status line of the failure, so a client that polls until the line is not
// empty stops; the next start takes it back.
TEST_F(RefusedSettings, AFailedStartAnswersTheResultsQueriesWithItsStatus) {
  RoundTripRig rig;
  SetAll(rig, {"RCVR:PROC:TYPE PSKQAM", "RCVR:PROC:REPEAT:TYPE SINGLE", "RCVR:PROC:PSKQAM:SYMBOLRATE 100000",
               "RCVR:PROC:START"});
  std::string reply;
  const auto end = std::chrono::steady_clock::now() + kRoundTripTimeLimit;
  while (reply.empty() && std::chrono::steady_clock::now() < end) {
    reply = rig.Remote("RCVR:PROC:MEAS:PSKQAM?");
    std::this_thread::yield();
  }
  const std::string failed = "Status Failed: Invalid symbol type.";
  EXPECT_EQ(reply, failed);
  for (const char* query : {"RCVR:PROC:MEAS:DVB?", "RCVR:PROC:MEAS:SPECTRUM?"}) EXPECT_EQ(rig.Remote(query), failed) << query;
  const std::vector<std::string> problems = rig.TakeProblems();
  ASSERT_EQ(problems.size(), 1U);
  EXPECT_TRUE(problems[0].starts_with("Invalid symbol type.")) << problems[0];

  SetAll(rig, {"RCVR:PROC:PSKQAM:SYMBOLTYPE QPSK"});
  rig.RunOnce(RCVR_TYPE_PSK);
  EXPECT_TRUE(rig.Remote("RCVR:PROC:MEAS:PSKQAM?").starts_with("Symbol type QPSK"));
  EXPECT_TRUE(rig.TakeProblems().empty());
}
