#include "engine/CJDocsisRcvrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/J83AnnexBTransmitter.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

namespace {

constexpr double kDocsis256Rate = 5360537.0;
constexpr double kDocsis64Rate = 5056941.0;

// A downstream channel of the given modulation sampled at sampleRateHz, 35 dB, 40,000 symbols.
CJSnapshot<CJCArrayTD> DocsisChannel(int symbolType, double symbolRateHz, double rollOff,
                                     double sampleRateHz) {
  WaveformSettings w;
  w.symbolType = symbolType;
  w.numSymbols = 40000;
  w.symbolRateHz = symbolRateHz;
  w.samplesPerSymbol = sampleRateHz / symbolRateHz;
  w.rollOff = rollOff;
  w.esNodB = 35.0;
  w.delaySymbols = 0.3;
  w.carrierOffsetHz = 3000.0;
  w.carrierPhaseDeg = 20.0;
  const ShapedWaveform wave(w);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(&wave.block);
  return MakeSnapshot(std::move(block));
}

CJDocsisRcvrMgrSettings DownstreamReceiver(int symbolType) {
  CJDocsisRcvrMgrSettings s;
  s.symbolType = symbolType;
  return s;
}

struct DocsisChannelCase {
  const char* name;
  int symbolType;
  double symbolRateHz;
  double rollOff;
  double sampleRateHz;
  int decimation;
  double filterRateHz;  // the rate the noise filter ran at
  int samplesPerSymbol;
};

class CJDocsisRcvrMgrChannel : public testing::TestWithParam<DocsisChannelCase> {};

}  // namespace

// Each modulation at the capture rates: decimated towards two samples per symbol, resampled to
// three unless already there, and measured at samples per symbol counted from the input rate.
TEST_P(CJDocsisRcvrMgrChannel, BringsTheBlockToTheFilterRateAndMeasures) {
  const DocsisChannelCase& c = GetParam();
  CJDocsisRcvrMgr mgr;
  const CJDocsisRcvrMgrSettings s = DownstreamReceiver(c.symbolType);
  mgr.SetSettings(s);
  mgr.SetInputData(DocsisChannel(c.symbolType, c.symbolRateHz, c.rollOff, c.sampleRateHz));
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetDecimationRate(), c.decimation);
  EXPECT_DOUBLE_EQ(mgr.GetNoiseFilterRateHz(), c.filterRateHz);
  EXPECT_EQ(mgr.GetSamplesPerSymbol(), c.samplesPerSymbol);
  const CJPSKMeasResults& r = mgr.GetResults();
  EXPECT_TRUE(r.clockFound);
  EXPECT_TRUE(r.carrierFound);
  EXPECT_NEAR(r.symbolRateSps, c.symbolRateHz, 1e-4 * c.symbolRateHz);
  EXPECT_NEAR(r.esNodB, 35.0, 1.0);
  EXPECT_EQ(r.symbolType, c.symbolType);
  EXPECT_GT(mgr.GetSymbols().GetNumPoints(), 39900);
}

INSTANTIATE_TEST_SUITE_P(
    Downstream, CJDocsisRcvrMgrChannel,
    testing::Values(
        DocsisChannelCase{"QAM256At30M72", SYMBOL_256QAM, kDocsis256Rate, 0.12, 30.72e6, 2, 3 * kDocsis256Rate, 5},
        DocsisChannelCase{"QAM64At30M72", SYMBOL_64QAM, kDocsis64Rate, 0.18, 30.72e6, 3, 3 * kDocsis64Rate, 6},
        DocsisChannelCase{"QAM256At61M44", SYMBOL_256QAM, kDocsis256Rate, 0.12, 61.44e6, 5, 3 * kDocsis256Rate, 11},
        // Towards two samples per symbol is 11 at 122.88 and 125 MS/s, a rate the decimator does
        // not run: it decimates by 10 and the resampling makes up the rest.
        DocsisChannelCase{"QAM256At122M88", SYMBOL_256QAM, kDocsis256Rate, 0.12, 122.88e6, 10, 3 * kDocsis256Rate, 22},
        DocsisChannelCase{"QAM256At125M", SYMBOL_256QAM, kDocsis256Rate, 0.12, 125.0e6, 10, 3 * kDocsis256Rate, 23},
        DocsisChannelCase{"QAM64At125M", SYMBOL_64QAM, kDocsis64Rate, 0.18, 125.0e6, 12, 3 * kDocsis64Rate, 24},
        // Within 1 Hz of three samples per symbol: not resampled, the block's own rate is kept.
        DocsisChannelCase{"QAM256AtThreeSamplesPerSymbol", SYMBOL_256QAM, kDocsis256Rate, 0.12,
                          3 * kDocsis256Rate + 0.5, 1, 3 * kDocsis256Rate + 0.5, 3}),
    [](const testing::TestParamInfo<DocsisChannelCase>& info) { return std::string(info.param.name); });

TEST(CJDocsisRcvrMgr, RefusesWhatItCannotReceive) {
  const std::string trail = "CJDocsisRcvrMgr::ComputeIncremental\nCJDocsisRcvrMgr::ComputeAll\n";
  auto run = [](int signal, int symbolType) {
    return [signal, symbolType] {
      CJDocsisRcvrMgr mgr;
      CJDocsisRcvrMgrSettings s = DownstreamReceiver(symbolType);
      s.signal = signal;
      mgr.SetSettings(s);
      mgr.ComputeAll();
    };
  };
  const ExpectedError cases[] = {
      {"upstream", run(1, SYMBOL_64QAM), 0, "Invalid DOCSIS upstream modulation type.", trail},
      {"signal 3", run(3, SYMBOL_64QAM), 0, "Invalid DOCSIS signal type.", trail},
      {"16-QAM downstream", run(2, SYMBOL_16QAM), 0, "Invalid DOCSIS downstream modulation type.", trail},
      {"no input", run(2, SYMBOL_256QAM), 0, "No input data supplied.", trail},
  };
  ExpectErrors(cases);
}

// The manager holds 256-QAM until it is first given settings; a record starts from 64-QAM.
TEST(CJDocsisRcvrMgr, StartsAt256QamAndCopiesEveryValueExactly) {
  CJDocsisRcvrMgr mgr;
  EXPECT_EQ(mgr.GetSettings().symbolType, SYMBOL_256QAM);
  const CJDocsisRcvrMgrSettings record;
  EXPECT_EQ(record.symbolType, SYMBOL_64QAM);
  CJDocsisRcvrMgrSettings s;
  s.version = 2;
  s.iqImbalanceCorrectionOn = true;
  mgr.SetSettings(s);
  EXPECT_EQ(mgr.GetSettings(), s);
}

TEST(CJDocsisRcvrMgrSettings, SavesFiveLinesInOrderAndRecallsThem) {
  TempFolder folder;
  CJAppSettings store;
  store.SetFileName(folder.Path() / "s.txt");
  store.ResetContents();
  CJDocsisRcvrMgrSettings s = DownstreamReceiver(SYMBOL_256QAM);
  s.iqOffsetCorrectionOn = true;
  s.SaveSettings(store);
  EXPECT_EQ(TempFolder::Read(store.GetFileName()),
            "Settings File v1\n"
            "DOCSISRcvr:Version = 1\n"
            "DOCSISRcvr:Signal = 2\n"
            "DOCSISRcvr:Symbol type = 14\n"
            "DOCSISRcvr:IQ offset corxn on = 1\n"
            "DOCSISRcvr:IQ imbalance corxn on = 0\n");
  CJDocsisRcvrMgrSettings recalled;
  recalled.RecallSettings(store);
  EXPECT_EQ(recalled, s);
}

namespace {

struct J83CaptureCase {
  const char* name;
  int symbolType;
  double symbolRateHz;
  double rollOff;
  double samplesPerSymbol;
  double carrierOffsetHz;
};

class CJDocsisRcvrMgrJ83Capture : public testing::TestWithParam<J83CaptureCase> {};

constexpr int kShortCaptureSymbols = 8000;
constexpr double kShortCaptureEsNodB = 35.0;

}  // namespace

// A short capture of a J.83 Annex B transmitter (our own, written from the recommendation) reads
// the EVM and Es/No its noise implies: the carrier left after the line estimate is followed along
// the block, so that the few thousand symbols of a short block read what a long block reads. A
// carrier far off the centre is taken off before the noise and receive filters, whose edges would
// otherwise cut into one side of the signal's band (it read 1.5 and 3.5 dB low at 140 kHz).
TEST_P(CJDocsisRcvrMgrJ83Capture, ShortBlockReadsTheEvmOfItsNoise) {
  const J83CaptureCase& c = GetParam();
  J83AnnexBTransmitter transmitter(c.symbolType, 7);
  WaveformSettings w;
  w.symbolRateHz = c.symbolRateHz;
  w.samplesPerSymbol = c.samplesPerSymbol;
  w.rollOff = c.rollOff;
  w.esNodB = kShortCaptureEsNodB;
  w.delaySymbols = 0.3;
  w.carrierOffsetHz = c.carrierOffsetHz;
  w.carrierPhaseDeg = 20.0;
  const ShapedWaveform wave(w, transmitter.NextSymbols(kShortCaptureSymbols));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(&wave.block);
  CJDocsisRcvrMgr mgr;
  mgr.SetSettings(DownstreamReceiver(c.symbolType));
  mgr.SetInputData(MakeSnapshot(std::move(block)));
  mgr.ComputeAll();
  const CJPSKMeasResults& r = mgr.GetResults();
  ASSERT_TRUE(r.carrierFound);
  // What the noise alone gives behind the matched filter at the capture's Es/No.
  const double truthPercent = 100.0 * std::pow(10.0, -kShortCaptureEsNodB / 20.0);
  EXPECT_NEAR(20.0 * std::log10(r.evmPercent / truthPercent), 0.0, 0.5)
      << "EVM " << r.evmPercent << " %, the noise's " << truthPercent << " %";
  EXPECT_NEAR(r.esNodB, kShortCaptureEsNodB, 0.5);
  // The carrier as followed, not only as the line found it.
  EXPECT_NEAR(r.carrierFreqHz - wave.block.GetCenterFreq(), w.carrierOffsetHz, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Downstream, CJDocsisRcvrMgrJ83Capture,
    testing::Values(
        J83CaptureCase{"QAM64At4", SYMBOL_64QAM, kDocsis64Rate, 0.18, 4.0, 3000.0},
        J83CaptureCase{"QAM64At8", SYMBOL_64QAM, kDocsis64Rate, 0.18, 8.0, 3000.0},
        J83CaptureCase{"QAM64At30M72", SYMBOL_64QAM, kDocsis64Rate, 0.18, 30.72e6 / kDocsis64Rate, 3000.0},
        J83CaptureCase{"QAM256At4", SYMBOL_256QAM, kDocsis256Rate, 0.12, 4.0, 3000.0},
        J83CaptureCase{"QAM256At8", SYMBOL_256QAM, kDocsis256Rate, 0.12, 8.0, 3000.0},
        J83CaptureCase{"QAM256At30M72", SYMBOL_256QAM, kDocsis256Rate, 0.12, 30.72e6 / kDocsis256Rate, 3000.0},
        // The carrier off the centre by up to 140 kHz, a few percent of the symbol rate.
        J83CaptureCase{"QAM64At30M72On0Hz", SYMBOL_64QAM, kDocsis64Rate, 0.18, 30.72e6 / kDocsis64Rate, 0.0},
        J83CaptureCase{"QAM64At30M72On50kHz", SYMBOL_64QAM, kDocsis64Rate, 0.18, 30.72e6 / kDocsis64Rate, 50e3},
        J83CaptureCase{"QAM64At30M72On140kHz", SYMBOL_64QAM, kDocsis64Rate, 0.18, 30.72e6 / kDocsis64Rate, 140e3},
        J83CaptureCase{"QAM256At30M72On0Hz", SYMBOL_256QAM, kDocsis256Rate, 0.12, 30.72e6 / kDocsis256Rate, 0.0},
        J83CaptureCase{"QAM256At30M72On50kHz", SYMBOL_256QAM, kDocsis256Rate, 0.12, 30.72e6 / kDocsis256Rate, 50e3},
        J83CaptureCase{"QAM256At30M72On140kHz", SYMBOL_256QAM, kDocsis256Rate, 0.12, 30.72e6 / kDocsis256Rate, 140e3},
        J83CaptureCase{"QAM256At4BelowBy140kHz", SYMBOL_256QAM, kDocsis256Rate, 0.12, 4.0, -140e3}),
    [](const testing::TestParamInfo<J83CaptureCase>& info) { return std::string(info.param.name); });

// A capture of one channel holds its neighbours, 6 MHz to either side and as strong as itself. They
// must not hide the carrier from the centring before the filters (their power would bury its line
// in the whole band), so a channel 140 kHz off beside them still reads the EVM of its own noise.
TEST(CJDocsisRcvrMgr, CentresItsCarrierBesideItsNeighbours) {
  struct Case {
    const char* name;
    int symbolType;
    double symbolRateHz;
    double rollOff;
  };
  for (const Case& c : {Case{"64-QAM", SYMBOL_64QAM, kDocsis64Rate, 0.18},
                        Case{"256-QAM", SYMBOL_256QAM, kDocsis256Rate, 0.12}}) {
    SCOPED_TRACE(c.name);
    WaveformSettings w;
    w.symbolRateHz = c.symbolRateHz;
    w.samplesPerSymbol = 30.72e6 / c.symbolRateHz;
    w.rollOff = c.rollOff;
    w.delaySymbols = 0.3;
    w.carrierOffsetHz = 140e3;
    w.esNodB = kShortCaptureEsNodB;
    J83AnnexBTransmitter transmitter(c.symbolType, 7);
    const ShapedWaveform channel(w, transmitter.NextSymbols(kShortCaptureSymbols));
    auto block = std::make_unique<CJCArrayTD>();
    block->Set(&channel.block);
    for (const double neighbourHz : {-6.0e6, 6.0e6}) {
      WaveformSettings n = w;
      n.carrierOffsetHz = neighbourHz;
      n.esNodB = std::numeric_limits<double>::infinity();
      J83AnnexBTransmitter other(c.symbolType, neighbourHz > 0.0 ? 21U : 22U);
      const ShapedWaveform neighbour(n, other.NextSymbols(kShortCaptureSymbols));
      ASSERT_EQ(neighbour.block.GetNumPoints(), block->GetNumPoints());
      for (int i = 0; i < block->GetNumPoints(); ++i) block->GetData()[i] += neighbour.block.GetData()[i];
    }
    CJDocsisRcvrMgr mgr;
    mgr.SetSettings(DownstreamReceiver(c.symbolType));
    mgr.SetInputData(MakeSnapshot(std::move(block)));
    mgr.ComputeAll();
    const CJPSKMeasResults& r = mgr.GetResults();
    ASSERT_TRUE(r.IsDemodulated());
    const double truthPercent = 100.0 * std::pow(10.0, -kShortCaptureEsNodB / 20.0);
    EXPECT_NEAR(20.0 * std::log10(r.evmPercent / truthPercent), 0.0, 0.5) << "EVM " << r.evmPercent << " %";
    EXPECT_NEAR(r.esNodB, kShortCaptureEsNodB, 0.5);
  }
}

// The reference stream is a fair test signal: every point of the constellation, on its grid, at
// mean power 1 (the randomiser whitens even the interleaver's start, which holds zeros), and the
// randomiser keeps its recursion s(n + 3) = s(n + 1) + alpha^3 s(n) over GF(128).
TEST(J83AnnexBTransmitter, SendsEveryPointAtUnitPowerFromItsRandomiser) {
  for (const auto& [symbolType, levels] : {std::pair{SYMBOL_64QAM, 8}, std::pair{SYMBOL_256QAM, 16}}) {
    J83AnnexBTransmitter transmitter(symbolType, 3);
    const std::vector<CJComplex> symbols = transmitter.NextSymbols(30000);
    const double a = 1.0 / std::sqrt(symbolType == SYMBOL_64QAM ? 42.0 : 170.0);
    std::set<std::pair<int, int>> points;
    double power = 0.0;
    for (const CJComplex& s : symbols) {
      const double i = (s.re / a + levels - 1) / 2.0;
      const double q = (s.im / a + levels - 1) / 2.0;
      ASSERT_NEAR(i, std::round(i), 1e-3);
      ASSERT_NEAR(q, std::round(q), 1e-3);
      points.emplace(static_cast<int>(std::lround(i)), static_cast<int>(std::lround(q)));
      power += s.MagSqr();
    }
    EXPECT_EQ(static_cast<int>(points.size()), levels * levels);
    EXPECT_NEAR(power / static_cast<double>(symbols.size()), 1.0, 0.02);

    const std::vector<std::uint8_t> r = transmitter.RandomiserSequence();
    auto timesAlpha3 = [](unsigned v) {
      for (int k = 0; k < 3; ++k) v = (v & 0x40U) != 0 ? ((v << 1) & 0x7FU) ^ 0x09U : v << 1;
      return v;
    };
    EXPECT_EQ(r[0], 0x7F);
    for (std::size_t n = 0; n + 3 < r.size(); ++n) {
      ASSERT_EQ(r[n + 3], r[n + 1] ^ timesAlpha3(r[n])) << n;
    }
  }
}
