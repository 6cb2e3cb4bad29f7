/*
 * Checks an IIO transceiver driver end to end against a scripted server that plays the board on
 * the local machine. The fixture starts the server, writes a filter file to a temporary folder and
 * puts a complete first request into the transceiver. A test then changes a few settings, acquires
 * a block and compares the samples, the error texts or the commands the server logged. Applied
 * settings persist between acquisitions, so what a later one writes depends on those before it.
 * Derived fixtures pass in altered boards to reach error paths, and the last test examines the
 * settings record without a server.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "IIOStandInServer.h"
#include "IIOXcvrTestSupport.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 5 Msps AD9361 filter file of the tests; its rate lines name 5 MHz both ways.
const char kFilterFile[] =
    "TX 3 GAIN -6 INT 2\n"
    "RX 3 GAIN -6 DEC 2\n"
    "RTX 640000000 160000000 80000000 40000000 20000000 5000000\n"
    "RRX 640000000 160000000 80000000 40000000 20000000 5000000\n"
    "BWTX 4000000\n"
    "BWRX 4000000\n"
    "-15,-15\n"
    "26,26\n";

// The command log names devices by these ids, while GetAttr and SetAttr on the server take the
// device name, such as "ad9361-phy". Attribute writes go to this device; buffers are opened and
// read on the next one.
const std::string kPhy = "iio:device0";
const std::string kAdc = "iio:device1";

// Expected call stacks, innermost method first and a newline after each name. They are compared as
// whole strings, so a method added to or renamed in the call chain changes them. The three trails
// tell at which stage an acquisition stopped: reading samples, setting up the board, or
// connecting.
const std::string kTrailSnapshot =
    "CJInstrIIOXcvr::IIOReceiveSnapshot\nCJInstrIIOXcvr::Receive\nCJInstrIIOXcvr::GetRcvrData\n";
const std::string kTrailSetUp = "CJInstrIIOXcvr::IIOSetParams\nCJInstrIIOXcvr::Receive\nCJInstrIIOXcvr::GetRcvrData\n";
const std::string kTrailConnect =
    "CJInstrIIOXcvr::IIOConnect\nCJInstrIIOXcvr::Connect\nCJInstrIIOXcvr::Receive\nCJInstrIIOXcvr::GetRcvrData\n";

// I and Q codes of the ramp the stand-in board delivers: I rises from -500, Q falls from +499.
std::int16_t Ramp(int sample, int scanIndex) {
  // Parity picks the part, so scan indexes 2 and 3 of the second channel pair give the same ramp
  // as 0 and 1. Sample 0 gives I = -500 and Q = 499, sample 999 gives I = 499 and Q = -500, so
  // swapped parts or a shifted block would show.
  return static_cast<std::int16_t>(scanIndex % 2 == 0 ? sample - 500 : 499 - sample);
}

// An AD9361 board whose receive device misses something or stores its codes differently.
using Board = std::vector<IIOStandInServer::Device>;
// Starts from a newly made full board on each call, so a change made for one fixture cannot reach
// another.
Board BoardWith(const std::function<void(Board&)>& change) {
  Board board = MakeAD9361Board();
  change(board);
  return board;
}

// An FMCOMMS3 connected over LAN to the stand-in: receiver channel 1, 1000 samples, manual gain 0 dB,
// 2.4 GHz, rate code 2 (5 Msps); the transmitter is off, as the engine switches it off before a run.
class IIOXcvrTest : public ::testing::Test {
 protected:
  // The default argument makes the fixture default constructible, which TEST_F needs, while
  // derived fixtures can still pass their own board.
  explicit IIOXcvrTest(std::vector<IIOStandInServer::Device> board = MakeAD9361Board())
      : server_(std::move(board), "Stand-in FMCOMMS3") {
    // The ignored first argument is the refill number, so repeated acquisitions deliver the same
    // ramp until a test sets another pattern.
    server_.SetPattern([](int, int sample, int scanIndex) { return Ramp(sample, scanIndex); });
    // The name must match the one the driver builds from the rate code requested below; with
    // another name the set-up would stop at opening the file.
    TempFolder::Write(folder_.Path() / "AD9361_5Msps.ftr", kFilterFile);
    xcvr_.SetBasebandDir(folder_.Path().string());
    xcvr_.SetXmtrEnabled(false);
    Request([&](CJInstrIIOXcvrSettings& s) {
      s.model.code = INSTR_FMCOMMS3;
      s.connection.type = CONNECT_IIO_LAN;
      s.connection.ipAddress = server_.Address();
      s.rate.code = RATE_AD9361_5MSPS;
      s.rcvr.channel = 1;
      s.rcvr.numSamples = 1000;
      s.rcvr.centerFreqHz = 2.4e9;
      s.xmtr.channel = 1;
    });
  }

  // Changes add up during a test: a setting requested once stays requested until a later call
  // replaces it.
  void Request(const std::function<void(CJInstrIIOXcvrSettings&)>& change) { RequestSettings(xcvr_, change); }
  std::unique_ptr<CJCArrayTD> Acquire() { return AcquireBlock(xcvr_); }

  std::vector<std::string> Writes() const { return server_.Writes(); }

  // The order of the members matters. The transceiver is declared last and so destroyed first,
  // while the server it may still be connected to and the folder it reads from exist.
  IIOStandInServer server_;
  TempFolder folder_;
  StatusRecordingXcvr xcvr_;
};

TEST_F(IIOXcvrTest, FirstAcquisitionSetsUpTheBoardAndReturnsTheScaledRamp) {
  const auto block = Acquire();

  // Stops the test before the loop could index past a shorter block. The exact float comparisons
  // below work because a 12-bit code divided by 2048, a power of two, has no rounding error.
  ASSERT_EQ(block->GetNumPoints(), 1000);
  for (int s = 0; s < 1000; ++s) {
    // AD9361 codes are 12-bit: 2048 codes stand for the FMCOMMS3's full scale of 1 V.
    ASSERT_EQ(block->GetData()[s].re, static_cast<float>(Ramp(s, 0)) / 2048.0f) << s;
    ASSERT_EQ(block->GetData()[s].im, static_cast<float>(Ramp(s, 1)) / 2048.0f) << s;
  }
  EXPECT_EQ(block->GetSampleRate(), 5e6);
  EXPECT_EQ(block->GetBandwidth(), 4e6);
  EXPECT_EQ(block->GetCenterFreq(), 2.4e9);
  EXPECT_TRUE(block->IsComplex());

  // The filters of the channels last set up (none yet: channel 0 stands for the second pair) go off,
  // the filter file is loaded at 30.72 MHz, then gain and local oscillator follow.
  const std::vector<std::string> expected = {
      kPhy + " OUTPUT voltage1 filter_fir_en = 0",
      kPhy + " INPUT voltage1 filter_fir_en = 0",
      kPhy + " OUTPUT voltage0 filter_fir_en = 0",
      kPhy + " INPUT voltage0 filter_fir_en = 0",
      kPhy + " OUTPUT voltage0 sampling_frequency = 30720000",
      kPhy + " INPUT voltage0 sampling_frequency = 30720000",
      kPhy + " filter_fir_config = " + kFilterFile,
      kPhy + " OUTPUT voltage0 filter_fir_en = 1",
      kPhy + " INPUT voltage0 filter_fir_en = 1",
      kPhy + " INPUT voltage0 rf_port_select = A_BALANCED",
      kPhy + " INPUT voltage0 gain_control_mode = manual",
      kPhy + " INPUT voltage0 hardwaregain = 0",
      kPhy + " OUTPUT altvoltage0 frequency = 2400000000",
  };
  // The whole log is compared, so an extra, missing or reordered write fails too. The transmit
  // side takes part in the filter steps although the transmitter is off; what is absent are its
  // port, attenuation and oscillator writes.
  EXPECT_EQ(Writes(), expected);
  EXPECT_EQ(server_.Lines("OPEN "), std::vector<std::string>{"OPEN " + kAdc + " 1000 00000003"});
  // The read length is in bytes: 1000 samples of two 16-bit codes make 1000 * 2 * 2 = 4000.
  EXPECT_EQ(server_.Lines("READBUF "), std::vector<std::string>{"READBUF " + kAdc + " 4000"});
  // libiio asks the board for half of its own time-out: 5 s while connecting, then the 1 s set here.
  EXPECT_EQ(server_.Lines("TIMEOUT "), (std::vector<std::string>{"TIMEOUT 2500", "TIMEOUT 500"}));
  // Reads the value back from the server's attribute store, which shows that the write took effect
  // and was not just logged.
  EXPECT_EQ(server_.GetAttr("ad9361-phy", "altvoltage0", true, "frequency"), "2400000000");

  const CJInstrIIOXcvrSettings& applied = xcvr_.GetAppliedSettings();
  EXPECT_EQ(applied.model.code, INSTR_FMCOMMS3);
  EXPECT_EQ(applied.rate.code, RATE_AD9361_5MSPS);
  EXPECT_TRUE(applied.IsRcvrEqual(xcvr_.GetRequestedSettings()));
  EXPECT_EQ(xcvr_.GetContextDescription(), "127.0.0.1 Stand-in FMCOMMS3");
}

TEST_F(IIOXcvrTest, StatusTextsFollowConnectionAndFilterLoad) {
  Acquire();
  xcvr_.Connect();  // unchanged connection: nothing to show
  xcvr_.Disconnect();
  // A single space follows each finished step and blanks the status text. The second Connect adds
  // no pair of its own, because the connection settings had not changed.
  const std::vector<std::string> expected = {"Connecting", " ", "Setting baseband configuration", " ",
                                             "Disconnecting", " "};
  EXPECT_EQ(xcvr_.texts, expected);

  // A failed connection leaves "Connecting" standing.
  xcvr_.texts.clear();
  Request([](auto& s) { s.connection.ipAddress = ""; });
  EXPECT_EQ(CatchCJError([&] { xcvr_.Connect(); }).GetCallStack(),
            "CJInstrIIOXcvr::IIOConnect\nCJInstrIIOXcvr::Connect\n");
  EXPECT_EQ(xcvr_.texts, std::vector<std::string>{"Connecting"});
}

TEST_F(IIOXcvrTest, EnabledTransmitterGetsAttenuationAndLocalOscillator) {
  xcvr_.SetXmtrEnabled(true);
  Request([](auto& s) {
    // Both values are chosen to need adjusting: 95 dB is limited to 70 and sent as a negative
    // gain, and the half hertz rounds up, so 2450000000.5 is written as 2450000001.
    s.xmtr.attenuationdB = 95;
    s.xmtr.centerFreqHz = 2.45e9 + 0.5;
  });

  Acquire();

  const std::vector<std::string> writes = Writes();
  // With the transmitter enabled its writes come after those of the receiver, so the last three
  // entries of the log are the transmit set-up.
  const std::vector<std::string> transmitWrites(writes.end() - 3, writes.end());
  const std::vector<std::string> expected = {kPhy + " OUTPUT voltage0 rf_port_select = A",
                                             kPhy + " OUTPUT voltage0 hardwaregain = -70.000000",
                                             kPhy + " OUTPUT altvoltage1 frequency = 2450000001"};
  EXPECT_EQ(transmitWrites, expected);
  EXPECT_EQ(xcvr_.GetAppliedSettings().xmtr.attenuationdB, 70);
  // Equality holds although 95 dB was asked for, so the limit of 70 dB does not make the
  // transmitter look changed at the next acquisition.
  EXPECT_TRUE(xcvr_.GetAppliedSettings().IsXmtrEqual(xcvr_.GetRequestedSettings()));
}

// A model without a board set-up connects, but no acquisition gets past the set-up.
TEST_F(IIOXcvrTest, GenericIIOConnectsButIsNotSetUp) {
  Request([](auto& s) { s.model.code = INSTR_GENERIC_IIO; });
  ExpectErrors(std::vector<ExpectedError>{
      {"generic", [&] { Acquire(); }, 0, "Invalid instrument model.", kTrailSetUp}});
  EXPECT_EQ(xcvr_.GetAppliedSettings().model.code, INSTR_GENERIC_IIO);
  // The 1 s time-out, which would be logged as 500, is not requested for this model; just the
  // connecting one is in use.
  EXPECT_TRUE(server_.Lines("TIMEOUT 500").empty());
}

TEST_F(IIOXcvrTest, UnchangedSettingsAcquireAgainWithoutWritingOrOpening) {
  Acquire();
  // Drops the log of the first set-up, so that the checks below see the second acquisition alone.
  server_.ClearCommands();
  // A different pattern proves that the second block comes from a new refill and not from samples
  // kept from the first.
  server_.SetPattern(
      [](int, int sample, int scanIndex) { return static_cast<std::int16_t>(scanIndex == 0 ? sample : 7); });

  const auto block = Acquire();

  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(server_.Lines("OPEN ").empty());
  EXPECT_EQ(server_.Lines("READBUF ").size(), 1U);
  ASSERT_EQ(block->GetNumPoints(), 1000);
  EXPECT_EQ(block->GetData()[999].re, 999.0f / 2048.0f);
  EXPECT_EQ(block->GetData()[999].im, 7.0f / 2048.0f);
}

TEST_F(IIOXcvrTest, OnlyTheChangedSettingsReachTheBoard) {
  Acquire();

  // For each step, writes lists the expected attribute writes in order, and opens the expected
  // buffer openings. An empty list demands that nothing of that kind happens.
  struct Case {
    const char* what;
    std::function<void(CJInstrIIOXcvrSettings&)> change;
    std::vector<std::string> writes;
    std::vector<std::string> opens;
  };
  // The steps build on each other and cannot be reordered. The near-equal centre is measured
  // against the 915 MHz of the step before, and the last step still carries the gain of 70 dB and
  // the 2000 samples requested earlier.
  const Case cases[] = {
      {"centre frequency", [](auto& s) { s.rcvr.centerFreqHz = 915e6; },
       {kPhy + " OUTPUT altvoltage0 frequency = 915000000"}, {}},
      {"a centre within 1 Hz is the same centre", [](auto& s) { s.rcvr.centerFreqHz = 915e6 + 0.6; }, {}, {}},
      {"gain, clamped to 70 dB", [](auto& s) { s.rcvr.gaindB = 85; },
       {kPhy + " INPUT voltage0 rf_port_select = A_BALANCED", kPhy + " INPUT voltage0 gain_control_mode = manual",
        kPhy + " INPUT voltage0 hardwaregain = 70"},
       {}},
      {"number of samples: a new buffer only", [](auto& s) { s.rcvr.numSamples = 2000; }, {},
       {"OPEN " + kAdc + " 2000 00000003"}},
      // The second channel pair: the filters of the channels last set up go off (the transmitter has
      // never been set up: its channel 0 stands for the second pair), the file is loaded again, and
      // the receive channels are the third and fourth ADC channels.
      {"receiver channel 2", [](auto& s) { s.rcvr.channel = 2; },
       {kPhy + " OUTPUT voltage1 filter_fir_en = 0", kPhy + " INPUT voltage0 filter_fir_en = 0",
        kPhy + " OUTPUT voltage0 filter_fir_en = 0", kPhy + " INPUT voltage1 filter_fir_en = 0",
        kPhy + " OUTPUT voltage0 sampling_frequency = 30720000", kPhy + " INPUT voltage1 sampling_frequency = 30720000",
        kPhy + " filter_fir_config = " + kFilterFile, kPhy + " OUTPUT voltage0 filter_fir_en = 1",
        kPhy + " INPUT voltage1 filter_fir_en = 1", kPhy + " INPUT voltage1 rf_port_select = A_BALANCED",
        kPhy + " INPUT voltage1 gain_control_mode = manual", kPhy + " INPUT voltage1 hardwaregain = 70"},
       {"OPEN " + kAdc + " 2000 0000000c"}},
  };
  for (const Case& c : cases) {
    // Cleared before each step, so its lists hold just what this change caused.
    server_.ClearCommands();
    Request(c.change);
    Acquire();
    EXPECT_EQ(Writes(), c.writes) << c.what;
    EXPECT_EQ(server_.Lines("OPEN "), c.opens) << c.what;
  }
  // The limited gain is also put back into the request: 85 became 70. That is why the sample count
  // step, which came next, wrote no gain again.
  EXPECT_EQ(xcvr_.GetRequestedSettings().rcvr.gaindB, 70);
}

TEST_F(IIOXcvrTest, AutomaticGainReadsTheBoardGainAndDividesItOut) {
  // The board reports its gain as text with a unit, and the driver has to read the number out of
  // it.
  server_.SetAttr("ad9361-phy", "voltage0", false, "hardwaregain", "12.600000 dB");
  Request([](auto& s) {
    s.rcvr.gainControlMode = GAIN_CONTROL_AUTOMATIC;
    s.rcvr.gainAdjdB = 3.0f;
  });

  const auto block = Acquire();

  const std::vector<std::string> writes = Writes();
  EXPECT_NE(std::find(writes.begin(), writes.end(), kPhy + " INPUT voltage0 gain_control_mode = slow_attack"),
            writes.end());
  // The settings hold whole decibels, so 12.6 is rounded to 13 in both records, while the scaling
  // below uses the unrounded 12.6.
  EXPECT_EQ(xcvr_.GetAppliedSettings().rcvr.gaindB, 13);
  EXPECT_EQ(xcvr_.GetRequestedSettings().rcvr.gaindB, 13);
  const double scale = std::pow(10.0, 3.0 / 20.0) / std::pow(10.0, 12.6 / 20.0) / 2048.0;
  ASSERT_EQ(block->GetNumPoints(), 1000);
  EXPECT_NEAR(block->GetData()[0].re, -500.0 * scale, 1e-6);
  EXPECT_NEAR(block->GetData()[0].im, 499.0 * scale, 1e-6);
}

TEST_F(IIOXcvrTest, RefillsAndSampleCounts) {
  // Refills count from 0 and each fills the block with one constant, 100, 200 and then 300, so the
  // value of a sample tells which refill it came from.
  server_.SetPattern([](int refill, int, int) { return static_cast<std::int16_t>(100 * (refill + 1)); });

  // Only the last of three refills is kept.
  xcvr_.SetRefillCount(3);
  xcvr_.SetRefillCount(0);  // ignored
  auto block = Acquire();
  EXPECT_EQ(xcvr_.GetRefillCount(), 3);
  EXPECT_EQ(server_.Lines("READBUF ").size(), 3U);
  ASSERT_EQ(block->GetNumPoints(), 1000);
  EXPECT_EQ(block->GetData()[0].re, 300.0f / 2048.0f);

  // Fewer than 32 samples are raised to 32, and the requested settings show it.
  xcvr_.SetRefillCount(1);
  Request([](auto& s) { s.rcvr.numSamples = 10; });
  block = Acquire();
  EXPECT_EQ(block->GetNumPoints(), 32);
  EXPECT_EQ(xcvr_.GetRequestedSettings().rcvr.numSamples, 32);
}

// The stream buffer is made once at its fixed size, and a block takes whatever one refill delivers
// (the stand-in sends 1500 samples), with no comparison against the requested number.
TEST_F(IIOXcvrTest, StreamModeRefillsOneLargeBufferOnce) {
  // The mode has to be set before the first acquisition here, because that one opens the buffer
  // whose size is checked below.
  xcvr_.SetRcvrMode(IIO_MODE_STREAM);
  Request([](auto& s) { s.rcvr.numSamples = 5000000; });
  // In the snapshot mode a refill shorter than the request is an error; here the same shortage
  // just gives a shorter block.
  server_.LimitRefills(1500);

  const auto block = Acquire();
  Acquire();

  EXPECT_EQ(server_.Lines("OPEN "), std::vector<std::string>{"OPEN " + kAdc + " 4194304 00000003"});
  // Two acquisitions make two reads on the one opened buffer, each asking for 4194304 * 4 =
  // 16777216 bytes.
  EXPECT_EQ(server_.Lines("READBUF "), std::vector<std::string>(2, "READBUF " + kAdc + " 16777216"));
  ASSERT_EQ(block->GetNumPoints(), 1500);
  EXPECT_EQ(block->GetData()[1499].re, static_cast<float>(Ramp(1499, 0)) / 2048.0f);
  EXPECT_EQ(block->GetSampleRate(), 5e6);
  // The request for 5000000 samples is replaced by the fixed buffer size, so callers can see what
  // was really used.
  EXPECT_EQ(xcvr_.GetRequestedSettings().rcvr.numSamples, 4194304);
}

TEST_F(IIOXcvrTest, DisconnectForgetsWhatTheBoardWasSetTo) {
  Acquire();
  xcvr_.Disconnect();
  // Applied settings equal to freshly constructed ones are what makes the next set-up treat the
  // whole request as new.
  EXPECT_EQ(xcvr_.GetAppliedSettings(), CJInstrIIOXcvrSettings());
  server_.ClearCommands();

  // Connects again by itself; no explicit Connect is needed after a disconnect.
  Acquire();

  // PRINT is how libiio fetches the description of the board, so one such command means one new
  // connection. The 13 writes are as many as in a first acquisition.
  EXPECT_EQ(server_.Lines("PRINT").size(), 1U);
  EXPECT_EQ(Writes().size(), 13U);
}

TEST_F(IIOXcvrTest, RefillFailuresAreReportedAndKeepTheBuffer) {
  Acquire();
  server_.FailRefills(-EIO);
  ExpectErrors(std::vector<ExpectedError>{
      {"refill refused", [&] { Acquire(); }, 0,
       "Error receiving samples from receiver.\nIIO message:\nInput/output error (5)", kTrailSnapshot}});

  // Refills succeed again but deliver 600 of the 1000 samples. No system error is involved, so the
  // message has no "IIO message" part.
  server_.FailRefills(0);
  server_.LimitRefills(600);
  ExpectErrors(std::vector<ExpectedError>{
      {"short refill", [&] { Acquire(); }, 0, "Error receiving samples from receiver.", kTrailSnapshot}});

  // A limit of -1 lifts the restriction. The full block that follows, without a new OPEN, shows
  // that neither failure closed the buffer.
  server_.LimitRefills(-1);
  server_.ClearCommands();
  EXPECT_EQ(Acquire()->GetNumPoints(), 1000);
  EXPECT_TRUE(server_.Lines("OPEN ").empty());
}

TEST_F(IIOXcvrTest, BadRequestsAndMissingFilesFailClearly) {
  const std::string filePath = folder_.Path().string() + "/AD9361_8Msps.ftr";
  const std::string userPath = folder_.Path().string() + "/AD9361_user.ftr";
  // The cases share one transceiver and rely on their order: the folder emptied in one is restored
  // in the next, and the user rate code chosen for the empty file stays in force for the file
  // cases after it.
  ExpectErrors(std::vector<ExpectedError>{
      {"no destination", [&] { xcvr_.GetRcvrData(nullptr); }, 0, "Null pointer to pointer to return data.",
       "CJInstrIIOXcvr::GetRcvrData\n"},
      {"missing filter file",
       [&] {
         Request([](auto& s) { s.rate.code = RATE_AD9361_8MSPS; });
         Acquire();
       },
       0, "Error opening baseband rate file \"" + filePath + "\".", "CJInstrIIOXcvr::ReadRateFile\n" + kTrailSetUp},
      {"no baseband folder",
       [&] {
         xcvr_.SetBasebandDir("");
         Acquire();
       },
       0, "Null pointer to baseband directory.", "CJInstrIIOXcvr::ReadRateFile\n" + kTrailSetUp},
      {"rate code of another family",
       [&] {
         xcvr_.SetBasebandDir(folder_.Path().string());
         Request([](auto& s) { s.rate.code = RATE_AD9371_BOOT; });
         Acquire();
       },
       0, "Unknown rate value.", "CJInstrADI::MakeRateFileName\nCJInstrIIOXcvr::ReadRateFile\n" + kTrailSetUp},
      {"empty user filter file",
       [&] {
         TempFolder::Write(folder_.Path() / "AD9361_user.ftr", "");
         Request([](auto& s) { s.rate.code = RATE_AD9361_USER; });
         Acquire();
       },
       0, "The baseband rate file \"" + userPath + "\" holds no rates.",
       "CJInstrIIOXcvr::ParseUserRateFile\n" + kTrailSetUp},
      {"user filter file with text but no rate lines",
       [&] {
         TempFolder::Write(folder_.Path() / "AD9361_user.ftr", "RX 3 GAIN 0 DEC 4\nBWRX 5000000\n-15,-15\n");
         Acquire();
       },
       0, "The baseband rate file \"" + userPath + "\" holds no rates.",
       "CJInstrIIOXcvr::ParseUserRateFile\n" + kTrailSetUp},
      {"user filter file whose receive rate is not a number",
       [&] {
         TempFolder::Write(folder_.Path() / "AD9361_user.ftr",
                           "RTX 983040000 245760000 122880000 61440000 30720000 7680000\n"
                           "RRX 983040000 245760000 122880000 61440000 30720000 nan\n");
         Acquire();
       },
       0, "The sample rate on line 2 (\"RRX\") of the baseband rate file \"" + userPath +
              "\" is not a finite number above 0 Hz.",
       "CJInstrIIOXcvr::ParseUserRateFile\n" + kTrailSetUp},
  });
  // Nothing was written before the file was there.
  EXPECT_TRUE(Writes().empty());
}

// A connection type that is not IIO acquires nothing.
TEST_F(IIOXcvrTest, NonIIOConnectionAcquiresNothing) {
  Request([](auto& s) { s.connection.type = CONNECT_ACE_LOCAL; });
  ExpectErrors(std::vector<ExpectedError>{
      {"ACE connection", [&] { Acquire(); }, 0, "No data was acquired.", "CJInstrIIOXcvr::GetRcvrData\n"}});
  EXPECT_TRUE(server_.Commands().empty());
}

TEST_F(IIOXcvrTest, ConnectionNamesSelectOnlyTheNetworkAndUSBBackends) {
  const std::string noContext =
      "Error creating IIO context.\nThis means that the IIO device couldn't be found.\nMake sure the instrument "
      "connection parameters are correct.\nIf no device is desired, make sure the buttons on the main tool bar are "
      "correct.";
  // The first three names are valid libiio URIs of other backends and are still refused. The
  // upper-case "IP:" shows that the prefix is compared with regard to case.
  for (const std::string uri : {"local:", "xml:/etc/hostname", "serial:/dev/ttyS0,115200", "", "IP:127.0.0.1"}) {
    Request([&](auto& s) {
      s.connection.type = CONNECT_IIO_USB_URI;
      s.connection.usbName = uri;
    });
    ExpectErrors(std::vector<ExpectedError>{{uri.c_str(), [&] { Acquire(); }, 0, noContext, kTrailConnect}});
  }
  // The same connection type accepts the server's own URI, so the refusals above were due to the
  // names and not to the type.
  Request([&](auto& s) { s.connection.usbName = server_.Uri(); });
  EXPECT_EQ(Acquire()->GetNumPoints(), 1000);
  EXPECT_EQ(xcvr_.GetConnectionDescription(), server_.Uri());
}

// With nothing listening on the port the connection fails at once with the context error.
TEST_F(IIOXcvrTest, RefusedPortGivesTheContextError) {
  // Bound but never put into listening state, so the system refuses connections to the port. The
  // socket stays open until Connect has returned, which keeps another process from taking the port
  // meanwhile.
  const int reserved = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(reserved, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The bind above asked for port 0, which lets the system choose a free one; this reads back the
  // choice.
  ASSERT_EQ(::getsockname(reserved, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Request([&](auto& s) { s.connection.ipAddress = "127.0.0.1:" + std::to_string(ntohs(address.sin_port)); });

  const CJError e = CatchCJError([&] { xcvr_.Connect(); });
  ::close(reserved);

  // Compares just the first line, 27 characters and the newline, because the text after it is not
  // fixed here.
  EXPECT_EQ(e.GetMessage().substr(0, 28), "Error creating IIO context.\n");
  EXPECT_EQ(e.GetCallStack(), "CJInstrIIOXcvr::IIOConnect\nCJInstrIIOXcvr::Connect\n");
  // A failed connection is not recorded as applied, so a later attempt with the same settings is
  // not mistaken for an unchanged one.
  EXPECT_EQ(xcvr_.GetAppliedSettings().connection.type, 0);
}

// In CI there is no USB board: the scan reports it, and whatever the scan obtained is released.
TEST_F(IIOXcvrTest, USBScanWithoutBoardReportsNoDevices) {
  Request([](auto& s) { s.connection.type = CONNECT_IIO_USB_SCAN; });
  ExpectErrors(std::vector<ExpectedError>{
      {"USB scan", [&] { xcvr_.Connect(); }, 0, "No IIO devices found on USB.\nIs your device connected?",
       "CJInstrIIOXcvr::IIOFindUSBDescriptor\nCJInstrIIOXcvr::IIOConnect\nCJInstrIIOXcvr::Connect\n"}});
}

class IIOXcvrBoardTest : public IIOXcvrTest {
 protected:
  // Hands an altered board to the common fixture, so the derived ones inherit the complete first
  // request and differ in the board alone.
  explicit IIOXcvrBoardTest(std::vector<IIOStandInServer::Device> board) : IIOXcvrTest(std::move(board)) {}
};

class IIOXcvrWithoutDacTest : public IIOXcvrBoardTest {
 protected:
  // The transmit device is the last entry of the full board, as the error text expected below
  // confirms.
  IIOXcvrWithoutDacTest() : IIOXcvrBoardTest(BoardWith([](auto& board) { board.pop_back(); })) {}
};

// A missing device keeps the connection but not the model: set-up fails until a disconnect.
TEST_F(IIOXcvrWithoutDacTest, MissingDeviceIsNamedAndBlocksTheSetUp) {
  ExpectErrors(std::vector<ExpectedError>{
      {"first", [&] { Acquire(); }, 0, "Error finding IIO device ad9361-dds-core-lpc.", kTrailConnect},
      {"next", [&] { Acquire(); }, 0, "Invalid instrument model.", kTrailSetUp},
  });
}

class IIOXcvrWideSamplesTest : public IIOXcvrBoardTest {
 protected:
  IIOXcvrWideSamplesTest()
      : IIOXcvrBoardTest(BoardWith([](auto& board) {
          // Device 1 is the receive device. The format describes 12 significant bits stored in 32
          // instead of 16, a layout that shows up only when samples are read, hence the snapshot
          // trail in the test.
          for (auto& channel : board[1].channels) channel.format = "le:S12/32>>0";
        })) {}
};

TEST_F(IIOXcvrWideSamplesTest, UnexpectedSampleLayoutIsRefused) {
  ExpectErrors(std::vector<ExpectedError>{{"32-bit samples", [&] { Acquire(); }, 0,
                                           "The receive buffer does not hold the expected 16-bit samples.",
                                           kTrailSnapshot}});
}

class IIOXcvrFixedFilterTest : public IIOXcvrBoardTest {
 protected:
  // Clears the attributes of the transceiver device itself, among them filter_fir_config. Those of
  // its channels remain, so the steps before the filter load can still succeed.
  IIOXcvrFixedFilterTest() : IIOXcvrBoardTest(BoardWith([](auto& board) { board[0].attrs.clear(); })) {}
};

// A board that does not take the whole filter file fails the set-up.
TEST_F(IIOXcvrFixedFilterTest, RefusedFilterFileFailsTheSetUp) {
  ExpectErrors(std::vector<ExpectedError>{
      {"filter refused", [&] { Acquire(); }, 0, "Error setting baseband configuration.", kTrailSetUp}});
}

class IIOXcvrEmptyBoardTest : public IIOXcvrBoardTest {
 protected:
  IIOXcvrEmptyBoardTest() : IIOXcvrBoardTest({}) {}
};

TEST_F(IIOXcvrEmptyBoardTest, ContextWithoutDevicesIsRefused) {
  ExpectErrors(std::vector<ExpectedError>{
      {"no devices", [&] { Acquire(); }, 0,
       "No IIO devices found.\nMake sure that the instrument connection parameters are correct.", kTrailConnect}});
}

TEST_F(IIOXcvrTest, Pluto2R2TRefusesRatesAbove30p72Msps) {
  Request([](auto& s) {
    s.model.code = INSTR_PLUTO_2R2T;
    s.rate.code = RATE_AD9361_50MSPS;
  });
  // Both filter files exist, so the refusal below can only come from the rate limit and not from a
  // missing file.
  TempFolder::Write(folder_.Path() / "AD9361_50Msps.ftr", kFilterFile);
  TempFolder::Write(folder_.Path() / "AD9361_LTE20_30p72Msps.ftr", kFilterFile);

  ExpectErrors(std::vector<ExpectedError>{{"50 Msps", [&] { Acquire(); }, 0,
                                           "The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.", kTrailSetUp}});
  EXPECT_TRUE(Writes().empty());

  Request([](auto& s) { s.rate.code = RATE_AD9361_LTE20; });
  // 30.72 Msps itself is allowed. The file written for it names 5 MHz, so the reported rate
  // follows from the rate code and not from the file's rate lines.
  EXPECT_EQ(Acquire()->GetSampleRate(), 30.72e6);
}

TEST_F(IIOXcvrTest, UserFilterTakesItsRatesFromTheFile) {
  // The rate is the last number of the RTX and RRX lines, here 3 and 2.5 MHz; the numbers before
  // it do not enter the results. Different rates for the two directions reveal a mix-up.
  TempFolder::Write(folder_.Path() / "AD9361_user.ftr",
                    "RTX 1 2 3 4 5 3000000\nRRX 1 2 3 4 5 2500000\nBWRX 2000000\n");
  Request([](auto& s) { s.rate.code = RATE_AD9361_USER; });

  const auto block = Acquire();

  EXPECT_EQ(block->GetSampleRate(), 2.5e6);
  EXPECT_EQ(block->GetBandwidth(), 2.5e6);  // the receive span is the receive rate, not BWRX
  EXPECT_EQ(xcvr_.GetXmtrSampleRate(), 3e6);
  EXPECT_EQ(xcvr_.GetXmtrSpan(), 0.0);  // no "BWTX" line
}

TEST(IIOXcvrRecord, RequestedSettingsAndSimpleFields) {
  CJInstrIIOXcvr xcvr;
  EXPECT_EQ(xcvr.GetRequestedSettings().rcvr.numSamples, 15000);
  EXPECT_EQ(xcvr.GetBasebandDir(), " ");
  EXPECT_EQ(xcvr.GetInterfaceFileName(), "IIO Interface.txt");

  // The returned records carry change marks that say which parts SetSettings would take over: the
  // full record marks all five, the receiver and transmitter record marks those two.
  const CJInstrIIOXcvrSettings& all = xcvr.GetRequestedSettings();
  EXPECT_TRUE(all.model.changed && all.rate.changed && all.connection.changed && all.rcvr.changed && all.xmtr.changed);
  const CJInstrIIOXcvrSettings& rx = xcvr.GetRcvrXmtrSettings();
  EXPECT_TRUE(rx.rcvr.changed && rx.xmtr.changed);
  EXPECT_FALSE(rx.model.changed || rx.rate.changed || rx.connection.changed);

  // Only the marked parts are taken over.
  CJInstrIIOXcvrSettings change;
  // The model is set but deliberately not marked, so it must not arrive; its code stays at 0
  // below.
  change.model.code = INSTR_PLUTO;
  change.rate.code = RATE_AD9361_LTE10;
  change.rate.changed = true;
  xcvr.SetSettings(change);
  EXPECT_EQ(xcvr.GetRequestedSettings().rate.code, RATE_AD9361_LTE10);
  EXPECT_EQ(xcvr.GetRequestedSettings().model.code, 0);

  struct Case {
    int type;
    const char* ip;
    const char* usb;
    const char* expected;
  };
  // Address types show the IP address behind "LAN:" and ignore the USB name, USB types do the
  // opposite, and the local type shows neither. Most rows fill both fields to prove the choice.
  const Case cases[] = {{CONNECT_IIO_LAN, "192.168.2.1", "usb:1.2.5", "LAN:192.168.2.1"},
                        {CONNECT_ACE_IP, "10.0.0.7", "", "LAN:10.0.0.7"},
                        {CONNECT_IIO_USB_URI, "192.168.2.1", "usb:1.2.5", "usb:1.2.5"},
                        {CONNECT_IIO_USB_SCAN, "", "usb:3.4.5", "usb:3.4.5"},
                        {CONNECT_IIO_LOCAL, "192.168.2.1", "usb:1.2.5", ""}};
  for (const Case& c : cases) {
    CJInstrIIOXcvrSettings connection;
    // The leading true marks the connection part as changed; without it SetSettings would leave
    // the earlier connection in place.
    connection.connection = {true, false, c.type, c.ip, c.usb};
    xcvr.SetSettings(connection);
    EXPECT_EQ(xcvr.GetConnectionDescription(), c.expected) << c.type;
  }
  CJInstrIIOXcvrSettings longName;
  longName.connection = {true, false, CONNECT_IIO_USB_URI, "", "usb:" + std::string(200, '7')};
  xcvr.SetSettings(longName);
  // The description is cut to 127 characters: 4 for the prefix and 123 of the 200 digits.
  EXPECT_EQ(xcvr.GetConnectionDescription(), "usb:" + std::string(123, '7'));
}

}  // namespace
