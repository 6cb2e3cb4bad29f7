#include "instruments/CJInstrIIOXcvr.h"

#include "IIOStandInServer.h"
#include "IIOXcvrTestSupport.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWAppDirectories.h"
#include "support/ErrorExpectations.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes that the board is said to have left out of each push.
std::atomic<ssize_t> gXmtrPushShortfallBytes{0};

}  // namespace

// libiio 0.24 reports a push either whole or failed, never short, so a board driver that takes fewer
// samples than were pushed is stood in for here: this program's calls of iio_buffer_push reach this
// definition before libiio's own, which it calls.
extern "C" ssize_t iio_buffer_push(iio_buffer* buffer) {
  using Push = ssize_t (*)(iio_buffer*);
  static const auto libiioPush = reinterpret_cast<Push>(dlsym(RTLD_NEXT, "iio_buffer_push"));
  const ssize_t bytes = libiioPush(buffer);
  return bytes > 0 ? bytes - gXmtrPushShortfallBytes.load() : bytes;
}

namespace {

// While it lives, the board takes bytes fewer than were pushed.
class XmtrPushShortfall {
 public:
  explicit XmtrPushShortfall(ssize_t bytes) { gXmtrPushShortfallBytes = bytes; }
  ~XmtrPushShortfall() { gXmtrPushShortfallBytes = 0; }
  XmtrPushShortfall(const XmtrPushShortfall&) = delete;
  XmtrPushShortfall& operator=(const XmtrPushShortfall&) = delete;
};

// The stand-in takes any filter file; the AD9361 rates come from the rate table.
const char kAnyFilterFile[] = "RX 3 GAIN -6 DEC 2\n";

const std::string kTrailXmtrSnapshot = "CJInstrIIOXcvr::IIOTransmitSnapshot\nCJInstrIIOXcvr::Transmit\n";

// The 16-bit codes of a push, in the order they were sent.
std::vector<std::int16_t> Codes(const IIOStandInServer::Push& push) {
  std::vector<std::int16_t> codes(push.bytes.size() / 2);
  std::memcpy(codes.data(), push.bytes.data(), codes.size() * 2);
  return codes;
}

// n points of a complex tone at rateHz whose I and Q peak at amplitude.
std::unique_ptr<CJCArrayTD> Tone(int n, double rateHz, float amplitude) {
  std::vector<CJComplex> points;
  for (int k = 0; k < n; ++k) {
    const double phase = 2.0 * M_PI * k / 16.0;
    points.emplace_back(amplitude * static_cast<float>(std::cos(phase)),
                        amplitude * static_cast<float>(std::sin(phase)));
  }
  auto waveform = std::make_unique<CJCArrayTD>();
  waveform->Set(points.data(), n, rateHz, 0.0);
  return waveform;
}

// A transceiver connected over LAN to a stand-in board of the given model, transmitter channel 1
// enabled, receiver off.
class IIOXmtrTest : public ::testing::Test {
 protected:
  IIOXmtrTest(std::vector<IIOStandInServer::Device> board, int model, int rateCode)
      : server_(std::move(board), "Stand-in board") {
    for (const char* name : {"AD9361_5Msps.ftr", "AD9361_LTE20_30p72Msps.ftr"}) {
      TempFolder::Write(folder_.Path() / name, kAnyFilterFile);
    }
    xcvr_.SetBasebandDir(folder_.Path().string());
    xcvr_.SetRcvrEnabled(false);
    RequestSettings(xcvr_, [&](CJInstrIIOXcvrSettings& s) {
      s.model.code = model;
      s.connection.type = CONNECT_IIO_LAN;
      s.connection.ipAddress = server_.Address();
      s.rate.code = rateCode;
      s.xmtr.channel = 1;
      s.xmtr.centerFreqHz = 2.4e9;
    });
  }

  void Send(const std::unique_ptr<CJCArrayTD>& waveform) {
    xcvr_.SetXmtrData(waveform.get());
    xcvr_.Transmit();
  }

