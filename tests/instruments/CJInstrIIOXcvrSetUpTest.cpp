#include "instruments/CJInstrIIOXcvr.h"

#include "IIOStandInServer.h"
#include "IIOXcvrTestSupport.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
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

// The wording is arbitrary: the text goes into the baseband files and must turn up unchanged as
// the value written to stream_config, which shows that the file's content reached the board. The
// profile text below works the same way for profile_config.
const char kStream[] = "stream image of the LTE10 profile";
const char kProfile[] = "{\"profile\": \"LTE10 15.36 Msps\"}";
const char kNoChange[] = "";

// "<device> <qualifier> <attribute> = <value>" for each of count numbered channels, each attribute in turn.
Writes Numbered(const std::string& device, const char* prefix, const char* suffix, int count,
                const std::vector<std::pair<const char*, const char*>>& attrs) {
  // The channel is the outer loop, so all attributes of one channel come before the next channel.
  // With prefix "altvoltage", an empty suffix, count 8 and the attributes frequency and scale, the
  // list has 16 lines: altvoltage0 frequency, altvoltage0 scale, altvoltage1 frequency and so on.
  // Swapping the loops would no longer match the order in the log.
  Writes writes;
  for (int n = 0; n < count; ++n) {
    for (const auto& [attr, value] : attrs) {
      writes.push_back(device + " OUTPUT " + prefix + std::to_string(n) + suffix + " " + attr + " = " + value);
    }
  }
  return writes;
}

// Joins the lists in the order given, so a case can put generated lines for numbered channels next
// to lines written out by hand.
Writes Concat(std::initializer_list<Writes> parts) {
  Writes all;
  for (const Writes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One board on the stand-in and a transceiver connected to it over LAN with both directions
// enabled: receiver and transmitter channel 1, 1000 samples, manual gain 10 dB, attenuation 5 dB,
// receiver at 2.4 GHz and transmitter at 2.45 GHz; the baseband folder holds the LTE10 stream and
// profile files of both ADRV9002 boards.
class BoardUnderTest {
 public:
  // The server is built in the initializer list, so its address is already known when the settings
  // are filled in below. The board is moved into the server, so each BoardUnderTest needs a device
  // list of its own.
  BoardUnderTest(Board board, int model, const Change& change = {})
      : server_(std::move(board), "Stand-in board") {
    // One base name serves the ADRV9002 board and two serve the ports of the BytePipe board. All
    // three pairs of files hold the same texts, so the write log shows that a stream and a profile
    // were loaded, not which port's files they came from.
    for (const char* base : {"ADRV9002_LTE10_15p36Msps_LVDS_Indep", "BytePipe_LTE10_15p36Msps_RxA",
                             "BytePipe_LTE10_15p36Msps_RxB"}) {
      TempFolder::Write(folder_.Path() / (std::string(base) + ".stream"), kStream);
      TempFolder::Write(folder_.Path() / (std::string(base) + ".json"), kProfile);
    }
    // Must be set before the first acquisition, because the set-up that runs then reads the stream
    // and profile files from this folder.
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
      // Runs last, so a case can override any of the values above. Cases without a change pass an
      // empty function, and calling that would throw std::bad_function_call, hence the test.
      if (change) change(s);
    });
  }

  void Request(const Change& change) { RequestSettings(xcvr, change); }
  std::unique_ptr<CJCArrayTD> Acquire() { return AcquireBlock(xcvr); }
  // Gives the full path as text, so a test can delete one of the baseband files and also quote its
  // path in the error it expects.
  [[nodiscard]] std::string FilePath(const std::string& name) const { return (folder_.Path() / name).string(); }

  IIOStandInServer& Server() { return server_; }
  // Public, so tests call the transceiver directly and read the status texts it recorded. As the
  // first member declared, it is built before the server and the folder and destroyed after them.
  StatusRecordingXcvr xcvr;

 private:
  IIOStandInServer server_;
  TempFolder folder_;
};

