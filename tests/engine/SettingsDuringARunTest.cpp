// Settings that reach a running measurement, through remote control and as a dialog's Apply sends
// them: only a change to what the run works with may cut a step of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJError.h"
#include "core/CJPendingErrors.h"
#include "core/ReportError.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "engine/SingleCarrierSettingChecks.h"
#include "remote/CWKroTCPParser.h"
#include "remote/CWKroTCPReplyChannel.h"

namespace {

// PSK/QAM measures the rig's file of four kept blocks in "Continuous", decimated by 4: each iteration
// reads the kept block ("read 0 256") and streams the rest of the file through input processing in
// twelve pieces, passing the thread's checkpoint between them, where waiting requests are served.
constexpr std::int64_t kRunKeptSamples = 256;
constexpr std::int64_t kRunFileSamples = 4 * kRunKeptSamples;
const std::string kRunBlockRead = "read 0 256";
constexpr double kRunSymbolRateSps = 25000.0;
// Iterations measured while a client sends its setting over and over.
constexpr int kIterationsUnderSettings = 4;
// The settings one client sends: at least enough to reach the run's steps however fast it measures,
// at most far more than a few iterations take to serve.
constexpr int kLeastSettings = 50;
constexpr int kMostSettings = 400;

// Replies of the parser, not looked at: every command of the tests is a set.
class DiscardingChannel final : public CWKroTCPReplyChannel {
 public:
  SocketStatus SendBytes(std::span<const char>) override { return SocketStatus::Done; }
  void Close() override {}
};

enum class Sender {
  Remote,         // the case's two lines, in turn, through the remote command parser
  DialogRecords,  // the engine's, input processing's and PSK/QAM's records as read, as unchanged dialogs apply them
  RefusedRecord,  // the engine's record with an invalid repeat type and another repeat number
};

struct SentSettingCase {
  const char* name;
  Sender sender;
  std::array<const char*, 2> lines;
  // Every setting is refused (by the receiver's or the engine's check).
  bool refused;
};

class SettingsDuringARun : public ::testing::TestWithParam<SentSettingCase> {
 protected:
  SettingsDuringARun() {
    rig_.recordingDataManager.SetFile(kRunFileSamples, 1.0e6);
    settings_ = CWKroEngineSettings::RecallDefaults();
    settings_.repeatValid = settings_.fileValid = true;
    settings_.repeatType = REPEAT_TYPE_CONTINUOUS;
    settings_.repeatNumber = 3;
    settings_.segmentDurationSec = settings_.segmentIntervalSec = 1.0;
    settings_.useFileStartTime = settings_.useFileStopTime = false;
    rig_.engine->SetParam(kEngineSettings, settings_);
    CJSampleRateMgrSettings processing;
    processing.decimationOn = true;
    processing.decimationRate = 4;
    rig_.engine->SetParam(kEngineInputProc, processing);
    CJPSKRcvrMgrSettings psk = PSKTestReceiver();
    psk.symbolRateSps = kRunSymbolRateSps;
    rig_.engine->SetParam(kEnginePSK, psk);
    rig_.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_PSK});
  }

  // The case's setting number i; the refusals it met.
  int Send(const SentSettingCase& c, CWKroTCPParser& parser, int i) {
    switch (c.sender) {
      case Sender::Remote:
        parser.HandleMessage(std::string(c.lines[static_cast<std::size_t>(i % 2)]) + "\r\n", channel_);
        return 0;
      case Sender::DialogRecords:
        rig_.engine->SetParam(kEngineSettings, rig_.engine->GetParam(kEngineSettings));
        rig_.engine->SetParam(kEngineInputProc, rig_.engine->GetParam(kEngineInputProc));
        rig_.engine->SetParam(kEnginePSK, rig_.engine->GetParam(kEnginePSK));
        return 0;
      case Sender::RefusedRecord: {
        CWKroEngineSettings refused = settings_;
        refused.repeatType = 99;
        refused.repeatNumber = settings_.repeatNumber + 1 + i;
        try {
          rig_.engine->SetParam(kEngineSettings, refused);
        } catch (const CJError& error) {
          return error.GetMessage() == kInvalidRepeatTypeMessage ? 1 : 0;
        }
        return 0;
      }
    }
    return 0;
  }

  EngineRig rig_{nullptr, nullptr, kRunKeptSamples};
  DiscardingChannel channel_;
  CWKroEngineSettings settings_;
};

}  // namespace

