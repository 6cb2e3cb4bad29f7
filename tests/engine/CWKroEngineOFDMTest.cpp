// The 802.11a, LTE and NR receiver steps end to end: captures written as ".iqbin", read by the real
// data manager thread, measured by the engine and handed to the stand-in windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EngineRig.h"
#include "OFDMTestCaptures.h"
#include "core/CJCArrayTD.h"
#include "core/CJOFDMEVMArray.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "demod/ofdm/WLANaCodes.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/TempFolder.h"
#include "support/WLANaBurstGenerator.h"

namespace {

// One run over the whole capture file ("Single", or "Fixed Number" with repeats above 1).
struct OFDMCaptureRun {
  TempFolder folder;
  RecordingWindowPort dataPort;
  CWMultiDataMgrThread dataManager;
  EngineRig rig{&dataManager};

  // The capture's path without its extension, for reference files beside it.
  [[nodiscard]] std::string Base() const { return (folder.Path() / "capture").string(); }

  // segmentSec: the repeats' segment and interval, 0 for the capture's length.
  void Run(const CJCArrayTD& capture, int rcvrType, const std::function<void(CWUIThread&)>& configure,
           int repeats = 1, bool berOn = false, double segmentSec = 0.0) {
    const std::string path = Base() + ".iqbin";
    CJIQBinFile writer;
    writer.SetFileName(path);
    writer.WriteToFile(capture);
    dataManager.Start(dataPort);
    dataManager.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, 0);
    CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
    s.repeatValid = s.fileValid = s.berValid = true;
    s.repeatType = repeats > 1 ? REPEAT_TYPE_FIXED : REPEAT_TYPE_SINGLE;
    s.repeatNumber = repeats;
    s.segmentDurationSec = s.segmentIntervalSec =
        segmentSec > 0.0 ? segmentSec : capture.GetNumPoints() / capture.GetSampleRate();
    s.useFileStartTime = s.useFileStopTime = false;
    s.berOn = berOn;
    rig.engine->SetParam(kEngineSettings, s);
    configure(*rig.engine);
    rig.engine->SetParamNoWait(kEngineRcvrType, rcvrType);
    rig.RunToIdle();
  }
  [[nodiscard]] CJSnapshot<CJMeasResultsSet> Results() {
    return rig.engine->GetParam(kEngineResults);
  }
  // The window's lines once it has served count messages equal to last: the engine posts its last
  // messages without waiting for them.
  [[nodiscard]] std::vector<std::string> Lines(WindowId window, const std::string& last, std::size_t count = 1) {
    EXPECT_TRUE(rig.log.WaitFor(WindowName(window), last, count)) << WindowName(window);
    return rig.log.LinesOf(WindowName(window));
  }
  void ExpectNoReports() const {
    const auto reports = rig.engine->Reports();
    ASSERT_TRUE(reports.empty()) << reports[0].GetMessage() << reports[0].GetCallStack();
  }
};

void ConfigureWLANa(CWUIThread& engine, const CJWLANaRcvrMgrSettings& s) { engine.SetParam(kEngineWLAN, s); }

CJWLANaRcvrMgrSettings WLANaSettings() {
  CJWLANaRcvrMgrSettings s;
  s.valid = true;
  return s;
}

// The last lines of a window's log.
std::vector<std::string> LastLinesOf(const std::vector<std::string>& lines, std::size_t n) {
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

// A ".bitbin" file: the 24-byte header (version 1, count, rate, two spare values), then the bits.
void WriteWLANaReference(const std::string& path, const std::vector<std::uint8_t>& bits) {
  std::ofstream out(path, std::ios::binary);
  const std::int32_t head[2] = {1, static_cast<std::int32_t>(bits.size())};
  const double rate = 12.0e6;
  const std::int32_t spare[2] = {0, 0};
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  out.write(reinterpret_cast<const char*>(&rate), sizeof rate);
  out.write(reinterpret_cast<const char*>(spare), sizeof spare);
  out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
}

class EngineWLANaExample : public testing::TestWithParam<double> {};

}  // namespace

// The published example packet at 20 and at 30.72 MS/s: found and demodulated, the results as
// 802.11a results in the 802.11a display, the burst in the processing windows and the symbols and
// EVM traces in their windows.
TEST_P(EngineWLANaExample, IsMeasuredAndDisplayed) {
  const WLANaBurstGenerator tx(WLANA_RATE_36MBPS, WLANaBurstGenerator::ExamplePsdu(), 0x5D);
  OFDMCaptureRun run;
  run.Run(*WLANaCapture(tx, GetParam()), RCVR_TYPE_WLAN,
          [](CWUIThread& e) { ConfigureWLANa(e, WLANaSettings()); });
  run.ExpectNoReports();
  const auto set = run.Results();
  EXPECT_EQ(set->Kind(), MeasResultsKind::WLAN);
  ASSERT_NE(set->Get<CJWLANMeasResults>(), nullptr);
  EXPECT_TRUE(set->Get<CJWLANMeasResults>()->frameFound);
  EXPECT_EQ(set->Get<CJWLANMeasResults>()->bitRateCode, WLANA_RATE_36MBPS);
  EXPECT_LT(set->Get<CJWLANMeasResults>()->avgEVMPercent, 2.0F);
  const std::vector<std::string> results = run.Lines(WindowId::MeasuredResults, "msg 14");
  EXPECT_EQ(LastLinesOf(results, 3), (std::vector<std::string>{"set 1 3", "set 31 record", "msg 14"}));
  const auto symbols = run.rig.Window(WindowId::Constellation).Symbols();
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]->GetNumPoints(), 6 * 48);
  const auto evm = run.rig.Window(WindowId::OFDMEVM).EVMRecords();
  ASSERT_EQ(evm.size(), 1u);
  EXPECT_EQ(evm[0]->GetTrace1().GetNumPoints(), 48);
  EXPECT_EQ(evm[0]->GetSignalKind(), 1);
  for (const WindowId window : {WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum}) {
    const auto blocks = run.rig.Window(window).Blocks();
    ASSERT_EQ(blocks.size(), 1u) << WindowName(window);
    EXPECT_DOUBLE_EQ(blocks[0]->GetSampleRate(), 20.0e6);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, EngineWLANaExample, testing::Values(20.0e6, 30.72e6),
                         [](const testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param / 1e4));
                         });

// Noise alone: the results are sent, with the block's spectrum figures, and repainted, not cleared;
// the two OFDM displays are cleared.
TEST(EngineWLANa, NoiseTakesTheNoResultPath) {
  OFDMCaptureRun run;
  run.Run(*NoiseCapture(20000, 20.0e6), RCVR_TYPE_WLAN, [](CWUIThread& e) { ConfigureWLANa(e, WLANaSettings()); });
  run.ExpectNoReports();
  EXPECT_FALSE(run.Results()->Get<CJWLANMeasResults>()->frameFound);
  ASSERT_TRUE(run.Results()->spectrum);
  EXPECT_TRUE(run.Results()->spectrum->valid);
  EXPECT_EQ(LastLinesOf(run.Lines(WindowId::MeasuredResults, "msg 14"), 3),
            (std::vector<std::string>{"set 1 3", "set 31 record", "msg 14"}));
  // Set-up clears each of them once; the block once more.
  EXPECT_EQ(run.Lines(WindowId::Constellation, "msg 10", 2), (std::vector<std::string>{"msg 10", "msg 10"}));
  EXPECT_EQ(run.Lines(WindowId::OFDMEVM, "msg 10", 2), (std::vector<std::string>{"msg 10", "msg 10"}));
  EXPECT_TRUE(run.rig.Window(WindowId::ProcessingWaveform).Blocks().empty());
}

// A file of fewer than 400 samples: empty results, no error.
TEST(EngineWLANa, AShortBlockGivesEmptyResults) {
  OFDMCaptureRun run;
  run.Run(*NoiseCapture(300, 20.0e6), RCVR_TYPE_WLAN, [](CWUIThread& e) { ConfigureWLANa(e, WLANaSettings()); });
  run.ExpectNoReports();
  ASSERT_NE(run.Results()->Get<CJWLANMeasResults>(), nullptr);
  EXPECT_EQ(*run.Results()->Get<CJWLANMeasResults>(), CJWLANMeasResults{});
}

struct WLANaBERCase {
  const char* name;
  int bitLocation;
  const char* suffix;
  int flipped;  // reference bits flipped
};

class EngineWLANaBER : public testing::TestWithParam<WLANaBERCase> {};

// 12 Mbit/s frames counted against the transmitted bits: every block adds its received bits, no
// error and no symbol; a flipped reference bit counts once per block.
TEST_P(EngineWLANaBER, CountsTheBitsOfTheBitLocation) {
  const WLANaBERCase& c = GetParam();
  const WLANaBurstGenerator tx(WLANA_RATE_12MBPS, WLANaBurstGenerator::RandomPsdu(120, 4), 0x2B);
  std::vector<std::uint8_t> reference =
      c.bitLocation == CJWLANaRcvrMgrSettings::kBERUserBits ? tx.GetScrambledBits() : tx.GetInterleavedBits();
  const auto received = static_cast<std::int64_t>(reference.size());
  for (int i = 0; i < c.flipped; ++i) reference[static_cast<std::size_t>(10 + i)] ^= 1U;
  OFDMCaptureRun run;
  WriteWLANaReference(run.Base() + c.suffix, reference);
  CJWLANaRcvrMgrSettings s = WLANaSettings();
  s.berOn = true;
  s.berBitLocation = c.bitLocation;
  run.Run(*WLANaCapture(tx, 20.0e6), RCVR_TYPE_WLAN, [&](CWUIThread& e) { ConfigureWLANa(e, s); }, 2, true);
  run.ExpectNoReports();
  const auto set = run.Results();
  ASSERT_NE(set->ber, nullptr);
  EXPECT_EQ(set->ber->bitsCompared, 2 * received);
  EXPECT_EQ(set->ber->bitErrors, 2 * c.flipped);
  EXPECT_EQ(set->ber->symbolsCompared, 0);
  EXPECT_EQ(set->ber->symbolErrors, 0);
  EXPECT_EQ(set->Kind(), MeasResultsKind::WLAN);
  EXPECT_EQ(LastLinesOf(run.Lines(WindowId::MeasuredResults, "msg 14", 2), 3),
            (std::vector<std::string>{"set 31 record", "set 31 record", "msg 14"}));
}

INSTANTIATE_TEST_SUITE_P(
    Locations, EngineWLANaBER,
    testing::Values(WLANaBERCase{"UserBits", CJWLANaRcvrMgrSettings::kBERUserBits, ".user.bitbin", 0},
                    WLANaBERCase{"ChannelBits", CJWLANaRcvrMgrSettings::kBERChannelBits, ".channel.bitbin", 0},
                    WLANaBERCase{"OneFlippedBit", CJWLANaRcvrMgrSettings::kBERChannelBits, ".channel.bitbin", 1}),
    [](const testing::TestParamInfo<WLANaBERCase>& info) { return std::string(info.param.name); });

// Clean LTE slots: found and measured, LTE results in the LTE display, symbols and EVM traces shown;
// a downlink setting reads back as uplink after the block.
TEST(EngineLTE, MeasuresCleanSlotsAndReportsTheDownlinkAsUplink) {
  CJLTERcvrMgrSettings s;
  s.valid = true;
  s.signal = LTE_SIGNAL_PDSCH;
  s.bandwidth = LTE_BW_1_4MHZ;
  OFDMCaptureRun run;
  run.Run(*LTECapture(s, 2), RCVR_TYPE_LTE, [&](CWUIThread& e) { e.SetParam(kEngineLTE, s); });
  run.ExpectNoReports();
  const auto set = run.Results();
  EXPECT_EQ(set->Kind(), MeasResultsKind::LTE);
  ASSERT_NE(set->Get<CJLTEMeasResults>(), nullptr);
  EXPECT_TRUE(set->Get<CJLTEMeasResults>()->refSeqFound);
  EXPECT_LT(set->Get<CJLTEMeasResults>()->avgEVMPercent, 1.0F);
  EXPECT_EQ(LastLinesOf(run.Lines(WindowId::MeasuredResults, "msg 14"), 3),
            (std::vector<std::string>{"set 1 5", "set 31 record", "msg 14"}));
  EXPECT_EQ(run.rig.Window(WindowId::Constellation).Symbols().size(), 1u);
  EXPECT_EQ(run.rig.Window(WindowId::OFDMEVM).EVMRecords().size(), 1u);
  EXPECT_EQ(run.rig.engine->GetParam(kEngineLTE).signal, LTE_SIGNAL_PUSCH);
  EXPECT_TRUE(run.rig.Window(WindowId::ProcessingWaveform).Blocks().empty());
}

// Repeated segments ten times longer than the capture measure the capture once each: its own slots,
// not the same ones again from a block that wrapped round it.
TEST(EngineLTE, SegmentsLongerThanTheCaptureCountItsOwnSlots) {
  CJLTERcvrMgrSettings s;
  s.valid = true;
  s.bandwidth = LTE_BW_1_4MHZ;
  OFDMCaptureRun run;
  const auto capture = LTECapture(s, 4);
  run.Run(*capture, RCVR_TYPE_LTE, [&](CWUIThread& e) { e.SetParam(kEngineLTE, s); }, 2, false,
          10.0 * capture->GetNumPoints() / capture->GetSampleRate());
  run.ExpectNoReports();
  const auto set = run.Results();
  ASSERT_NE(set->Get<CJLTEMeasResults>(), nullptr);
  EXPECT_EQ(set->Get<CJLTEMeasResults>()->numSlots, 4);
  for (const auto& block : run.rig.Window(WindowId::InputWaveform).Blocks()) {
    EXPECT_EQ(block->GetNumPoints(), capture->GetNumPoints());
  }
}

// A clean NR slot at 30.72 MS/s (30 kHz spacing): found and measured, NR results in the NR display.
TEST(EngineNR, MeasuresACleanSlot) {
  CJNRRcvrMgrSettings s;
  s.valid = true;
  s.subcarrierSpacingType = NR_SCS_30KHZ;
  s.numResourceBlocks = 24;
  OFDMCaptureRun run;
  run.Run(*NRCapture(s), RCVR_TYPE_NR, [&](CWUIThread& e) { e.SetParam(kEngineNR, s); });
  run.ExpectNoReports();
  const auto set = run.Results();
  EXPECT_EQ(set->Kind(), MeasResultsKind::NR);
  ASSERT_NE(set->Get<CJNRMeasResults>(), nullptr);
  EXPECT_TRUE(set->Get<CJNRMeasResults>()->refSeqFound);
  EXPECT_LT(set->Get<CJNRMeasResults>()->avgEVMPercent, 1.0F);
  EXPECT_EQ(set->Get<CJNRMeasResults>()->numSlots, 1);
  EXPECT_EQ(set->Get<CJNRMeasResults>()->scsCode, NR_SCS_30KHZ);
  EXPECT_GT(set->Get<CJNRMeasResults>()->esNodB, 40.0F);
  EXPECT_FLOAT_EQ(set->Get<CJNRMeasResults>()->ebNodB, set->Get<CJNRMeasResults>()->esNodB - 10.0F * std::log10(2.0F));
  EXPECT_EQ(LastLinesOf(run.Lines(WindowId::MeasuredResults, "msg 14"), 3),
            (std::vector<std::string>{"set 1 6", "set 31 record", "msg 14"}));
  EXPECT_EQ(run.rig.Window(WindowId::Constellation).Symbols().size(), 1u);
  EXPECT_EQ(run.rig.Window(WindowId::OFDMEVM).EVMRecords().size(), 1u);
}