// One row of the first set-up table. The board is a factory, so the devices are made when the
// row's turn comes; writes is the complete log of the first Receive, and check looks at the
// requested settings after it, where values the board cannot take have been replaced.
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
  // The two ADRV9002 boards share this list and differ in the names of their four local oscillator
  // attributes. The stream goes before the profile, and both before any channel attribute. Channel
  // 1 is voltage0 here, both receive oscillators get the receiver's centre and both transmit
  // oscillators the transmitter's. An attenuation of 5 dB is written as a gain of -5.000000, while
  // the receive gain is the plain integer 10.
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
  // Everything is silenced first and the chosen channels are set up afterwards. With 16 tones and
  // 4 channels that makes 1 + 32 + 12 lines before the first receiver line. The transmit channel,
  // voltage1_i, is therefore disabled in the generated part and enabled again at the end, and the
  // reverse order would leave it off.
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
  // Builds a check for rows where the rate code is all there is to verify. The code is captured by
  // value because the returned function is called long after this one has returned.
  const auto rateBecomes = [](int code) {
    return [code](const CJInstrIIOXcvrSettings& r) { EXPECT_EQ(r.rate.code, code); };
  };

  // Expected values are literal text, so number formats count too: frequencies appear as whole
  // hertz without an exponent, attenuations and gain scales mostly with six decimals.
  const FirstSetUpCase cases[] = {
      {"AD9371: rate code 5 becomes 100, 100 MHz becomes 300 MHz", INSTR_AD9371, MakeAD9371Board,
       [](auto& s) {
         // A rate code of another family, which the set-up has to replace with one of the board's
         // own.
         s.rate.code = RATE_AD9361_12MSPS;
         s.rcvr.centerFreqHz = 100e6;
       },
       Concat({Numbered(d2, "altvoltage", "", 8, {{"scale", "0"}}),
               {d0 + " INPUT voltage0 gain_control_mode = manual", d0 + " INPUT voltage0 hardwaregain = 10",
                d0 + " OUTPUT altvoltage0 RX_LO_frequency = 300000000", d0 + " OUTPUT voltage0 hardwaregain = -5.000000",
                d0 + " OUTPUT altvoltage1 TX_LO_frequency = 2450000000"}}),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_AD9371_BOOT);
         // The corrected centre has to be stored in the request as well as written to the board:
         // 100 MHz was asked for, and both the RX_LO_frequency line and this value say 300 MHz.
         EXPECT_EQ(r.rcvr.centerFreqHz, 300e6);
       }},
      {"ADRV9009: one local oscillator, tuned once to the receiver's centre", INSTR_ADRV9009, MakeADRV9009Board,
       [](auto& s) { s.rate.code = RATE_AD9361_12MSPS; },
       Concat({Numbered(d2, "altvoltage", "", 8, {{"scale", "0"}}),
               {d0 + " INPUT voltage0 gain_control_mode = manual", d0 + " INPUT voltage0 hardwaregain = 10",
                d0 + " OUTPUT altvoltage0 frequency = 2400000000", d0 + " OUTPUT voltage0 hardwaregain = -5.000000"}}),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_ADRV9009_ZCU102_BOOT);
         // The request of 2.45 GHz for the transmitter gives way to the receiver's 2.4 GHz, which
         // is why the list above has a single frequency line.
         EXPECT_EQ(r.xmtr.centerFreqHz, 2.4e9);
       }},
      {"ADRV9002", INSTR_ADRV9002, [] { return MakeADRV9002Board(false); },
       [](auto& s) { s.rate.code = RATE_ADRV9002_LTE10; },
       adrv9002("frequency", "frequency", "frequency", "frequency"), rateBecomes(RATE_ADRV9002_LTE10)},
      {"BytePipe on port 2", INSTR_BYTEPIPE_X9002, [] { return MakeADRV9002Board(true); },
       [](auto& s) {
         s.rate.code = RATE_ADRV9002_LTE10;
         // Port 2 selects the RxB files. The channel stays 1, so the channel attributes are still
         // those of voltage0.
         s.rcvr.port = 2;
       },
       adrv9002("RX1_LO_frequency", "RX2_LO_frequency", "TX1_LO_frequency", "TX2_LO_frequency"),
       rateBecomes(RATE_ADRV9002_LTE10)},
      {"AD9081: receiver channel 7 becomes 3", INSTR_AD9081, MakeAD908xBoard,
       [](auto& s) {
         s.rate.code = RATE_AD9361_12MSPS;
         // The replaced channel also decides the target of the receiver lines: they must name
         // voltage3_i, not voltage7_i.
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
         // This row requests no rate, so the set-up supplies the board's own. The common gain of
         // 10 dB becomes 0, which is also what the line for the first hardwaregain shows, whereas
         // the attenuation of 5 dB is written with a positive sign.
         EXPECT_EQ(r.rate.code, RATE_FMCOMMS11_1P96608GSPS);
         EXPECT_EQ(r.rcvr.gaindB, 0);
       }},
      {"AD9172", INSTR_AD9172, MakeAD9172Board, [](auto& s) { s.rate.code = RATE_AD9361_12MSPS; },
       Concat({Numbered(d0, "altvoltage", "", 8, {{"frequency", "1"}, {"scale", "0"}}),
               {d0 + " OUTPUT voltage0 enable = 0", d0 + " OUTPUT voltage1 enable = 0",
                d0 + " OUTPUT voltage6 enable = 1", d0 + " OUTPUT voltage6 frequency = 2450000000"}}),
       [](const auto& r) {
         EXPECT_EQ(r.rate.code, RATE_AD9172_368P64MSPS);
         // Channel 1 of the common settings becomes 0, and the channel that is enabled and tuned
         // is voltage6. Both voltage0 and voltage1 are switched off before it.
         EXPECT_EQ(r.xmtr.channel, 0);
       }},
  };
  for (const FirstSetUpCase& c : cases) {
    BoardUnderTest board(c.board(), c.model, c.change);
    board.xcvr.Receive();
    EXPECT_EQ(board.Server().Writes(), c.writes) << c.what;
    c.check(board.xcvr.GetRequestedSettings());

    // Nothing is requested in between, so the second Receive must find requested and applied
    // settings in agreement, also where the first one replaced a value such as channel 7. Without
    // clearing the log, the lines of the first set-up would still be counted.
    board.Server().ClearCommands();
    board.xcvr.Receive();
    EXPECT_EQ(board.Server().Writes(), Writes{}) << c.what;
    EXPECT_EQ(board.Server().Lines("OPEN "), Writes{}) << c.what;
  }
}