// A client sends one kind of setting as fast as it can while the measurement runs: the same value
// again, a refused value or another receiver's setting. None of them cuts a step: every block read is
// measured and published, and the run is never set up again.
TEST_P(SettingsDuringARun, CutsNoStepAndPublishesEveryBlock) {
  const SentSettingCase& c = GetParam();
  rig_.Start();
  // The start's set-up, and the one that takes the settings made before it, are behind the first read.
  ASSERT_TRUE(rig_.log.WaitFor("data", kRunBlockRead));
  const int setUps = rig_.observer.Entered(ENGINE_STATE_SETUP);
  std::atomic<bool> enough{false};
  int sent = 0;
  int refusals = 0;
  std::thread client([&] {
    CWKroTCPParser parser([this] { return RemoteLinks{rig_.engine.get(), &rig_.recordingDataManager, nullptr}; });
    for (; sent < kMostSettings && (sent < kLeastSettings || !enough); ++sent) refusals += Send(c, parser, sent);
  });
  const bool measured = rig_.observer.WaitForIterations(kIterationsUnderSettings);
  enough = true;
  client.join();
  // Stopped at the read that begins an iteration: every iteration before it was measured whole.
  rig_.recordingDataManager.HoldAt(kRunBlockRead);
  const bool held = rig_.recordingDataManager.WaitUntilHolding();
  rig_.engine->PutMessage(MSG_ENGINE_STOP);
  rig_.recordingDataManager.Release();
  ASSERT_TRUE(measured);
  ASSERT_TRUE(held);
  ASSERT_TRUE(rig_.WaitForIdle(1));
  std::vector<std::string> reportedOthers;
  bool refusalReported = false;
  while (const std::optional<CJError> error = PendingErrors().TakeNext()) {
    if (error->GetMessage().find(kInvalidSymbolRateSettingMessage) != std::string::npos) {
      refusalReported = true;
    } else {
      reportedOthers.push_back(error->GetMessage());
    }
  }
  EXPECT_TRUE(reportedOthers.empty()) << reportedOthers.front();
  EXPECT_TRUE(rig_.engine->Reports().empty());
  const int iterations = rig_.observer.Iterations();
  const auto data = rig_.log.LinesOf("data");
  EXPECT_EQ(std::count(data.begin(), data.end(), kRunBlockRead), iterations + 1) << sent << " settings";
  // Every iteration's results reach the results window, which takes them in its own time.
  const std::string resultsWindow = WindowName(WindowId::MeasuredResults);
  EXPECT_TRUE(rig_.log.WaitFor(resultsWindow, "set 31 record", static_cast<std::size_t>(iterations)));
  const auto results = rig_.log.LinesOf(resultsWindow);
  EXPECT_EQ(std::count(results.begin(), results.end(), "set 31 record"), iterations);
  EXPECT_EQ(rig_.observer.Entered(ENGINE_STATE_SETUP), setUps);
  if (c.sender == Sender::Remote) {
    EXPECT_EQ(refusalReported, c.refused);
  } else {
    EXPECT_EQ(refusals, c.refused ? sent : 0);
  }
  // What the run works with is as it was.
  const CWKroEngineSettings kept = rig_.engine->GetParam(kEngineSettings);
  EXPECT_EQ(kept.repeatType, settings_.repeatType);
  EXPECT_EQ(kept.repeatNumber, settings_.repeatNumber);
  EXPECT_EQ(rig_.engine->GetParam(kEnginePSK).symbolRateSps, kRunSymbolRateSps);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsDuringARun,
    ::testing::Values(
        SentSettingCase{"TheRepeatTypeAgain", Sender::Remote,
                    {"RCVR:PROC:REPEAT:TYPE CONTINUOUS", "RCVR:PROC:REPEAT:TYPE CONTINUOUS"}, false},
        SentSettingCase{"TheIQCorrectionAgain", Sender::Remote,
                    {"RCVR:PROC:PSKQAM:IQCORXN OFF", "RCVR:PROC:PSKQAM:IQCORXN OFF"}, false},
        SentSettingCase{"TheSymbolRateAgain", Sender::Remote,
                    {"RCVR:PROC:PSKQAM:SYMBOLRATE 25000.000", "RCVR:PROC:PSKQAM:SYMBOLRATE 25000.4"}, false},
        SentSettingCase{"ARefusedSymbolRate", Sender::Remote,
                    {"RCVR:PROC:PSKQAM:SYMBOLRATE 0", "RCVR:PROC:PSKQAM:SYMBOLRATE nan"}, true},
        SentSettingCase{"AnotherReceiversSymbolRate", Sender::Remote,
                    {"RCVR:PROC:DVB:SYMBOLRATE 1000000", "RCVR:PROC:DVB:SYMBOLRATE 2000000"}, false},
        SentSettingCase{"DialogsApplyingWhatTheyRead", Sender::DialogRecords, {}, false},
        SentSettingCase{"ARefusedRepeatType", Sender::RefusedRecord, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });
