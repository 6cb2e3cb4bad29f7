// The ACE transceiver against the simulator of ACE's remote-control service: parameter reads, captures,
// the waits for the capture files, the paths and the errors.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "instruments/ACEXcvrTestSupport.h"
#include "instruments/CJInstrADI.h"
#include "instruments/CWInstrACEXcvr.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

// A named namespace: the test files of a folder may be compiled as one unit.
namespace ace_xcvr_test {

using std::chrono::milliseconds;

constexpr char kAD9081[] = "\\System\\Subsystem_1\\AD9081-FMCA-EBZ\\AD9081";
constexpr char kAD9081Board[] = "\\System\\Subsystem_1\\AD9081-FMCA-EBZ";
constexpr char kAD9986Board[] = "\\System\\Subsystem_1\\AD9986-FMCB-EBZ";
constexpr char kADRV9040[] = "\\System\\Subsystem_1\\ADRV9040 Board\\ADRV9040";

// A transceiver that keeps the status texts it shows.
class StatusRecordingACEXcvr : public CWInstrACEXcvr {
 public:
  explicit StatusRecordingACEXcvr(CWPauseClock& clock)
      : CWInstrACEXcvr(clock, AceServiceSimulator::kPatientLinkTimeoutMs) {}
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class ACEXcvr : public ::testing::Test {
 protected:
  // Settings of the model with change applied, then a connect.
  void Use(int model, const std::function<void(CWInstrACEXcvrSettings&)>& change = {}) {
    CWInstrACEXcvrSettings s = SimulatorACESettings(model, ace, folder.Path());
    if (change) change(s);
    xcvr.SetSettings(s);
    xcvr.Connect();
  }
  std::unique_ptr<CJCArrayTD> Acquire() {
    auto block = std::make_unique<CJCArrayTD>();
    xcvr.GetRcvrData(block.get());
    return block;
  }
  std::string AcquireError() {
    return CatchCJError([this] { Acquire(); }).GetMessage();
  }
  [[nodiscard]] std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }
  // How far the transceiver's clock moved while action ran.
  milliseconds Waited(const std::function<void()>& action) {
    const milliseconds before = clock.Elapsed();
    action();
    return clock.Elapsed() - before;
  }

  // The transceiver waits with its production pauses on this clock, which ACE's writes follow.
  ScheduledClock clock;
  TempFolder folder;
  AceServiceSimulator ace{clock};
  StatusRecordingACEXcvr xcvr{clock};
};

// Every sample equals the tone's codes times scale, within 1e-6 of the tone's peak.
void ExpectTone(const CJCArrayTD& block, int tone, double scale) {
  ASSERT_GT(block.GetNumPoints(), 0);
  const double tolerance = 1e-6 * AceServiceSimulator::kToneAmplitude * 32767.0 * std::abs(scale);
  int wrong = 0;
  const auto points = block.GetSpan();
  for (int k = 0; k < block.GetNumPoints(); ++k) {
    const bool off = std::abs(points[k].re - ToneCodeI(tone, k) * scale) > tolerance ||
                     std::abs(points[k].im - ToneCodeQ(tone, k) * scale) > tolerance;
    if (off && wrong++ == 0) ADD_FAILURE() << "sample " << k << " is (" << points[k].re << ", " << points[k].im << ")";
  }
  EXPECT_EQ(wrong, 0);
}

double Factor(double dB) { return std::pow(10.0, dB / 20.0); }

TEST_F(ACEXcvr, AD9081GivesTheChosenChannelsToneWithItsDescription) {
  Use(INSTR_AD9081, [](CWInstrACEXcvrSettings& s) {
    s.rcvr.channel = 1;
    s.rcvr.gainAdjdB = 6.0f;
  });
  const auto block = Acquire();
  ExpectTone(*block, 1, 0.7071 / 32767.0 * Factor(6.0));
  EXPECT_EQ(block->GetNumPoints(), 16384);
  EXPECT_DOUBLE_EQ(block->GetSampleRate(), 245760000.0);
  EXPECT_DOUBLE_EQ(block->GetBandwidth(), 0.8 * 245760000.0);
  EXPECT_DOUBLE_EQ(block->GetCenterFreq(), 1100000000.0 + 2500000.0);
  EXPECT_EQ(xcvr.GetSettings().rate.code, RATE_AD9081_ACE);
  EXPECT_EQ(xcvr.texts, (std::vector<std::string>{"Connecting", " "}));
  EXPECT_EQ(ace.Lines("RAWCAPTURE"), std::vector<std::string>{"RAWCAPTURE " + PathOf("AD9081_peltadata")});
}

TEST_F(ACEXcvr, AD9081ChannelIsFoundByItsRankAmongTheEnabledChannels) {
  const bool enabled[] = {false, false, true, true};
  for (int c = 0; c < 4; ++c) {
    ace.SetParameter(kAD9081, "virtual-parameter-ch" + std::to_string(c) + "-isenabled", enabled[c] ? "True" : "False");
  }
  Use(INSTR_AD9081, [](CWInstrACEXcvrSettings& s) { s.rcvr.channel = 3; });
  ExpectTone(*Acquire(), 3, 0.7071 / 32767.0);
}

TEST_F(ACEXcvr, AD9986IsReadLikeTheAD9081) {
  Use(INSTR_AD9986, [](CWInstrACEXcvrSettings& s) { s.rcvr.channel = 1; });
  const auto block = Acquire();
  ExpectTone(*block, 1, 0.7071 / 32767.0);
  EXPECT_DOUBLE_EQ(block->GetSampleRate(), 491520000.0);
  EXPECT_EQ(xcvr.GetSettings().rate.code, RATE_AD9986_ACE);
}

// The AD9081 and AD9986 wait for a settled bin up to a limit of their own: the file delay of the
// settings (the ADRV9040's) does not cut it short, and a bin that settles in the pause that passes the
// limit is taken.
TEST_F(ACEXcvr, AD908xWaitsForASettledBinUpToItsOwnLimit) {
  const milliseconds pause = CWInstrACEXcvr::kCapturePause;
  const milliseconds poll = CWInstrACEXcvr::kPollInterval;
  const milliseconds limit = CWInstrACEXcvr::kAD908xCaptureLimit;
  for (const int model : {INSTR_AD9081, INSTR_AD9986}) {
    // A short delay left from the ADRV9040.
    Use(model, [](CWInstrACEXcvrSettings& s) { s.rcvr.fileDelaySec = 0.8f; });
    ace.SetCaptureDelay(milliseconds(0));
    // Written in the capture pause: settled at the second look.
    EXPECT_EQ(Waited([this] { Acquire(); }), pause + poll) << model;

    // Written just before the limit: first seen at the limit, settled at the look after the pause that
    // passes it.
    const milliseconds late = limit - poll / 2;
    ace.SetCaptureDelay(late);
    std::unique_ptr<CJCArrayTD> block;
    EXPECT_EQ(Waited([&] { block = Acquire(); }), limit + poll) << model;
    EXPECT_EQ(block->GetNumPoints(), 16384) << model;
  }
}

TEST_F(ACEXcvr, AD9081NeverTakesTheBinOfAnEarlierCapture) {
  Use(INSTR_AD9081);
  Acquire();
  ASSERT_TRUE(std::filesystem::exists(PathOf("AD9081_peltadata.bin")));
  ace.SetCaptureDelay(milliseconds(60000));
  // The last look after the pause that passes the limit finds nothing either.
  EXPECT_EQ(Waited([this] {
              EXPECT_EQ(AcquireError(),
                        "The bin file did not appear in the data exchange directory before the desired file delay.");
            }),
            CWInstrACEXcvr::kAD908xCaptureLimit + CWInstrACEXcvr::kPollInterval);
}

TEST_F(ACEXcvr, AdjustmentAndFileDelayAreKeptInBounds) {
  Use(INSTR_ADRV9040, [](CWInstrACEXcvrSettings& s) {
    s.rcvr.gainAdjdB = 150.0f;
    s.rcvr.fileDelaySec = std::nanf("");
  });
  // A delay that is not a number must not wait for ever: it counts as none, and one pause ends it.
  ace.SetCaptureDelay(milliseconds(60000));
  EXPECT_EQ(Waited([this] {
              EXPECT_EQ(AcquireError(),
                        "The xml file did not appear in the data exchange directory before the desired file delay.");
            }),
            CWInstrACEXcvr::kPollInterval);
  EXPECT_EQ(ace.Lines("DATACAPTURE"),
            std::vector<std::string>{"DATACAPTURE 24576 0 " + PathOf("ADRV9040_peltadata_") + " 1"});
  EXPECT_EQ(xcvr.GetSettings().rcvr.gainAdjdB, 100.0f);
}

TEST_F(ACEXcvr, ParameterReadsAndBoardStatesGiveTheirErrors) {
  const auto error = [this](int model, const std::function<void(CWInstrACEXcvrSettings&)>& change) {
    Use(model, change);
    return AcquireError();
  };
  const auto channel = [](int c) { return [c](CWInstrACEXcvrSettings& s) { s.rcvr.channel = c; }; };

  ace.SetParameter(kAD9081Board, "virtual-parameter-ez_use_case_ad9081", "15");
  EXPECT_EQ(error(INSTR_AD9081, channel(7)), "Unknown ACE use case for the AD9081.");
  EXPECT_EQ(xcvr.GetSettings().rate.code, RATE_AD9081_ACE);
  EXPECT_EQ(xcvr.GetSettings().rcvr.channel, 3);
  // The channel is clamped before anything is read from ACE.
  ace.SetParameterError(kAD9986Board, "virtual-parameter-ez_use_case_ad9986", "No board.");
  EXPECT_EQ(error(INSTR_AD9986, channel(-2)),
            "Error reading the ACE parameter \"virtual-parameter-ez_use_case_ad9986\".\nError = No board.");
  EXPECT_EQ(xcvr.GetSettings().rcvr.channel, 0);
  ace.SetParameter(kAD9986Board, "virtual-parameter-ez_use_case_ad9986", "11");
  EXPECT_EQ(error(INSTR_AD9986, channel(0)), "Unknown ACE use case for the AD9986.");

  ace.SetParameter(kAD9081Board, "virtual-parameter-ez_use_case_ad9081", "10");
  EXPECT_EQ(error(INSTR_AD9081, channel(2)), "The desired receiver channel is not enabled in ACE.");
  ace.SetParameter(kAD9081, "virtual-parameter-rx_coarse_ddc_1_en", "False");
  EXPECT_EQ(error(INSTR_AD9081, channel(1)), "The coarse DDC for the desired receiver channel is not enabled in ACE.");
  ace.SetParameterError(kAD9081, "virtual-parameter-samplefreq", "Busy.");
  EXPECT_EQ(error(INSTR_AD9081, channel(0)),
            "Error reading the ACE parameter \"virtual-parameter-samplefreq\".\nError = Busy.");

  EXPECT_EQ(error(INSTR_ADRV9040, channel(2)), "The desired receiver channel is not enabled in ACE.");
  EXPECT_EQ(error(INSTR_ADRV9040,
                  [](CWInstrACEXcvrSettings& s) {
                    s.rcvr.isObservation = true;
                    s.rcvr.channel = 1;
                  }),
            "The desired observation receiver channel is not enabled in ACE.");
  ace.SetCaptureError("Capture refused.");
  EXPECT_EQ(error(INSTR_ADRV9040, channel(0)), "An error occurred while capturing data using ACE.\nError = Capture refused.");
  EXPECT_EQ(error(4, channel(0)), "Invalid instrument model.");

  const CJError e = CatchCJError([this] { Acquire(); });
  EXPECT_EQ(e.GetCallStack(),
            "CWInstrACEXcvr::ACEGetParams\nCWInstrACEXcvr::Receive\nCWInstrACEXcvr::GetRcvrData\n");
}

TEST_F(ACEXcvr, AcquisitionsNeedASession) {
  // Connection type 0 (a new record) makes a bridge but no session.
  Use(INSTR_AD9081, [](CWInstrACEXcvrSettings& s) { s.connection.type = 0; });
  EXPECT_EQ(AcquireError(), "Not connected to ACE.");
  EXPECT_EQ(xcvr.GetConnectionDescription(), "");

  // A port where nothing listens.
  std::string refusedHost;
  {
    const AceServiceSimulator gone;
    refusedHost = gone.Host();
  }
  CWInstrACEXcvrSettings s = SimulatorACESettings(INSTR_AD9081, ace, folder.Path());
  s.connection.ipAddress = refusedHost;
  xcvr.SetSettings(s);
  EXPECT_EQ(CatchCJError([this] { xcvr.Connect(); }).GetMessage(), "Error connecting to ACE.");
  EXPECT_EQ(xcvr.texts.back(), "Connecting");
  EXPECT_EQ(AcquireError(), "Not connected to ACE.");

  // AD9081 and AD9986 have no files-only mode.
  Use(INSTR_AD9081, [](CWInstrACEXcvrSettings& s) { s.rcvr.onlyReadBin = true; });
  EXPECT_EQ(AcquireError(), "Not connected to ACE.");
  EXPECT_EQ(CatchCJError([this] { xcvr.GetRcvrData(nullptr); }).GetMessage(), "Null pointer to pointer to return data.");
}

TEST_F(ACEXcvr, ConnectionDescriptionFollowsTheConnectionType) {
  CWInstrACEXcvrSettings s = SimulatorACESettings(INSTR_AD9081, ace, folder.Path());
  s.connection.hostName = "ace-bench";
  const struct {
    int type;
    std::string description;
  } cases[] = {{CONNECT_ACE_LOCAL, "Local"}, {CONNECT_ACE_IP, "LAN:" + ace.Host()}, {CONNECT_ACE_HOST, "ace-bench"}};
  for (const auto& c : cases) {
    s.connection.type = c.type;
    xcvr.SetSettings(s);
    EXPECT_EQ(xcvr.GetConnectionDescription(), c.description);
  }
  s.connection.ipAddress = std::string(300, '1');
  s.connection.type = CONNECT_ACE_IP;
  xcvr.SetSettings(s);
  EXPECT_EQ(xcvr.GetConnectionDescription().size(), 127U);
}

TEST_F(ACEXcvr, DirectoriesAreTrimmedAndJoinedBySeparator) {
  Use(INSTR_AD9081, [this](CWInstrACEXcvrSettings& s) {
    s.directories.peltaDirectory = folder.Path().string() + "//";
    s.directories.aceDirectory = "C:\\x\\\\";
  });
  ace.SetCaptureError("No such folder.");
  static_cast<void>(AcquireError());
  EXPECT_EQ(xcvr.GetLocalBinPath(), PathOf("AD9081_peltadata.bin"));
  EXPECT_EQ(xcvr.GetACECapturePath(), "C:\\x\\AD9081_peltadata");
  EXPECT_EQ(xcvr.GetSettings().directories.peltaDirectory, folder.Path().string());
  EXPECT_EQ(xcvr.GetSettings().directories.aceDirectory, "C:\\x");

  const struct {
    std::string pelta;
    std::string ace;
    std::string message;
  } cases[] = {
      {"/\\//", "C:\\x", "The ACE remote directory is not valid."},
      {"", "C:\\x", "The Pelta directory is not valid."},
      {"/tmp", "", "The ACE directory is not valid."},
      {"/tmp", "\\\\", "The ACE remote directory is not valid."},
  };
  for (const auto& c : cases) {
    Use(INSTR_AD9081, [&c](CWInstrACEXcvrSettings& s) {
      s.directories.peltaDirectory = c.pelta;
      s.directories.aceDirectory = c.ace;
    });
    EXPECT_EQ(AcquireError(), c.message) << c.pelta << " " << c.ace;
  }
}

TEST_F(ACEXcvr, ADRV9040RescalesByItsGainAndTheAdjustment) {
  const struct {
    bool observation;
    bool rescale;
    int tone;
    double factor;
  } cases[] = {
      // Rx0 reports gain byte 255 (0 dB); ObsRx0 an attenuation of 6 dB.
      {false, true, 0, Factor(-26.0) * Factor(3.0)},
      {true, true, 8, Factor(-7.0) * Factor(6.0) * Factor(3.0)},
      {false, false, 0, Factor(3.0)},
  };
  for (const auto& c : cases) {
    Use(INSTR_ADRV9040, [&c](CWInstrACEXcvrSettings& s) {
      s.rcvr.isObservation = c.observation;
      s.rcvr.rescale = c.rescale;
      s.rcvr.gainAdjdB = 3.0f;
    });
    const auto block = Acquire();
    ExpectTone(*block, c.tone, c.factor);
    // 100 us at the channel's rate.
    EXPECT_EQ(block->GetNumPoints(), c.observation ? 49152 : 24576);
  }
  EXPECT_DOUBLE_EQ(Acquire()->GetCenterFreq(), 3500000000.0);
}

TEST_F(ACEXcvr, ADRV9040WaitsForCompleteFilesUpToTheDelay) {
  std::filesystem::create_directory(folder.Path() / "sub");
  TempFolder::Write(folder.Path() / "other.bin", "keep");
  TempFolder::Write(folder.Path() / "other_meta.xml", "keep");
  Use(INSTR_ADRV9040, [](CWInstrACEXcvrSettings& s) { s.rcvr.fileDelaySec = 3.0f; });

  // The description and the first of four pieces of samples at 600 ms, the others 500 ms apart: the
  // looks at 0 and 500 ms find nothing, the one at 1000 ms the description and a part of the samples,
  // the one at 2500 ms all of them.
  ace.SetCaptureDelay(milliseconds(600));
  ace.SetBinPieces(4, milliseconds(500));
  std::unique_ptr<CJCArrayTD> block;
  EXPECT_EQ(Waited([&] { block = Acquire(); }), milliseconds(2500));
  EXPECT_EQ(block->GetNumPoints(), 24576);
  ExpectTone(*block, 0, Factor(-26.0));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "other.bin"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "other_meta.xml"));
  EXPECT_EQ(ace.Lines("DATACAPTURE"),
            std::vector<std::string>{"DATACAPTURE 24576 3000 " + PathOf("ADRV9040_peltadata_") + " 1"});

  // The wait ends with the first pause that passes the delay, without a look after it: a description
  // written in that pause (at 1400 ms of 1200) is not taken.
  Use(INSTR_ADRV9040, [](CWInstrACEXcvrSettings& s) { s.rcvr.fileDelaySec = 1.2f; });
  ace.SetBinPieces(1, milliseconds(0));
  for (const milliseconds late : {milliseconds(1400), milliseconds(60000)}) {
    ace.SetCaptureDelay(late);
    EXPECT_EQ(Waited([this] {
                EXPECT_EQ(AcquireError(),
                          "The xml file did not appear in the data exchange directory before the desired file delay.");
              }),
              milliseconds(1500))
        << late.count();
  }
  // One written in an earlier pause is taken at the next look.
  ace.SetCaptureDelay(milliseconds(900));
  EXPECT_EQ(Waited([&] { block = Acquire(); }), milliseconds(1000));
  EXPECT_EQ(block->GetNumPoints(), 24576);
}

TEST_F(ACEXcvr, ADRV9040OnlyReadBinReadsTheFilesPresentWithoutACE) {
  Use(INSTR_ADRV9040);
  Acquire();
  ASSERT_TRUE(ace.WaitForCaptures(milliseconds(10000)));

  StatusRecordingACEXcvr reader{clock};
  CWInstrACEXcvrSettings s = SimulatorACESettings(INSTR_ADRV9040, ace, folder.Path());
  s.rcvr.onlyReadBin = true;
  reader.SetSettings(s);
  reader.Connect();
  ace.ClearLines();
  auto block = std::make_unique<CJCArrayTD>();
  reader.GetRcvrData(block.get());
  ExpectTone(*block, 0, Factor(-26.0));
  EXPECT_DOUBLE_EQ(block->GetSampleRate(), 245760000.0);
  EXPECT_DOUBLE_EQ(block->GetBandwidth(), 0.8 * 245760000.0);
  EXPECT_TRUE(ace.Lines().empty());
  EXPECT_TRUE(std::filesystem::exists(PathOf("ADRV9040_peltadata_Rx1_(Band_0).bin")));

  std::filesystem::remove(PathOf("ADRV9040_peltadata_Rx0_(Band_0)_meta.xml"));
  EXPECT_EQ(CatchCJError([&] { reader.GetRcvrData(block.get()); }).GetMessage(), "Error opening ACE xml file.");
}

}  // namespace ace_xcvr_test