// One row of the channel change table. The first change is part of the initial settings and is
// acquired once; writes and opens list what the second acquisition sends after the other change.
struct ChangeCase {
  const char* what;
  int model;
  std::function<Board()> board;
  Change first;
  Change change;
  Writes writes;
  Writes opens;
};

// A channel change repeats the rate section where the board needs it, and the receive or transmit
// channels are made anew.
TEST(IIOBoardSetUp, ChannelChangesRepeatWhatTheNewChannelNeeds) {
  const std::string d0 = "iio:device0";
  // Gain mode and gain belong to a channel, so they are written for voltage1 although their values
  // did not change. The local oscillator is shared by the channels and needs no new write.
  const auto mykonosGain = Writes{d0 + " INPUT voltage1 gain_control_mode = manual",
                                  d0 + " INPUT voltage1 hardwaregain = 10"};
  const auto lte10 = [](auto& s) { s.rate.code = RATE_ADRV9002_LTE10; };
  const auto rcvrChannel2 = [](auto& s) { s.rcvr.channel = 2; };

  const ChangeCase cases[] = {
      {"AD9371 receiver channel 2", INSTR_AD9371, MakeAD9371Board, {}, rcvrChannel2, mykonosGain,
       {"OPEN iio:device1 1000 0000000c"}},
      {"ADRV9009 receiver channel 2", INSTR_ADRV9009, MakeADRV9009Board, {}, rcvrChannel2, mykonosGain,
       {"OPEN iio:device1 1000 0000000c"}},
      // The profile is loaded again, and channel 2 is received through the second receive device.
      {"ADRV9002 receiver channel 2", INSTR_ADRV9002, [] { return MakeADRV9002Board(false); }, lte10, rcvrChannel2,
       {d0 + " stream_config = " + kStream, d0 + " profile_config = " + kProfile,
        d0 + " INPUT voltage1 dynamic_adc_switch_en = 1", d0 + " INPUT voltage1 hd_tracking_en = 1",
        d0 + " INPUT voltage1 quadrature_fic_tracking_en = 1", d0 + " INPUT voltage1 rfdc_tracking_en = 1",
        d0 + " INPUT voltage1 digital_gain_control_mode = Gain_Correction_automatic_control",
        d0 + " INPUT voltage1 gain_control_mode = spi", d0 + " INPUT voltage1 hardwaregain = 10"},
       {"OPEN iio:device2 1000 00000003"}},
      // The new NCO channel is tuned although the centre did not change; a new number of samples
      // makes the acquisition run the set-up.
      {"AD9081 transmitter channel 2", INSTR_AD9081, MakeAD908xBoard, {},
       [](auto& s) {
         s.xmtr.channel = 2;
         s.rcvr.numSamples = 2000;
       },
       {d0 + " OUTPUT voltage2_i en = 1", d0 + " OUTPUT voltage2_i main_nco_frequency = 2450000000",
        d0 + " OUTPUT voltage2_i channel_nco_frequency = 0", d0 + " OUTPUT voltage2_i channel_nco_gain_scale = 0.500000"},
       {"OPEN iio:device0 2000 0000000c"}},
  };
  for (const ChangeCase& c : cases) {
    BoardUnderTest board(c.board(), c.model, c.first);
    board.Acquire();
    // Drops the connection, the first set-up and the first buffer from the log, so the comparisons
    // below see the effect of the change alone.
    board.Server().ClearCommands();
    board.Request(c.change);
    board.Acquire();
    EXPECT_EQ(board.Server().Writes(), c.writes) << c.what;
    EXPECT_EQ(board.Server().Lines("OPEN "), c.opens) << c.what;
  }
}

// One row of the table for changes after both directions have run. The opens may be of receive or
// transmit buffers; CYCLIC marks the transmit ones. A row with no opens and no pushes says that
// the existing buffers were kept.
struct LaterChangeCase {
  const char* what;
  int model;
  std::function<Board()> board;
  Change first;
  Change change;
  bool transmit;  // the change reaches the board by a transmission, else by an acquisition
  int waveformRateCode;  // > 0: a new waveform at this code's transmit rate comes with the change
  Writes writes;
  Writes opens;
  std::size_t pushes;  // pushes of the transmission after the change
};

// After a first transmission and acquisition, a later change writes only what it changed, and makes
// the receive or transmit buffers anew only where it needs to; a transmitter made anew sends its
// waveform again.
TEST(IIOBoardSetUp, LaterChangesOfTheConverterBoardsRepeatOnlyWhatChanged) {
  const std::string d0 = "iio:device0", d1 = "iio:device1", d2 = "iio:device2", d3 = "iio:device3";
  // Makes a change that sets the rate code. Some rows use it for the initial settings and one for
  // the later change.
  const auto rate = [](int code) { return [code](CJInstrIIOXcvrSettings& s) { s.rate.code = code; }; };
  // Some values differ between request and write: an attenuation of 25 dB reaches the FMCOMMS11 as
  // 20, the end of its range. In the transmit openings, 64 is the length of the waveform, and the
  // mask tells the channel: channel 0 of the FMC-DAQ2 is bit 0, while the AD9172 opens two
  // elements, mask 00000003.
  const LaterChangeCase cases[] = {
      // The FMCOMMS11 writes its attenuator, amplifier and NCO together whenever one of them changes.
      {"FMCOMMS11 receive gain", INSTR_FMCOMMS11, MakeFMCOMMS11Board, {}, [](auto& s) { s.rcvr.gaindB = -5; }, false, 0,
       {d2 + " OUTPUT voltage0 hardwaregain = -5", d3 + " OUTPUT voltage0 hardwaregain = 5",
        d1 + " OUTPUT altvoltage4 frequency_nco = 2450000000"},
       {}, 0},
      {"FMCOMMS11 transmit attenuation above its range", INSTR_FMCOMMS11, MakeFMCOMMS11Board, {},
       [](auto& s) { s.xmtr.attenuationdB = 25; }, true, 0,
       {d2 + " OUTPUT voltage0 hardwaregain = 0", d3 + " OUTPUT voltage0 hardwaregain = 20",
        d1 + " OUTPUT altvoltage4 frequency_nco = 2450000000"},
       {}, 0},
      {"FMCOMMS11 number of samples", INSTR_FMCOMMS11, MakeFMCOMMS11Board, {},
       [](auto& s) { s.rcvr.numSamples = 2000; }, false, 0, {}, {"OPEN " + d0 + " 2000 00000001"}, 0},
      {"FMC-DAQ2 receiver channel", INSTR_FMC_DAQ2, MakeFMCDAQ2Board, rate(RATE_FMCDAQ2_500MSPS),
       [](auto& s) { s.rcvr.channel = 0; }, false, 0, {}, {"OPEN " + d0 + " 1000 00000001"}, 0},
      {"FMC-DAQ2 transmitter channel", INSTR_FMC_DAQ2, MakeFMCDAQ2Board, rate(RATE_FMCDAQ2_500MSPS),
       [](auto& s) { s.xmtr.channel = 0; }, true, 0, {}, {"OPEN " + d1 + " 64 00000001 CYCLIC"}, 1},
      {"AD9172 transmitter centre", INSTR_AD9172, MakeAD9172Board, {}, [](auto& s) { s.xmtr.centerFreqHz = 2.5e9; },
       true, 0, {d0 + " OUTPUT voltage6 enable = 1", d0 + " OUTPUT voltage6 frequency = 2500000000"}, {}, 0},
      // The tones and channels are silenced once per connection only.
      {"AD9172 second rate", INSTR_AD9172, MakeAD9172Board, {}, rate(RATE_AD9172_375MSPS), true, RATE_AD9172_375MSPS,
       {d0 + " OUTPUT voltage6 enable = 1"}, {"OPEN " + d0 + " 64 00000003 CYCLIC"}, 1},
  };
  for (const LaterChangeCase& c : cases) {
    BoardUnderTest board(c.board(), c.model, c.first);
    // The transceiver is handed a raw pointer, so the test keeps ownership and the waveform stays
    // alive through both transmissions.
    auto waveform = std::make_unique<CJCArrayTD>();
    const std::vector<CJComplex> points(64, CJComplex(0.5f, -0.5f));
    // Refills the same object and hands it over again. The rate is a parameter because a waveform
    // has to carry the transmit rate of the rate code in force.
    const auto setWaveform = [&](double rateHz) {
      waveform->Set(points.data(), 64, rateHz, 0.0);
      board.xcvr.SetXmtrData(waveform.get());
    };
    // Has to come before the waveform is made: the FMCOMMS11 rows and the first AD9172 settings
    // leave the choice of rate to the set-up, so the transmit rate is settled after this call.
    board.xcvr.Receive();
    setWaveform(board.xcvr.GetXmtrSampleRate());
    board.xcvr.Transmit();
    // The AD9172 rows are about transmission alone, so no samples are read from that board.
    if (c.model != INSTR_AD9172) board.Acquire();
    board.Server().ClearCommands();

    board.Request(c.change);
    // The new rate has been requested but has not reached the board yet, so the transmit rate is
    // looked up by its code instead of being asked of the transceiver.
    if (c.waveformRateCode > 0) setWaveform(CJInstrADI::GetXmtrSampleRate(c.waveformRateCode));
    if (c.transmit) {
      board.xcvr.Transmit();
    } else {
      board.Acquire();
    }
    EXPECT_EQ(board.Server().Writes(), c.writes) << c.what;
    EXPECT_EQ(board.Server().Lines("OPEN "), c.opens) << c.what;
    // A cyclic buffer is pushed once and then repeated by the device, so one push means the
    // waveform was sent again and none means the running buffer was left alone.
    EXPECT_EQ(board.Server().Pushes().size(), c.pushes) << c.what;
  }
}

class ADRV9002SetUp : public ::testing::Test {
 protected:
  // The functions an error passed through, innermost first and one per line. An error raised
  // deeper down, as in ReadJsonFile, puts its own line in front.
  static constexpr const char* kTrail = "CJInstrIIOXcvr::IIOSetParams\nCJInstrIIOXcvr::Receive\n";

  // Leaves profile_config as the sole entry of the first device's attribute list, so a write to
  // stream_config is refused by the board although the stream file itself can be read.
  static Board WithoutStreamConfig() {
    Board board = MakeADRV9002Board(false);
    board[0].attrs = {{"profile_config", ""}};
    return board;
  }
  static Change Rate(int code) {
    return [code](auto& s) { s.rate.code = code; };
  }
};

// The long loads run under a 30 s time-out (libiio hands the board half of it) and show their status.
TEST_F(ADRV9002SetUp, ProfileLoadShowsItsStatusAndRaisesTheTimeoutMeanwhile) {
  BoardUnderTest board(MakeADRV9002Board(false), INSTR_ADRV9002, Rate(RATE_ADRV9002_LTE10));
  board.Acquire();

  // The blank text after each step clears the status line, so a load that succeeds leaves no
  // message behind.
  EXPECT_EQ(board.xcvr.texts, (std::vector<std::string>{"Connecting", " ", "Setting profile", " "}));
  std::vector<std::string> order;
  for (const auto& c : board.Server().Commands()) {
    if (c.line.starts_with("TIMEOUT") || c.line.find("_config") != std::string::npos) {
      // Cuts the last word, which is the time-out value or the byte count of the write. "TIMEOUT
      // 15000" becomes "TIMEOUT", so this list checks the order alone and the values are compared
      // separately below.
      order.push_back(c.line.substr(0, c.line.rfind(' ')));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"TIMEOUT", "TIMEOUT", "TIMEOUT", "WRITE iio:device0 stream_config",
                                             "WRITE iio:device0 profile_config", "TIMEOUT"}));
  // The values are half the time-outs in milliseconds: 15000 stands for the 30 s of the load. It
  // is the third in the list and so precedes both writes, and the final 500 brings back the value
  // that held before the load.
  EXPECT_EQ(board.Server().Lines("TIMEOUT "),
            (std::vector<std::string>{"TIMEOUT 2500", "TIMEOUT 500", "TIMEOUT 15000", "TIMEOUT 500"}));
  EXPECT_EQ(board.xcvr.GetRcvrSampleRate(), 15.36e6);
}

TEST_F(ADRV9002SetUp, RefusedOrMissingFilesFailAndAreTriedAgain) {
  BoardUnderTest refusing(WithoutStreamConfig(), INSTR_ADRV9002, Rate(RATE_ADRV9002_LTE10));
  BoardUnderTest noProfile(MakeADRV9002Board(false), INSTR_ADRV9002, Rate(RATE_ADRV9002_LTE10));
  const std::string profilePath = noProfile.FilePath("ADRV9002_LTE10_15p36Msps_LVDS_Indep.json");
  // Removes the profile but leaves the stream file, so the failure can be traced to the json file.
  // It has to happen before the first Receive, which reads the files.
  std::filesystem::remove(profilePath);

  // The rows run against two boards that keep their state, and the second refusal depends on the
  // first having happened on the same board.
  ExpectErrors(std::vector<ExpectedError>{
      {"stream refused", [&] { refusing.xcvr.Receive(); }, 0, "Error setting stream configuration.", kTrail},
      {"stream refused again", [&] { refusing.xcvr.Receive(); }, 0, "Error setting stream configuration.", kTrail},
      {"no profile", [&] { noProfile.xcvr.Receive(); }, 0,
       "Error opening the ADRV9002 json file \"" + profilePath + "\".",
       std::string("CJInstrIIOXcvr::ReadJsonFile\n") + kTrail},
  });
  // The rate code stays unapplied, so each acquisition loads the files again.
  EXPECT_EQ(refusing.xcvr.GetAppliedSettings().rate.code, 0);
  // "Connecting" appears once, so the failed load did not cost the connection. "Setting profile"
  // appears twice with no blank after it, because a load that fails does not clear its status.
  EXPECT_EQ(refusing.xcvr.texts,
            (std::vector<std::string>{"Connecting", " ", "Setting profile", "Setting profile"}));
  EXPECT_EQ(noProfile.xcvr.GetAppliedSettings().rate.code, 0);
}

// Rate code 300 keeps the board's profile: no file is read, only the rates change.
TEST_F(ADRV9002SetUp, KeepProfileLoadsNoFile) {
  // A board that refuses the stream makes the test stricter: an attempt to load it would fail the
  // acquisition as well as show up in the log.
  BoardUnderTest board(WithoutStreamConfig(), INSTR_ADRV9002, Rate(RATE_ADRV9002_KEEP_PROFILE));
  board.Acquire();
  for (const std::string& write : board.Server().Writes()) EXPECT_EQ(write.find("_config"), std::string::npos);
  EXPECT_EQ(board.xcvr.texts, (std::vector<std::string>{"Connecting", " "}));
  EXPECT_EQ(board.xcvr.GetAppliedSettings().rate.code, RATE_ADRV9002_KEEP_PROFILE);
  EXPECT_EQ(board.xcvr.GetRcvrSampleRate(), 15.36e6);
}

// One row of the scaling table. A real block must have zero imaginary parts and a centre of 0; a
// complex one carries the receiver's centre.
struct AcquisitionCase {
  const char* what;
  int model;
  std::function<Board()> board;
  Change change;
  std::string open;      // the buffer the acquisition opens
  double voltsPerCode;   // the expected scaling, from the data sheets' conversions
  bool real;
};

// Samples come back in volts: the ADC's conversion, the board's full scale, the gain divided out and
// the gain adjustment applied. The stand-in delivers code n - 500 at sample n on every scan element.
TEST(IIOBoardSetUp, AcquisitionsScaleTheSamplesOfEachFamily) {
  // One step of a signed 16-bit code relative to full scale, 1/32768.
  const double code15 = std::ldexp(1.0, -15);
  // The receiver's 10 dB is divided out in the ADRV9002 row alone, as a factor of 3.162 in
  // voltage; the AD9467 row divides by its fixed 15 dB and the others have no gain term. The
  // adjustment works the other way and multiplies: 6 dB is a factor of 1.995. For the FMC-DAQ2 the
  // product is about 5.395e-6 V per code, so code 499 is about 2.69 mV.
  const AcquisitionCase cases[] = {
      {"FMC-DAQ2: a real block with the scale of the format", INSTR_FMC_DAQ2, MakeFMCDAQ2Board,
       [](auto& s) { s.rate.code = RATE_FMCDAQ2_500MSPS; }, "OPEN iio:device0 1000 00000002",
       0.030518 / 0.125732 * 1.03 * code15 * 0.7071, true},
      {"AD9467: the amplified input's 15 dB are divided out", INSTR_AD9467, MakeAD9467Board,
       [](auto& s) {
         s.rate.code = RATE_AD9467_250MSPS;
         s.rcvr.channel = 2;
       },
       "OPEN iio:device0 1000 00000001", 0.038147 / 0.038146 * 1.25 * code15 * 2.0 / std::pow(10.0, 15.0 / 20.0),
       true},
      {"ADRV9002: channel 2 reads the second receive device", INSTR_ADRV9002, [] { return MakeADRV9002Board(false); },
       [](auto& s) {
         s.rate.code = RATE_ADRV9002_LTE10;
         s.rcvr.channel = 2;
       },
       "OPEN iio:device2 1000 00000003", std::ldexp(1.0, -13) / std::pow(10.0, 10.0 / 20.0), false},
      {"AD9081: a 6 dB gain adjustment", INSTR_AD9081, MakeAD908xBoard, [](auto& s) { s.rcvr.gainAdjdB = 6.0f; },
       "OPEN iio:device0 1000 0000000c", 6.0474118e-5 * 0.7071 * std::pow(10.0, 6.0 / 20.0), false},
  };
  for (const AcquisitionCase& c : cases) {
    BoardUnderTest board(c.board(), c.model, c.change);
    board.Server().SetPattern([](int, int sample, int) { return static_cast<std::int16_t>(sample - 500); });
    const auto block = board.Acquire();

    EXPECT_EQ(board.Server().Lines("OPEN "), Writes{c.open}) << c.what;
    // Has to stop the test on failure, because the loop below reads up to index 999 and a shorter
    // block would be read past its end.
    ASSERT_EQ(block->GetNumPoints(), 1000) << c.what;
    EXPECT_EQ(block->IsComplex(), !c.real) << c.what;
    EXPECT_EQ(block->GetCenterFreq(), c.real ? 0.0 : 2.4e9) << c.what;
    // The first sample, one inside and the last: codes -500, -377 and 499. None is zero, so the
    // relative tolerance below never shrinks to nothing.
    for (const int n : {0, 123, 999}) {
      const double expected = (n - 500) * c.voltsPerCode;
      EXPECT_NEAR(block->GetData()[n].re, expected, std::fabs(expected) * 1e-6) << c.what << " " << n;
      EXPECT_NEAR(block->GetData()[n].im, c.real ? 0.0 : expected, std::fabs(expected) * 1e-6) << c.what << " " << n;
    }
  }
}

