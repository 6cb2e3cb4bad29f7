#include "instruments/CJInstrIIOXcvr.h"

#include "IIOStandInServer.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The board set-up of every family but the AD9361's, driven through acquisitions against the
// stand-in board: which attributes are written, in which order and with which values.

namespace {

using Board = std::vector<IIOStandInServer::Device>;
using Change = std::function<void(CJInstrIIOXcvrSettings&)>;
using Writes = std::vector<std::string>;

const char kStream[] = "stream image of the LTE10 profile";
const char kProfile[] = "{\"profile\": \"LTE10 15.36 Msps\"}";
const char kNoChange[] = "";

// "<device> <qualifier> <attribute> = <value>" for each of count numbered channels, each attribute in turn.
Writes Numbered(const std::string& device, const char* prefix, const char* suffix, int count,
                const std::vector<std::pair<const char*, const char*>>& attrs) {
  Writes writes;
  for (int n = 0; n < count; ++n) {
    for (const auto& [attr, value] : attrs) {
      writes.push_back(device + " OUTPUT " + prefix + std::to_string(n) + suffix + " " + attr + " = " + value);
    }
  }
  return writes;
}

Writes Concat(std::initializer_list<Writes> parts) {
  Writes all;
  for (const Writes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class StatusRecordingXcvr : public CJInstrIIOXcvr {
 public:
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// One board on the stand-in and a transceiver connected to it over LAN with both directions
// enabled: receiver and transmitter channel 1, 1000 samples, manual gain 10 dB, attenuation 5 dB,
// receiver at 2.4 GHz and transmitter at 2.45 GHz; the baseband folder holds the LTE10 stream and
// profile files of both ADRV9002 boards.
class BoardUnderTest {
 public:
  BoardUnderTest(Board board, int model, const Change& change = {})
      : server_(std::move(board), "Stand-in board") {
    for (const char* base : {"ADRV9002_LTE10_15p36Msps_LVDS_Indep", "BytePipe_LTE10_15p36Msps_RxA",
                             "BytePipe_LTE10_15p36Msps_RxB"}) {
      TempFolder::Write(folder_.Path() / (std::string(base) + ".stream"), kStream);
      TempFolder::Write(folder_.Path() / (std::string(base) + ".json"), kProfile);
    }
    xcvr.SetBasebandDir(folder_.Path().string());
    Request([&](CJInstrIIOXcvrSettings& s) {
      s.model.code = model;
      s.connection.type = CONNECT_IIO_LAN;
      s.connection.ipAddress = server_.Address();
      s.rcvr.channel = 1;
      s.rcvr.numSamples = 1000;
      s.rcvr.gaindB = 10;
      s.rcvr.centerFreqHz = 2.4e9;
      s.xmtr.channel = 1;
      s.xmtr.attenuationdB = 5;
      s.xmtr.centerFreqHz = 2.45e9;
      if (change) change(s);
    });
  }

  void Request(const Change& change) {
    CJInstrIIOXcvrSettings settings = xcvr.GetRequestedSettings();
    change(settings);
    settings.SetAllChanged(true);
    xcvr.SetSettings(settings);
  }
  std::unique_ptr<CJCArrayTD> Acquire() {
    auto block = std::make_unique<CJCArrayTD>();
    xcvr.GetRcvrData(block.get());
    return block;
  }
  [[nodiscard]] std::string FilePath(const std::string& name) const { return (folder_.Path() / name).string(); }

  IIOStandInServer& Server() { return server_; }
  StatusRecordingXcvr xcvr;

 private:
  IIOStandInServer server_;
  TempFolder folder_;
};

struct FirstSetUpCase {
  const char* what;
  int model;
  std::function<Board()> board;
  Change change;
  Writes writes;
  std::function<void(const CJInstrIIOXcvrSettings& requested)> check;
};

// The first set-up after connecting, both directions enabled, writes exactly these lists; the rate
// codes, channels and frequencies that the boards cannot take are replaced in the requested settings.
TEST(IIOBoardSetUp, FirstSetUpWritesEachFamilysListAndRepeatsNothing) {
  const std::string d0 = "iio:device0", d1 = "iio:device1", d2 = "iio:device2", d3 = "iio:device3";
  const auto adrv9002 = [&](const char* rx1, const char* rx2, const char* tx1, const char* tx2) {
    return Writes{d0 + " stream_config = " + kStream,
                  d0 + " profile_config = " + kProfile,
                  d0 + " INPUT voltage0 dynamic_adc_switch_en = 1",
                  d0 + " INPUT voltage0 hd_tracking_en = 1",
                  d0 + " INPUT voltage0 quadrature_fic_tracking_en = 1",
                  d0 + " INPUT voltage0 rfdc_tracking_en = 1",
                  d0 + " INPUT voltage0 digital_gain_control_mode = Gain_Correction_automatic_control",
                  d0 + " INPUT voltage0 gain_control_mode = spi",
                  d0 + " INPUT voltage0 hardwaregain = 10",
                  d0 + " OUTPUT altvoltage0 " + rx1 + " = 2400000000",
                  d0 + " OUTPUT altvoltage1 " + rx2 + " = 2400000000",
                  d0 + " OUTPUT voltage0 lo_leakage_tracking_en = 1",
                  d0 + " OUTPUT voltage0 quadrature_tracking_en = 1",
                  d0 + " OUTPUT voltage0 hardwaregain = -5.000000",
                  d0 + " OUTPUT altvoltage2 " + tx1 + " = 2450000000",
                  d0 + " OUTPUT altvoltage3 " + tx2 + " = 2450000000"};
  };
  const auto ad908x = [&](int tones, int channels, int rcvrChannel) {
    const std::string rx = d0 + " INPUT voltage" + std::to_string(rcvrChannel) + "_i ";
    return Concat({{d1 + " DEBUG pl_ddr_fifo_enable = 1"},
                   Numbered(d1, "altvoltage", "", tones, {{"frequency", "0"}, {"scale", "0"}}),
                   Numbered(d0, "voltage", "_i", channels,
                            {{"en", "0"}, {"main_nco_frequency", "0"}, {"channel_nco_gain_scale", "0.000000"}}),
                   {rx + "main_nco_frequency = 2400000000", rx + "channel_nco_frequency = 0",
                    d0 + " OUTPUT voltage1_i en = 1", d0 + " OUTPUT voltage1_i main_nco_frequency = 2450000000",
                    d0 + " OUTPUT voltage1_i channel_nco_frequency = 0",
                    d0 + " OUTPUT voltage1_i channel_nco_gain_scale = 0.500000"}});
  };
  const auto rateBecomes = [](int code) {
    return [code](const CJInstrIIOXcvrSettings& r) { EXPECT_EQ(r.rate.code, code); };
  };

  const FirstSetUpCase cases[] = {
      {"AD9371: rate code 5 becomes 100, 100 MHz becomes 300 MHz", INSTR_AD9371, MakeAD9371Board,
       [](auto& s) {
         s.rate.code = RATE_AD9361_12MSPS;
         s.rcvr.centerFreqHz = 100e6;
       },
       Concat({Numbered(d2, "altvoltage", "", 8, {{"scale", "0"}}),
               {d0 + " INPUT voltage0 gain_control_mode = manual", d0 + " INPUT voltage0 hardwaregain = 10",
                d0 + " OUTPUT altvoltage0 RX_LO_frequency = 300000000", d0 + " OUTPUT voltage0 hardwaregain = -5.000000",
                d0 + " OUTPUT altvoltage1 TX_LO_frequency = 2450000000"}}),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_AD9371_BOOT);
         EXPECT_EQ(r.rcvr.centerFreqHz, 300e6);
       }},
      {"ADRV9009: one local oscillator, tuned once to the receiver's centre", INSTR_ADRV9009, MakeADRV9009Board,
       [](auto& s) { s.rate.code = RATE_AD9361_12MSPS; },
       Concat({Numbered(d2, "altvoltage", "", 8, {{"scale", "0"}}),
               {d0 + " INPUT voltage0 gain_control_mode = manual", d0 + " INPUT voltage0 hardwaregain = 10",
                d0 + " OUTPUT altvoltage0 frequency = 2400000000", d0 + " OUTPUT voltage0 hardwaregain = -5.000000"}}),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_ADRV9009_ZCU102_BOOT);
         EXPECT_EQ(r.xmtr.centerFreqHz, 2.4e9);
       }},
      {"ADRV9002", INSTR_ADRV9002, [] { return MakeADRV9002Board(false); },
       [](auto& s) { s.rate.code = RATE_ADRV9002_LTE10; },
       adrv9002("frequency", "frequency", "frequency", "frequency"), rateBecomes(RATE_ADRV9002_LTE10)},
      {"BytePipe on port 2", INSTR_BYTEPIPE_X9002, [] { return MakeADRV9002Board(true); },
       [](auto& s) {
         s.rate.code = RATE_ADRV9002_LTE10;
         s.rcvr.port = 2;
       },
       adrv9002("RX1_LO_frequency", "RX2_LO_frequency", "TX1_LO_frequency", "TX2_LO_frequency"),
       rateBecomes(RATE_ADRV9002_LTE10)},
      {"AD9081: receiver channel 7 becomes 3", INSTR_AD9081, MakeAD908xBoard,
       [](auto& s) {
         s.rate.code = RATE_AD9361_12MSPS;
         s.rcvr.channel = 7;
       },
       ad908x(16, 4, 3),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_AD9081_250MSPS);
         EXPECT_EQ(r.rcvr.channel, 3);
       }},
      {"AD9082: rate code 403 becomes 401", INSTR_AD9082, MakeAD908xBoard, [](auto& s) { s.rate.code = RATE_AD9081_ACE; },
       ad908x(8, 2, 1), rateBecomes(RATE_AD9082_1P5GSPS)},
      {"FMC-DAQ2 writes nothing", INSTR_FMC_DAQ2, MakeFMCDAQ2Board,
       [](auto& s) { s.rate.code = RATE_FMCDAQ2_500MSPS; }, {},
       [](const auto& r) { EXPECT_EQ(r.xmtr.attenuationdB, 0); }},
      {"AD9467 writes nothing", INSTR_AD9467, MakeAD9467Board, [](auto& s) { s.rate.code = RATE_AD9467_250MSPS; }, {},
       [](const auto& r) { EXPECT_EQ(r.rcvr.centerFreqHz, 0.0); }},
      {"FMCOMMS11: a transmitter centre of 0 sets the NCO to 1 Hz", INSTR_FMCOMMS11, MakeFMCOMMS11Board,
       [](auto& s) { s.xmtr.centerFreqHz = 0.0; },
       {d2 + " OUTPUT voltage0 hardwaregain = 0", d3 + " OUTPUT voltage0 hardwaregain = 5",
        d1 + " OUTPUT altvoltage4 frequency_nco = 1"},
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_FMCOMMS11_1P96608GSPS);
         EXPECT_EQ(r.rcvr.gaindB, 0);
       }},
      {"AD9172", INSTR_AD9172, MakeAD9172Board, [](auto& s) { s.rate.code = RATE_AD9361_12MSPS; },
       Concat({Numbered(d0, "altvoltage", "", 8, {{"frequency", "1"}, {"scale", "0"}}),
               {d0 + " OUTPUT voltage0 enable = 0", d0 + " OUTPUT voltage1 enable = 0",
                d0 + " OUTPUT voltage6 enable = 1", d0 + " OUTPUT voltage6 frequency = 2450000000"}}),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_AD9172_368P64MSPS);
         EXPECT_EQ(r.xmtr.channel, 0);
       }},
  };
  for (const FirstSetUpCase& c : cases) {
    BoardUnderTest board(c.board(), c.model, c.change);
    board.xcvr.Receive();
    EXPECT_EQ(board.Server().Writes(), c.writes) << c.what;
    c.check(board.xcvr.GetRequestedSettings());

    board.Server().ClearCommands();
    board.xcvr.Receive();
    EXPECT_EQ(board.Server().Writes(), Writes{}) << c.what;
    EXPECT_EQ(board.Server().Lines("OPEN "), Writes{}) << c.what;
  }
}

}  // namespace
