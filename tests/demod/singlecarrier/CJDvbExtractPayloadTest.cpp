#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/CJDvbExtractPayload.h"
#include "demod/singlecarrier/CJDvbSFindSOF.h"
#include "dsp/CJSymbol.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/ErrorExpectations.h"
#include "support/ShapedWaveform.h"

namespace {

constexpr double kDvbExtractPayloadSymbolRate = 1.0e6;

// A block of n samples at 2 samples per symbol whose sample i is (i, -i), with a description to
// carry over.
std::unique_ptr<CJCArrayTD> RampBlock(int n) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    samples[static_cast<std::size_t>(i)] = CJComplex(static_cast<float>(i), -static_cast<float>(i));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, 2.0 * kDvbExtractPayloadSymbolRate, 0.25);
  block->SetCenterFreq(1.5e9);
  block->SetBandwidth(3.0e6);
  return block;
}

struct Extraction {
  CJDvbExtractPayload extract;
  bool result = false;

  Extraction(const CJCArrayTD& block, int standard, int type, int frameLength, int frameStart,
             double phaseDeg = 0.0, int waveformId = 1) {
    extract.SetInput(&block);
    extract.SetStandard(standard);
    extract.SetSymbolType(type);
    extract.SetFrameLength(frameLength);
    extract.SetFrameStart(frameStart);
    extract.SetPhase(phaseDeg);
    extract.SetWaveformId(waveformId);
    extract.SetSymbolRate(kDvbExtractPayloadSymbolRate);
    result = extract.Compute();
  }
};

}  // namespace

// Header and payload lengths at 2 samples per symbol for each standard.
TEST(CJDvbExtractPayload, HeaderAndPayloadLengths) {
  struct Case {
    const char* what;
    int standard;
    int type;
    int frameLength;
    int waveformId;
    int headerSamples;
    int payloadSamples;
  };
  const Case cases[] = {
      {"S2 normal QPSK", DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_NORMAL, 1, 180, 359 * 90 * 2},
      {"S2 short 8-PSK", DVB_STANDARD_S2, SYMBOL_8PSK, DVB_FRAME_SHORT, 1, 180, 59 * 90 * 2},
      {"S2 short 32-APSK", DVB_STANDARD_S2, SYMBOL_32APSK, DVB_FRAME_SHORT, 1, 180, 35 * 90 * 2},
      {"S2X normal 256-APSK", DVB_STANDARD_S2X, SYMBOL_256APSK, DVB_FRAME_NORMAL, 1, 180, 89 * 90 * 2},
      {"S2X normal 64-APSK", DVB_STANDARD_S2X, SYMBOL_64APSK, DVB_FRAME_NORMAL, 1, 180, 119 * 90 * 2},
      {"RCS2 waveform 1", DVB_STANDARD_RCS2, 0, 0, 1, 310, 912},
      {"RCS2 waveform 8", DVB_STANDARD_RCS2, 0, 0, 8, 20, 920},
      {"RCS2 waveform 11", DVB_STANDARD_RCS2, 0, 0, 11, 18, 934},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int kStart = 7;
    const auto ramp = RampBlock(kStart + c.headerSamples + c.payloadSamples + 3);
    const CJCArrayTD& block = *ramp;
    const Extraction x(block, c.standard, c.type, c.frameLength, kStart, 0.0, c.waveformId);
    ASSERT_TRUE(x.result);
    const CJCArrayTD& out = x.extract.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), c.payloadSamples);
    EXPECT_EQ(out.GetData()[0].re, static_cast<float>(kStart + c.headerSamples));
    EXPECT_DOUBLE_EQ(out.GetSampleRate(), block.GetSampleRate());
    EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), 0.25 + (kStart + c.headerSamples) / block.GetSampleRate());
    EXPECT_DOUBLE_EQ(out.GetCenterFreq(), 1.5e9);
    EXPECT_DOUBLE_EQ(out.GetBandwidth(), 3.0e6);
  }
}

// A frame that ends exactly on the last sample is extracted; one sample later it no longer fits.
// A start before the block is refused too, rather than read from outside it.
TEST(CJDvbExtractPayload, FramesThatDoNotFitGiveFalse) {
  const int frame = 90 * 90 * 2;  // short QPSK: header and payload
  const auto ramp = RampBlock(frame + 10);
  const CJCArrayTD& block = *ramp;
  EXPECT_TRUE(Extraction(block, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT, 10).result);
  EXPECT_FALSE(Extraction(block, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT, 11).result);
  EXPECT_FALSE(Extraction(block, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT, -1).result);
  const CJCArrayTD empty;
  EXPECT_FALSE(Extraction(empty, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT, 0).result);
}

TEST(CJDvbExtractPayload, PhaseIsTurnedBack) {
  const auto ramp = RampBlock(90 * 90 * 2 + 10);
  const CJCArrayTD& block = *ramp;
  for (const double phaseDeg : {90.0, -135.0}) {
    SCOPED_TRACE(phaseDeg);
    const Extraction x(block, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT, 4, phaseDeg);
    ASSERT_TRUE(x.result);
    const double rad = -phaseDeg / 180.0 * std::numbers::pi;
    for (const int k : {0, 1, 5000}) {
      const CJComplex in = block.GetData()[4 + 180 + k];
      const CJComplex out = x.extract.GetOutput().GetData()[k];
      const double re = in.re * std::cos(rad) - in.im * std::sin(rad);
      const double im = in.re * std::sin(rad) + in.im * std::cos(rad);
      EXPECT_NEAR(out.re, re, 1e-5 * std::abs(in.re) + 1e-6);
      EXPECT_NEAR(out.im, im, 1e-5 * std::abs(in.re) + 1e-6);
    }
  }
  // At 90 degrees every sample is multiplied by -j: (i, -i) becomes (-i, -i).
  const Extraction quarter(block, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT, 0, 90.0);
  EXPECT_FLOAT_EQ(quarter.extract.GetOutput().GetData()[20].re, -200.0f);
  EXPECT_FLOAT_EQ(quarter.extract.GetOutput().GetData()[20].im, -200.0f);
}

// Search and extraction together on a frame of the test kit: the payload is the block from the
// first data symbol after the header on, with the carrier phase taken off, so it matches the same
// block sent at phase 0. For a frame whose PLS code announces pilots the cut spans its pilot blocks
// up to the last data symbol, and only there a symbol is a pilot.
TEST(CJDvbExtractPayload, PayloadOfAFoundFrameStartsAfterTheHeader) {
  constexpr int kStart = 301;
  constexpr int kSamplesPerSymbol = 2;
  for (const bool pilots : {false, true}) {
    SCOPED_TRACE(pilots ? "pilots" : "no pilots");
    const DvbPLFrameBuilder frame({SYMBOL_QPSK, true, pilots, 21});
    WaveformSettings shaping;
    shaping.rollOff = 0.25;
    const ShapedWaveform unturned = frame.MakeBlock(kStart, kSamplesPerSymbol, shaping, 40);
    shaping.carrierPhaseDeg = -70.0;
    const ShapedWaveform block = frame.MakeBlock(kStart, kSamplesPerSymbol, shaping, 40);
    CJDvbSFindSOF search;
    search.SetSymbolRate(kDvbExtractPayloadSymbolRate);
    search.SetSymbolType(SYMBOL_QPSK);
    search.SetFrameLength(DVB_FRAME_SHORT);
    search.SetInput(&block.block);
    search.Compute();
    ASSERT_TRUE(search.IsFound());
    ASSERT_EQ(search.GetFrameStart(), kStart);
    const Extraction x(block.block, DVB_STANDARD_S2, SYMBOL_QPSK, DVB_FRAME_SHORT,
                       search.GetFrameStart(), search.GetPhase());
    ASSERT_TRUE(x.result);
    EXPECT_EQ(x.extract.HasPilots(), pilots);
    // The 89 data slots after the header, and with pilots the 5 pilot blocks among them.
    ASSERT_EQ(x.extract.GetOutput().GetNumPoints(), (89 * 90 + (pilots ? 5 * 36 : 0)) * kSamplesPerSymbol);
    double errorPower = 0.0;
    double signalPower = 0.0;
    for (int k = 0; k < x.extract.GetOutput().GetNumPoints(); ++k) {
      const CJComplex expected = unturned.block.GetData()[kStart + 90 * kSamplesPerSymbol + k];
      const CJComplex got = x.extract.GetOutput().GetData()[k];
      errorPower += (got - expected).MagSqr();
      signalPower += expected.MagSqr();
    }
    // A phase error of 1 degree leaves an error 35 dB below the signal.
    EXPECT_LT(errorPower / signalPower, std::pow(10.0, -3.0));
  }
  const std::vector<int> pilotSymbols = {1440, 1475, 2916, 2951};
  for (const int k : {0, 1439, 1476, 2915, 2952}) EXPECT_FALSE(CJDvbExtractPayload::IsPilotSymbol(k)) << k;
  for (const int k : pilotSymbols) EXPECT_TRUE(CJDvbExtractPayload::IsPilotSymbol(k)) << k;
}

TEST(CJDvbExtractPayload, BadSettingsAreRefused) {
  const auto ramp = RampBlock(1000);
  const CJCArrayTD& block = *ramp;
  CJCArrayTD noRate(1000);
  const auto run = [](const CJCArrayTD* input, int standard, int type, int frameLength,
                      double symbolRate, int waveformId) {
    return [=] {
      CJDvbExtractPayload extract;
      extract.SetInput(input);
      extract.SetStandard(standard);
      extract.SetSymbolType(type);
      extract.SetFrameLength(frameLength);
      extract.SetSymbolRate(symbolRate);
      extract.SetWaveformId(waveformId);
      (void)extract.Compute();
    };
  };
  const std::string trail = "CJDvbExtractPayload::Compute\n";
  const std::string slotsTrail = "CJDvb::DvbsNumSlotsPerFrame\n" + trail;
  const ExpectedError cases[] = {
      {"null", run(nullptr, 1, 2, 1, 1e6, 1), 0, "Null pointer to input data.", trail},
      {"no rate", run(&noRate, 1, 2, 1, 1e6, 1), 0, "Invalid input sample rate.", trail},
      {"standard 0", run(&block, 0, 2, 1, 1e6, 1), 0, "Unknown DVB standard.", trail},
      {"standard 4", run(&block, 4, 2, 1, 1e6, 1), 0, "Unknown DVB standard.", trail},
      {"symbol rate", run(&block, 1, 2, 1, 0.0, 1), 0, "Invalid symbol rate.", trail},
      {"S2 64-APSK", run(&block, 1, SYMBOL_64APSK, 1, 1e6, 1), 0, "Unsupported symbol type.", trail},
      {"S2 rotated 8-PSK", run(&block, 1, SYMBOL_8PSK_ROTATED, 1, 1e6, 1), 0,
       "Unsupported symbol type.", trail},
      {"S2 medium", run(&block, 1, 2, DVB_FRAME_MEDIUM, 1e6, 1), 0, "Unsupported frame length.", trail},
      {"S2X 16-QAM", run(&block, 3, SYMBOL_16QAM, 1, 1e6, 1), 0, "Unsupported symbol type.", trail},
      {"S2X length 4", run(&block, 3, 2, 4, 1e6, 1), 0, "Unsupported frame length.", trail},
      {"S2X medium QPSK", run(&block, 3, 2, DVB_FRAME_MEDIUM, 1e6, 1), 0,
       "Unsupported symbol type for the frame length.", slotsTrail},
      {"S2X short 256-APSK", run(&block, 3, SYMBOL_256APSK, DVB_FRAME_SHORT, 1e6, 1), 0,
       "Unsupported symbol type for the frame length.", slotsTrail},
      {"RCS2 waveform 5", run(&block, 2, 2, 1, 1e6, 5), 0, "The DVB-RCS2 waveform ID is not valid.",
       trail},
  };
  ExpectErrors(cases);
}