TEST(IIOBoardSetUp, StreamAndProfileReadersNameTheirFiles) {
  TempFolder folder;
  const std::string dir = folder.Path().string();
  TempFolder::Write(folder.Path() / "BytePipe_LTE20_30p72Msps_RxA.stream", "stream A");
  // Exactly as long as the buffer, which is already too much for the reader: 65536 bytes would
  // leave no room for a terminating zero.
  TempFolder::Write(folder.Path() / "BytePipe_LTE20_30p72Msps_RxA.json", std::string(65536, 'j'));
  // Filled with a visible character, so the zero expected in the last byte after reading 8 bytes
  // must have been put there by the reader.
  std::vector<char> buffer(65536, 'x');

  // Port 1 selects the RxA file. The count is the length of the file's text, 8 bytes, without the
  // terminating zero.
  EXPECT_EQ(CJInstrIIOXcvr::ReadStreamFile(RATE_ADRV9002_LTE20, 1, INSTR_BYTEPIPE_X9002, dir, buffer), 8U);
  EXPECT_EQ(std::string(buffer.data()), "stream A");
  EXPECT_EQ(buffer.back(), '\0');

  // No file was written for port 2, so the name in the error also proves that the port number is
  // turned into the letter B.
  const std::string streamB = dir + "/BytePipe_LTE20_30p72Msps_RxB.stream";
  // Each row breaks one argument or file and leaves the others valid, so the message can be tied
  // to it. The unknown port is caught while the file name is made, and its trail therefore starts
  // with MakeJsonFileName.
  ExpectErrors(std::vector<ExpectedError>{
      {"missing stream", [&] { CJInstrIIOXcvr::ReadStreamFile(RATE_ADRV9002_LTE20, 2, INSTR_BYTEPIPE_X9002, dir, buffer); },
       0, "Error opening the ADRV9002 stream file \"" + streamB + "\".", "CJInstrIIOXcvr::ReadStreamFile\n"},
      {"profile fills the buffer",
       [&] { CJInstrIIOXcvr::ReadJsonFile(RATE_ADRV9002_LTE20, 1, INSTR_BYTEPIPE_X9002, dir, buffer); }, 0,
       "The number of bytes in the ADRV9002 json file exceeds the buffer size.", "CJInstrIIOXcvr::ReadJsonFile\n"},
      {"no buffer", [&] { CJInstrIIOXcvr::ReadJsonFile(RATE_ADRV9002_LTE20, 1, INSTR_BYTEPIPE_X9002, dir, {}); }, 0,
       "Null pointer to rate data.", "CJInstrIIOXcvr::ReadJsonFile\n"},
      {"no folder", [&] { CJInstrIIOXcvr::ReadStreamFile(RATE_ADRV9002_LTE20, 1, INSTR_BYTEPIPE_X9002, "", buffer); },
       0, "Null pointer to baseband directory.", "CJInstrIIOXcvr::ReadStreamFile\n"},
      {"unknown port", [&] { CJInstrIIOXcvr::ReadJsonFile(RATE_ADRV9002_LTE20, 3, INSTR_BYTEPIPE_X9002, dir, buffer); },
       0, "Unknown receiver port.", "CJInstrADI::MakeJsonFileName\nCJInstrIIOXcvr::ReadJsonFile\n"},
  });
}

}  // namespace