  IIOStandInServer server_;
  TempFolder folder_;
  StatusRecordingXcvr xcvr_;
};

class PlutoXmtrTest : public IIOXmtrTest {
 protected:
  PlutoXmtrTest() : IIOXmtrTest(MakeAD9361Board(), INSTR_PLUTO, RATE_AD9361_5MSPS) {}
};

TEST_F(PlutoXmtrTest, SnapshotScalesByTheBackoffAndRepeatsOnTheBoard) {
  // Automatic back-off: 2 dB below full scale, 32767 * 10^(-2/20) = 26027.95 truncated.
  Send(Tone(64, 5e6, 0.3f));
  EXPECT_EQ(xcvr_.GetBackoffdB(), 2.0f);
  std::vector<IIOStandInServer::Push> pushes = server_.Pushes();
  ASSERT_EQ(pushes.size(), 1U);
  EXPECT_EQ(pushes[0].device, "iio:device2");
  EXPECT_TRUE(pushes[0].cyclic);
  std::vector<std::int16_t> codes = Codes(pushes[0]);
  ASSERT_EQ(codes.size(), 128U);
  EXPECT_EQ(codes[0], 26027);                      // I of the first point, cos 0
  EXPECT_EQ(codes[1], 0);                          // Q, sin 0
  EXPECT_EQ(codes[9], 26027);                      // Q of the fifth point, sin 90 degrees
  EXPECT_EQ(codes[16], -26027);                    // I at 180 degrees
  EXPECT_EQ(codes[3], static_cast<std::int16_t>(26027.95 * std::sin(M_PI / 8)));
  EXPECT_EQ(*std::max_element(codes.begin(), codes.end()), 26027);
  EXPECT_EQ(xcvr_.texts.back(), "Transmitting");

  // Nothing changed: the cyclic buffer keeps playing, nothing is pushed.
  xcvr_.texts.clear();
  xcvr_.Transmit();
  EXPECT_EQ(server_.Pushes().size(), 1U);
  EXPECT_EQ(xcvr_.texts, std::vector<std::string>{"Transmitting"});

  // A manual back-off counts by its magnitude: -6 dB gives 32767 * 10^(-6/20) = 16422.3.
  xcvr_.SetAutoBackoff(false);
  xcvr_.SetBackoffdB(-6.0f);
  xcvr_.Transmit();
  EXPECT_EQ(xcvr_.GetBackoffdB(), 6.0f);
  pushes = server_.Pushes();
  ASSERT_EQ(pushes.size(), 2U);
  codes = Codes(pushes[1]);
  EXPECT_EQ(*std::max_element(codes.begin(), codes.end()), 16422);
  EXPECT_EQ(*std::min_element(codes.begin(), codes.end()), -16422);
  // The snapshot's buffer was made anew for the push.
  EXPECT_EQ(server_.Lines("OPEN ").size(), 2U);
}

TEST_F(PlutoXmtrTest, StreamPushesOnEveryCallWithSilenceAfterTheWaveform) {
  xcvr_.SetXmtrMode(IIO_MODE_STREAM);
  Send(Tone(100, 5e6, 2.0f));
  xcvr_.Transmit();

  const std::vector<IIOStandInServer::Push> pushes = server_.Pushes();
  ASSERT_EQ(pushes.size(), 2U);
  for (const IIOStandInServer::Push& push : pushes) {
    EXPECT_FALSE(push.cyclic);
    const std::vector<std::int16_t> codes = Codes(push);
    ASSERT_EQ(codes.size(), 2U * 4194304U);
    EXPECT_EQ(codes[0], 26027);
    EXPECT_EQ(codes[199], static_cast<std::int16_t>(26027.95 * std::sin(2.0 * M_PI * 99 / 16.0)));
    EXPECT_TRUE(std::all_of(codes.begin() + 200, codes.end(), [](std::int16_t c) { return c == 0; }));
  }
  // One buffer serves every push.
  EXPECT_EQ(server_.Lines("OPEN ").size(), 1U);
  EXPECT_EQ(std::count(xcvr_.texts.begin(), xcvr_.texts.end(), "Transmitting"), 2);
}

TEST_F(PlutoXmtrTest, RawTransmitTruncatesAndSaturatesWithoutNormalising) {
  xcvr_.SetRawXmtr(true);
  const CJComplex points[] = {{40000.0f, -40000.0f}, {1.9f, -1.9f}, {-32768.0f, 32767.0f}, {NAN, 100.6f}};
  auto waveform = std::make_unique<CJCArrayTD>();
  waveform->Set(points, 4, 5e6, 0.0);

  Send(waveform);

  ASSERT_EQ(server_.Pushes().size(), 1U);
  EXPECT_EQ(Codes(server_.Pushes()[0]), (std::vector<std::int16_t>{32767, -32768, 1, -1, -32768, 32767, 0, 100}));
}

TEST_F(PlutoXmtrTest, RefusalsAndTheTransmitterSwitch) {
  // Disabled: nothing happens, not even the missing waveform is noticed.
  xcvr_.SetXmtrEnabled(false);
  xcvr_.Transmit();
  xcvr_.SetXmtrEnabled(true);

  const auto empty = Tone(8, 5e6, 1.0f);
  empty->Clear();
  const auto wrongRate = Tone(32, 5e6 + 2.0, 1.0f);
  ExpectErrors(std::vector<ExpectedError>{
      {"no waveform", [&] { xcvr_.Transmit(); }, 0, "No data to transmit.", "CJInstrIIOXcvr::Transmit\n"},
      {"no source", [&] { xcvr_.SetXmtrData(nullptr); }, 0, "Null pointer to pointer to transmitter data.",
       "CJInstrIIOXcvr::SetXmtrData\n"},
      {"empty waveform", [&] { Send(empty); }, 0, "No data to transmit.", "CJInstrIIOXcvr::Transmit\n"},
      {"rate 2 Hz off", [&] { Send(wrongRate); }, 0,
       "The sample rate of the transmit waveform does not match that of the instrument.\nMake sure the sample "
       "rate configuration for the instrument, matches the input file.\nIs it possible that some transmitter "
       "waveform processing is inadvertently selected?",
       kTrailXmtrSnapshot},
  });
  EXPECT_TRUE(server_.Pushes().empty());
}

// A push that fails, or that the board takes only in part, leaves the options changed, so that the next
// call pushes again; a buffer that the board refuses is reported before anything is pushed.
TEST_F(PlutoXmtrTest, FailedPushesAreReportedAndTriedAgain) {
  server_.FailOpens(-ENOMEM);
  ExpectErrors(std::vector<ExpectedError>{{"buffer refused", [&] { Send(Tone(64, 5e6, 0.3f)); }, 0,
                                           "Error creating transmit buffer.", kTrailXmtrSnapshot}});
  server_.FailOpens(0);
  server_.FailPushes(-EIO);
  ExpectErrors(std::vector<ExpectedError>{{"push refused", [&] { xcvr_.Transmit(); }, 0,
                                           "Error sending samples to transmitter.", kTrailXmtrSnapshot}});
  EXPECT_TRUE(server_.Pushes().empty());
  server_.FailPushes(0);
  {
    // One complex sample short.
    const XmtrPushShortfall shortfall(4);
    ExpectErrors(std::vector<ExpectedError>{{"push taken in part", [&] { xcvr_.Transmit(); }, 0,
                                             "Error in number of samples sent to transmitter.", kTrailXmtrSnapshot}});
  }
  EXPECT_EQ(server_.Pushes().size(), 1U);

  xcvr_.texts.clear();
  xcvr_.Transmit();
  ASSERT_EQ(server_.Pushes().size(), 2U);
  EXPECT_EQ(Codes(server_.Pushes()[1]).size(), 128U);
  EXPECT_EQ(xcvr_.texts, std::vector<std::string>{"Transmitting"});
  // Taken whole: the cyclic buffer plays on.
  xcvr_.Transmit();
  EXPECT_EQ(server_.Pushes().size(), 2U);
}

class Pluto30p72XmtrTest : public IIOXmtrTest {
 protected:
  Pluto30p72XmtrTest() : IIOXmtrTest(MakeAD9361Board(), INSTR_PLUTO, RATE_AD9361_LTE20) {}
};

TEST_F(Pluto30p72XmtrTest, RatesWithin1HzOfTheBoardAreAccepted) {
  Send(Tone(32, 30.72e6 + 0.5, 1.0f));
  EXPECT_EQ(server_.Pushes().size(), 1U);
  const CJError e = CatchCJError([&] { Send(Tone(32, 30.72e6 + 2.0, 1.0f)); });
  EXPECT_EQ(e.GetMessage().substr(0, 38), "The sample rate of the transmit wavefo");
  EXPECT_EQ(server_.Pushes().size(), 1U);
}

// Boards whose DACs take a limited number of samples, in groups of 8.
struct LimitCase {
  const char* what;
  std::function<std::vector<IIOStandInServer::Device>()> board;
  int model;
  int rateCode;
  int points;
  std::size_t pushedSamples;
};

class IIOXmtrLimitTest : public IIOXmtrTest, public ::testing::WithParamInterface<LimitCase> {
 protected:
  IIOXmtrLimitTest() : IIOXmtrTest(GetParam().board(), GetParam().model, GetParam().rateCode) {}
};

TEST_P(IIOXmtrLimitTest, WaveformIsCutToTheBoardsLimit) {
  Send(Tone(GetParam().points, CJInstrADI::GetXmtrSampleRate(GetParam().rateCode), 1.0f));
  ASSERT_EQ(server_.Pushes().size(), 1U);
  EXPECT_EQ(server_.Pushes()[0].bytes.size(), 4 * GetParam().pushedSamples);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, IIOXmtrLimitTest,
    ::testing::Values(LimitCase{"FMCOMMS11", MakeFMCOMMS11Board, INSTR_FMCOMMS11, RATE_FMCOMMS11_1P96608GSPS,
                                300000, 250000},
                      LimitCase{"AD9082", MakeAD908xBoard, INSTR_AD9082, RATE_AD9082_1P5GSPS, 131075, 131072}),
    [](const auto& info) { return std::string(info.param.what); });

// The board's DAC without a channel of the transmitter, or with codes stored in 32 bits.
struct XmtrFaultCase {
  const char* what;
  std::function<std::vector<IIOStandInServer::Device>()> board;
  int model;
  int rateCode;
  std::string message;
  std::string trail;
};

// The board that make gives, without the output channel channelId of its device-th device.
std::function<std::vector<IIOStandInServer::Device>()> XmtrBoardWithout(
    std::vector<IIOStandInServer::Device> (*make)(), std::size_t device, std::string channelId) {
  return [=] {
    std::vector<IIOStandInServer::Device> board = make();
    std::erase_if(board[device].channels, [&](const auto& c) { return c.output && c.id == channelId; });
    return board;
  };
}

std::vector<IIOStandInServer::Device> AD9361BoardWith32BitDac() {
  std::vector<IIOStandInServer::Device> board = MakeAD9361Board();
  for (auto& channel : board[2].channels) {
    if (channel.scanIndex >= 0) channel.format = "le:S16/32>>0";
  }
  return board;
}

class IIOXmtrFaultTest : public IIOXmtrTest, public ::testing::WithParamInterface<XmtrFaultCase> {
 protected:
  IIOXmtrFaultTest() : IIOXmtrTest(GetParam().board(), GetParam().model, GetParam().rateCode) {}
};

TEST_P(IIOXmtrFaultTest, IsReportedAndNothingIsPushed) {
  const XmtrFaultCase& c = GetParam();
  ExpectErrors(std::vector<ExpectedError>{
      {c.what, [&] { Send(Tone(64, CJInstrADI::GetXmtrSampleRate(c.rateCode), 1.0f)); }, 0, c.message, c.trail}});
  EXPECT_TRUE(server_.Pushes().empty());
}

const std::string kTrailXmtrChannels =
    "CJInstrIIOXcvr::IIOCreateTransmit\nCJInstrIIOXcvr::IIOSetParams\nCJInstrIIOXcvr::Transmit\n";

// The FMC-DAQ2 and the FMCOMMS11 name no I or Q: the first is real-valued, the second's pair is fixed.
INSTANTIATE_TEST_SUITE_P(
    Boards, IIOXmtrFaultTest,
    ::testing::Values(
        XmtrFaultCase{"PlutoWithoutI", XmtrBoardWithout(MakeAD9361Board, 2, "voltage0"), INSTR_PLUTO,
                      RATE_AD9361_5MSPS, "Error finding IIO transmit channel I.", kTrailXmtrChannels},
        XmtrFaultCase{"PlutoWithoutQ", XmtrBoardWithout(MakeAD9361Board, 2, "voltage1"), INSTR_PLUTO,
                      RATE_AD9361_5MSPS, "Error finding IIO transmit channel Q.", kTrailXmtrChannels},
        XmtrFaultCase{"FMCDAQ2WithoutChannel1", XmtrBoardWithout(MakeFMCDAQ2Board, 1, "voltage1"), INSTR_FMC_DAQ2,
                      RATE_FMCDAQ2_500MSPS, "Error finding IIO transmit channel.", kTrailXmtrChannels},
        XmtrFaultCase{"FMCOMMS11WithoutQ", XmtrBoardWithout(MakeFMCOMMS11Board, 1, "voltage0_q"), INSTR_FMCOMMS11,
                      RATE_FMCOMMS11_1P96608GSPS, "Error finding IIO transmit channel.", kTrailXmtrChannels},
        XmtrFaultCase{"PlutoWith32BitCodes", AD9361BoardWith32BitDac, INSTR_PLUTO, RATE_AD9361_5MSPS,
                      "The transmit buffer does not hold the expected 16-bit samples.", kTrailXmtrSnapshot}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlutoXmtrTest, InterfaceReportIsWrittenWholeAndBareNamesGoToTheUserFolder) {
  ScopedEnv xdg("XDG_CONFIG_HOME", folder_.Path().c_str());
  CWAppDirectories::Initialize();
  const std::filesystem::path userReport = CWAppDirectories::GetUserDirectory() / "IIO Interface.txt";

  // The default name, in the per-user folder; the board is connected for the report.
  xcvr_.SetInterfaceFileName("");
  xcvr_.IIOSaveInterface(false);
  const std::string report = TempFolder::Read(userReport);
  const std::string start = "IIO version: 0.24\n\nDescription: 127.0.0.1 Stand-in board\n\n3 devices\n\nDevice 0\n";
  EXPECT_EQ(report.substr(0, start.size()), start);
  EXPECT_EQ(report.find("Debug attribute"), std::string::npos);
  EXPECT_EQ(xcvr_.GetAppliedSettings().connection.type, CONNECT_IIO_LAN);

  // A report that cannot be created is an error, and nothing is left behind.
  const std::filesystem::path missing = folder_.Path() / "missing" / "report.txt";
  xcvr_.SetInterfaceFileName(missing.string());
  ExpectErrors(std::vector<ExpectedError>{{"no folder", [&] { xcvr_.IIOSaveInterface(true); }, 0,
                                           "Error creating IIO Interface output file.",
                                           "CJAtomicFileWriter::CJAtomicFileWriter\nCJInstrIIOXcvr::IIOSaveInterface\n"}});
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));

  // Only IIO connections have an interface to report.
  xcvr_.SetInterfaceFileName("");
  std::filesystem::remove(userReport);
  RequestSettings(xcvr_, [](CJInstrIIOXcvrSettings& s) { s.connection.type = CONNECT_ACE_LOCAL; });
  xcvr_.IIOSaveInterface(true);
  EXPECT_FALSE(std::filesystem::exists(userReport));
}

}  // namespace
