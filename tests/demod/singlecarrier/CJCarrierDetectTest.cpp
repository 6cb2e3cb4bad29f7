#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJCarrierDetect.h"
#include "dsp/CJFFT.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/ShapedWaveform.h"

namespace {

constexpr double kCarrierDetectSymbolRate = 1.0e6;
constexpr double kNoNoise = std::numeric_limits<double>::infinity();

int PowerOf(int symbolType) {
  switch (symbolType) {
    case SYMBOL_BPSK:
      return 2;
    case SYMBOL_16APSK:
    case SYMBOL_32APSK:
    case SYMBOL_64APSK:
      return 12;
    case SYMBOL_256APSK:
      return 32;
    case SYMBOL_DQPSK:
    case SYMBOL_8PSK:
    case SYMBOL_8PSK_ROTATED:
      return 8;
    default:
      return 4;
  }
}

// Held symbols at a whole number of samples per symbol, symbol k on sample k x oversample, turned
// by the carrier: the block as the receivers hand it over after resampling.
ShapedWaveform Resampled(int type, int numSymbols, int oversample, double offsetHz, double phaseDeg,
                         double esNodB, std::uint32_t seed) {
  WaveformSettings s;
  s.symbolType = type;
  s.numSymbols = numSymbols;
  s.symbolRateHz = kCarrierDetectSymbolRate;
  s.samplesPerSymbol = oversample;
  s.pulse = PulseShape::Rectangular;
  s.carrierOffsetHz = offsetHz;
  s.carrierPhaseDeg = phaseDeg;
  s.esNodB = esNodB;
  s.seed = seed;
  return ShapedWaveform(s);
}

// a - b folded into -period / 2 .. period / 2.
double Folded(double a, double b, double period) { return std::remainder(a - b, period); }

}  // namespace

// Offsets within the search range +-Rs / (8 M) and any phase: the offset comes within one zoom
// step 0.05 Rs / (M Ns) and the phase within the drift of half a zoom step over half the block,
// 4.5 / M degrees, modulo 360 / M. 8-PSK rotated reports the phase against its own points.
TEST(CJCarrierDetect, FindsOffsetAndPhaseWithinItsResolution) {
  struct Case {
    int type;
    int oversample;
    double rangeFraction;  // offset as a fraction of the search range
    double phaseDeg;
    double esNodB;
  };
  const Case cases[] = {
      {SYMBOL_BPSK, 4, 0.8, 50.0, kNoNoise},     {SYMBOL_QPSK, 4, -0.6, 31.0, kNoNoise},
      {SYMBOL_QPSK, 2, 0.3, -12.0, 20.0},        {SYMBOL_OQPSK, 1, 0.1, 5.0, kNoNoise},
      {SYMBOL_8PSK, 3, -0.9, 17.0, kNoNoise},    {SYMBOL_8PSK_ROTATED, 4, 0.45, 10.0, 30.0},
      {SYMBOL_DQPSK, 4, 0.2, -3.0, kNoNoise},    {SYMBOL_16APSK, 4, -0.5, 7.0, kNoNoise},
      {SYMBOL_16QAM, 4, 0.7, 40.0, 30.0},        {SYMBOL_64QAM, 8, -0.35, -25.0, kNoNoise},
      {SYMBOL_256QAM, 2, 0.55, 100.0, kNoNoise}, {SYMBOL_32APSK, 4, 0.6, -11.0, 30.0},
      {SYMBOL_64APSK, 2, -0.4, 20.0, kNoNoise},  {SYMBOL_256APSK, 4, 0.7, 3.0, kNoNoise},
  };
  constexpr int kNumSymbols = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(CJSymbol::TypeToString(c.type));
    const int m = PowerOf(c.type);
    const double offsetHz = c.rangeFraction * kCarrierDetectSymbolRate / (8.0 * m);
    const ShapedWaveform w =
        Resampled(c.type, kNumSymbols, c.oversample, offsetHz, c.phaseDeg, c.esNodB, 7);
    CJCarrierDetect detector;
    detector.SetOversample(c.oversample);
    detector.SetSymbolType(c.type);
    detector.SetInput(&w.block);
    detector.Compute();
    ASSERT_TRUE(detector.IsFound());
    EXPECT_NEAR(detector.GetFrequencyOffset(), offsetHz, 0.05 * kCarrierDetectSymbolRate / (m * kNumSymbols));
    EXPECT_NEAR(Folded(detector.GetPhase(), c.phaseDeg, 360.0 / m), 0.0, 4.5 / m + 0.2);
    if (c.type == SYMBOL_8PSK_ROTATED) {
      EXPECT_GT(detector.GetPhase(), 0.0f);
      EXPECT_LE(detector.GetPhase(), 45.0f);
    } else {
      EXPECT_LE(std::abs(detector.GetPhase()), 180.0 / m + 1e-4);
    }
  }
}

// QPSK at 1 Msym/s, 4 samples per symbol with a 1 kHz residual carrier: found within one zoom
// step. Without the zoom the offset is a whole number of coarse bins Rs / L, over M.
TEST(CJCarrierDetect, ZoomRefinesTheCoarseBin) {
  constexpr int kNumSymbols = 2000;
  const ShapedWaveform w = Resampled(SYMBOL_QPSK, kNumSymbols, 4, 1000.0, 0.0, kNoNoise, 3);
  CJCarrierDetect detector;
  detector.SetOversample(4);
  detector.SetSymbolType(SYMBOL_QPSK);
  detector.SetInput(w.block.GetData(), w.block.GetNumPoints(), w.block.GetSampleRate());
  detector.Compute();
  ASSERT_TRUE(detector.IsFound());
  EXPECT_NEAR(detector.GetFrequencyOffset(), 1000.0, 0.05 * kCarrierDetectSymbolRate / (4 * kNumSymbols));
  // Points at +-45 and +-135 degrees read as phase 0.
  EXPECT_NEAR(detector.GetPhase(), 0.0, 4.5 / 4 + 0.2);

  const double bin = kCarrierDetectSymbolRate / (4.0 * CJFFT::NextPowerOf2(kNumSymbols));
  detector.SetZoomOn(false);
  detector.Compute();
  ASSERT_TRUE(detector.IsFound());
  const double bins = 4.0 * detector.GetFrequencyOffset() / bin;
  EXPECT_NEAR(bins, std::round(bins), 1e-6);
  EXPECT_NEAR(detector.GetFrequencyOffset(), 1000.0, bin / (2.0 * 4));
}

// A line beyond the search range +-Rs / (8 M) leaks into the window strongest next to its edge:
// that is no carrier of the range, and taking it would leave the block turning. Noiseless blocks
// with offsets from just past the edge to six times the range: not found, or found at the offset.
TEST(CJCarrierDetect, OffsetsBeyondTheSearchRangeAreNotTakenForOnesAtItsEdge) {
  constexpr int kNumSymbols = 3000;
  for (const int type : {SYMBOL_BPSK, SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_64QAM}) {
    for (const double rangeFraction : {1.03, -1.1, 1.5, 2.6, -6.0}) {
      SCOPED_TRACE(std::string(CJSymbol::TypeToString(type)) + " at " + std::to_string(rangeFraction));
      const int m = PowerOf(type);
      const double offsetHz = rangeFraction * kCarrierDetectSymbolRate / (8.0 * m);
      const ShapedWaveform w = Resampled(type, kNumSymbols, 4, offsetHz, 10.0, kNoNoise, 3);
      CJCarrierDetect detector;
      detector.SetOversample(4);
      detector.SetSymbolType(type);
      detector.SetInput(&w.block);
      detector.Compute();
      if (detector.IsFound()) {
        EXPECT_NEAR(detector.GetFrequencyOffset(), offsetHz, 0.05 * kCarrierDetectSymbolRate / (m * kNumSymbols));
      }
    }
  }
}

// Noise alone, and an all-zero block, have no line: not found, offset and phase 0.
TEST(CJCarrierDetect, NoLineNoCarrier) {
  CJCarrierDetect detector;
  detector.SetOversample(2);
  for (const int type : {SYMBOL_BPSK, SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_16APSK, SYMBOL_32APSK}) {
    SCOPED_TRACE(type);
    WaveformSettings noise;
    noise.numSymbols = 0;
    noise.idleSamplesBefore = 4000;
    noise.esNodB = 0.0;
    noise.seed = static_cast<std::uint32_t>(type);
    const ShapedWaveform noiseOnly(noise);
    detector.SetSymbolType(type);
    detector.SetInput(&noiseOnly.block);
    detector.Compute();
    EXPECT_FALSE(detector.IsFound());
    EXPECT_EQ(detector.GetFrequencyOffset(), 0.0);
    EXPECT_EQ(detector.GetPhase(), 0.0f);
  }
  const std::vector<CJComplex> zeros(1000);
  detector.SetInput(zeros.data(), 1000, 2e6);
  detector.Compute();
  EXPECT_FALSE(detector.IsFound());
}

TEST(CJCarrierDetect, Errors) {
  const ShapedWaveform w = Resampled(SYMBOL_QPSK, 100, 2, 0.0, 0.0, kNoNoise, 1);
  CJCarrierDetect detector;
  const auto compute = [&detector, &w](int type, int oversample) {
    return [&detector, &w, type, oversample] {
      detector.SetInput(&w.block);
      detector.SetSymbolType(type);
      detector.SetOversample(oversample);
      detector.Compute();
    };
  };
  const auto set = [&detector](const CJComplex* data, int n, double fs) {
    return [&detector, data, n, fs] { detector.SetInput(data, n, fs); };
  };
  const std::string trail = "CJCarrierDetect::Compute\n";
  const std::string setTrail = "CJCarrierDetect::SetInput\n";
  std::vector<ExpectedError> cases = {
      {"no input", [&detector] { detector.Compute(); }, 0, "Null pointer to input data.", trail},
      {"oversample 0", compute(SYMBOL_QPSK, 0), 0, "Invalid symbol oversample rate.", trail},
      {"fewer samples than one symbol", compute(SYMBOL_QPSK, 201), 0, "Too few symbols to process.",
       trail},
      {"null data", set(nullptr, 10, 1e6), 0, "Null pointer to input data.", setTrail},
      {"no points", set(w.block.GetData(), 0, 1e6), 0, "Invalid number of input points.", setTrail},
      {"no rate", set(w.block.GetData(), 10, -1.0), 0, "Invalid sample rate.", setTrail},
      {"null block", [&detector] { detector.SetInput(static_cast<const CJCArrayTD*>(nullptr)); }, 0,
       "Null pointer to input data.", setTrail},
  };
  for (const int type : {SYMBOL_NONE, SYMBOL_D8PSK, SYMBOL_FSK2, SYMBOL_PI2_BPSK}) {
    cases.push_back({"unknown type", compute(type, 2), 0, "Unknown symbol type.", trail});
  }
  ExpectErrors(cases);

  // FreeMemory drops the input copy with the work buffers.
  compute(SYMBOL_QPSK, 2)();
  detector.FreeMemory();
  EXPECT_EQ(detector.GetNumPoints(), 0);
  EXPECT_EQ(CatchCJError([&detector] { detector.Compute(); }).GetMessage(),
            "Null pointer to input data.");
}

// The zoom's grid alone would leave the line up to half a step off; the line is found between
// its outputs. Noiseless QPSK with offsets a fifth of a zoom step apart: the offset within a
// fiftieth of a step and the phase within a tenth of a degree.
TEST(CJCarrierDetect, FindsTheLineBetweenTheZoomOutputs) {
  constexpr int kNumSymbols = 1000;
  constexpr int kPower = 4;
  const double step = 0.05 * kCarrierDetectSymbolRate / (kPower * kNumSymbols);
  CJCarrierDetect detector;
  detector.SetOversample(2);
  detector.SetSymbolType(SYMBOL_QPSK);
  for (int i = 0; i <= 5; ++i) {
    const double offsetHz = 1234.0 + 0.2 * i * step;
    SCOPED_TRACE(offsetHz);
    const ShapedWaveform w = Resampled(SYMBOL_QPSK, kNumSymbols, 2, offsetHz, 20.0, kNoNoise, 9);
    detector.SetInput(&w.block);
    detector.Compute();
    ASSERT_TRUE(detector.IsFound());
    EXPECT_NEAR(detector.GetFrequencyOffset(), offsetHz, step / 50.0);
    EXPECT_NEAR(Folded(detector.GetPhase(), 20.0, 90.0), 0.0, 0.1);
  }
}
