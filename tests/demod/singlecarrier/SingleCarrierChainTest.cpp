#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ReceiveFront.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJCarrierCorrect.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJSymbolMeas.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJFFTPlan.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "support/ShapedWaveform.h"
#include "support/SymbolMapper.h"

namespace {

constexpr double kSingleCarrierChainSymbolRate = 1.0e6;

struct ChainCase {
  const char* name;
  int symbolType;
  double esNodB;
  int numSymbols;
  double samplesPerSymbol;
  double delaySymbols;
  double rangeFraction;  // carrier offset as a fraction of the carrier search range Rs / (8 M)
  double phaseDeg;
  double rollOff;
  bool exactRate;  // the clock measured at the known rate rather than searched
};

// The power of the carrier search: M = 8 for 8-PSK, 4 for QPSK and the square QAMs.
int ChainPowerOf(int symbolType) { return symbolType == SYMBOL_8PSK ? 8 : 4; }

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// Slices a carrier-corrected block and measures its Es/No.
struct ChainSliced {
  CJPSKIdealSymbolsFromSymbols slicer;
  float snrdB = 0.0f;

  void Run(int symbolType, int ovs, const CJCArrayTD* block) {
    slicer.SetOversample(ovs);
    slicer.SetSymbolType(symbolType);
    slicer.SetInput(block);
    slicer.Compute();
    CJSymbolMeas meas;
    meas.SetSymbolType(symbolType);
    meas.SetSymbols(&slicer.GetSymbols());
    meas.SetIdealSymbols(&slicer.GetIdealSymbols());
    meas.Compute();
    snrdB = meas.GetSNR();
  }
};

// What the chain made of one block: its decisions and measurement, and, to tell the carrier stage
// apart from the rest, the symbols after removing the true carrier instead.
struct ChainOutcome {
  CJSingleCarrierChain chain;
  CJPSKMeasResults results;
  ChainSliced trueCarrier;
  // Time of the first sliced symbol from sample 0 of the sent block.
  double firstSymbolSec = 0.0;
};

void Correct(const CJCArrayTD& block, double phaseDeg, double offsetHz, int symbolType, int ovs,
             ChainSliced& out) {
  CJCarrierCorrect correct;
  correct.SetPhase(static_cast<float>(-phaseDeg));
  correct.SetFrequencyShift(-offsetHz);
  correct.SetInput(&block);
  correct.Compute();
  out.Run(symbolType, ovs, correct.GetOutput());
}

// The production PSK/QAM receive chain on a block, stage by stage: receive filter, clock,
// resampling to a whole number of samples per symbol, carrier detection and correction, slicing
// and measurement.
void RunChain(const ChainCase& c, const WaveformSettings& sent, const ShapedWaveform& wave,
              ChainOutcome& out) {
  CJSingleCarrierChain& chain = out.chain;
  chain.Configure(c.symbolType, kSingleCarrierChainSymbolRate, c.exactRate,
                  CJRecvFilter::kFilterRootRaisedCosine, static_cast<float>(c.rollOff));
  chain.GetWorking().Set(&wave.block);
  const int dropped = chain.ReceiveFilter();
  const double fs = chain.GetWorking().GetSampleRate();
  ASSERT_TRUE(chain.DetectClock(out.results));
  chain.Resample();
  const int ovs = chain.GetSamplesPerSymbol();
  out.firstSymbolSec = dropped / fs - out.results.timingOffsetSec + 2.0 / out.results.symbolRateSps;
  CJCArrayTD resampled;
  resampled.Set(&chain.GetWorking());

  chain.RecoverCarrier(out.results);
  ASSERT_TRUE(out.results.carrierFound);
  chain.Slice();
  chain.Measure(out.results);

  const double truePhaseDeg =
      sent.carrierPhaseDeg + 360.0 * sent.carrierOffsetHz * out.firstSymbolSec;
  Correct(resampled, truePhaseDeg, sent.carrierOffsetHz, c.symbolType, ovs, out.trueCarrier);
}

// The largest fraction of decisions that equal the sent symbols, over the lags round the expected
// one and the turns by multiples of 360 / M that the power-of-M search cannot tell apart.
double CorrectFraction(const ShapedWaveform& wave, const ChainOutcome& out, int power) {
  const CJCArrayTD& decided = out.chain.GetIdealSymbols();
  const int expected =
      static_cast<int>(std::lround((out.firstSymbolSec - wave.firstSymbolTimeSec) * kSingleCarrierChainSymbolRate));
  double best = 0.0;
  for (int lag = expected - 2; lag <= expected + 2; ++lag) {
    for (int turn = 0; turn < power; ++turn) {
      const double angle = 2.0 * std::numbers::pi * turn / power;
      const CJComplex rotation(static_cast<float>(std::cos(angle)),
                               static_cast<float>(std::sin(angle)));
      int compared = 0;
      int equal = 0;
      for (int j = 0; j < decided.GetNumPoints(); ++j) {
        const int k = lag + j;
        if (k < 0 || k >= static_cast<int>(wave.symbols.size())) continue;
        ++compared;
        const CJComplex sent = wave.symbols[k] * rotation;
        if ((decided.GetData()[j] - sent).Mag() < 1e-3f) ++equal;
      }
      if (compared > 0) best = std::max(best, static_cast<double>(equal) / compared);
    }
  }
  return best;
}

// Error power, relative to the signal, that the power-of-M carrier estimate leaves on average
// over numSymbols. Raised to its power a PSK constellation collapses onto one point, a square QAM
// one does not: the pattern noise round the line, where it stands in quadrature with the line,
// moves the line's phase by 1 / (2 rho N) and tilts its frequency by as much again over the block,
// rho being the line's power over that quadrature noise per symbol; M^2 times smaller at the
// symbols.
double CarrierSelfNoisePower(int symbolType, int power, int numSymbols) {
  const SymbolMapper mapper(symbolType);
  const std::span<const CJComplex> points = mapper.GetPoints();
  const auto raised = [power](const CJComplex& point) {
    std::complex<double> v = 1.0;
    for (int m = 0; m < power; ++m) v *= std::complex<double>(point.re, point.im);
    return v;
  };
  std::complex<double> line = 0.0;
  for (const CJComplex& point : points) line += raised(point);
  line /= static_cast<double>(points.size());
  // Mean power of the pattern noise in quadrature with the line.
  double quadrature = 0.0;
  for (const CJComplex& point : points) {
    quadrature += std::pow(((raised(point) - line) * std::conj(line)).imag() / std::abs(line), 2);
  }
  quadrature /= static_cast<double>(points.size());
  const double rho = std::norm(line) / (2.0 * quadrature);
  return 1.0 / (rho * numSymbols * power * power);
}

// The Es/No of the sent noise together with the carrier estimate's pattern noise counted at four
// times its mean power, which the estimate (its phase and frequency errors, each Gaussian)
// exceeds in about 2 % of blocks.
double EsNoWithCarrierNoise(const ChainCase& c) {
  constexpr double kMeans = 4.0;
  const double selfNoise = CarrierSelfNoisePower(c.symbolType, ChainPowerOf(c.symbolType), c.numSymbols);
  return -10.0 * std::log10(std::pow(10.0, -c.esNodB / 10.0) + kMeans * selfNoise);
}

}  // namespace

class SingleCarrierChainTest : public testing::TestWithParam<ChainCase> {};

// Shaped blocks at any oversampling (2 only with a symbol instant on a sample), with a fractional
// delay and a carrier offset and phase within the search range, come out of the chain with at
// least 99.9 % of the decisions right and a measured Es/No within 0.5 dB of the sent one, with the
// clock searched or measured and the carrier taken off either with its true values or as
// detected. The power-of-M search leaves PSK nothing but the noise, while the fourth power of a
// square QAM keeps a pattern noise that moves the carrier line: there the detected carrier may
// cost what that pattern noise is expected to, and dense QAM takes longer blocks.
TEST_P(SingleCarrierChainTest, DecidesAndMeasures) {
  const ChainCase& c = GetParam();
  const int power = ChainPowerOf(c.symbolType);
  WaveformSettings s;
  s.symbolType = c.symbolType;
  s.numSymbols = c.numSymbols;
  s.symbolRateHz = kSingleCarrierChainSymbolRate;
  s.samplesPerSymbol = c.samplesPerSymbol;
  s.rollOff = c.rollOff;
  s.delaySymbols = c.delaySymbols;
  s.carrierOffsetHz = c.rangeFraction * kSingleCarrierChainSymbolRate / (8.0 * power);
  s.carrierPhaseDeg = c.phaseDeg;
  s.esNodB = c.esNodB;
  s.seed = static_cast<std::uint32_t>(std::hash<std::string>{}(c.name));
  const ShapedWaveform wave(s);
  ChainOutcome out;
  RunChain(c, s, wave, out);
  if (HasFatalFailure()) return;
  EXPECT_GE(CorrectFraction(wave, out, power), 0.999);
  EXPECT_NEAR(out.trueCarrier.snrdB, c.esNodB, 0.5);
  EXPECT_LE(out.results.esNodB, c.esNodB + 0.5);
  EXPECT_GE(out.results.esNodB, EsNoWithCarrierNoise(c) - 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    ShapedBlocks, SingleCarrierChainTest,
    testing::Values(
        ChainCase{"QPSK_2sps_searched", SYMBOL_QPSK, 30.0, 3000, 2.0, 0.0, 0.6, 20.0, 0.35, false},
        ChainCase{"QPSK_2p5sps_searched", SYMBOL_QPSK, 30.0, 3000, 2.5, 0.37, -0.8, -70.0, 0.35,
                  false},
        ChainCase{"QPSK_8sps_exact", SYMBOL_QPSK, 30.0, 3000, 8.0, 0.81, 0.3, 5.0, 0.22, true},
        ChainCase{"8PSK_4sps_searched", SYMBOL_8PSK, 30.0, 3000, 4.0, 0.6, 0.5, 33.0, 0.35, false},
        ChainCase{"8PSK_3p3sps_exact", SYMBOL_8PSK, 30.0, 3000, 3.3, 0.15, -0.4, -100.0, 0.25,
                  true},
        ChainCase{"16QAM_3sps_searched", SYMBOL_16QAM, 30.0, 3000, 3.0, 0.25, -0.5, 12.0, 0.25,
                  false},
        ChainCase{"16QAM_2sps_exact", SYMBOL_16QAM, 30.0, 3000, 2.0, 0.0, 0.2, 140.0, 0.35, true},
        ChainCase{"64QAM_5p5sps_searched", SYMBOL_64QAM, 30.0, 6000, 5.5, 0.8, 0.4, -45.0, 0.35,
                  false},
        ChainCase{"64QAM_6sps_exact", SYMBOL_64QAM, 30.0, 6000, 6.0, 0.5, -0.7, 60.0, 0.25, true},
        ChainCase{"256QAM_2p5sps_searched", SYMBOL_256QAM, 35.0, 12000, 2.5, 0.45, 0.35, 80.0, 0.25,
                  false},
        ChainCase{"256QAM_3sps_exact", SYMBOL_256QAM, 35.0, 12000, 3.0, 0.66, -0.25, -15.0, 0.35,
                  true},
        // Long enough for the resampler to shorten the block to a cheap transform length.
        ChainCase{"QPSK_4p1sps_long_searched", SYMBOL_QPSK, 30.0, 20000, 4.1, 0.3, 0.45, -25.0,
                  0.35, false}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });


// The stretch a receiver measures of its block: all of a block that fits, otherwise its first
// samples, as many as become the bound at the highest rate a later stage brings them to (one less
// when that rate is above the block's, whose resampled count rounds).
TEST(CJSingleCarrierChain, KeepsTheStretchThatStaysWithinTheBoundAtTheHighestRate) {
  struct Case {
    const char* name;
    int numPoints;
    double rateHz;
    double highestRateHz;
    int kept;
  };
  const Case cases[] = {
      {"fits at its own rate", 1000, 1e6, 1e6, 1000},
      {"cut at its own rate", 5000, 1e6, 1e6, 4096},
      {"fits when raised", 200, 1e6, 15e6, 200},
      {"cut when raised", 5000, 1e6, 15e6, 272},
      {"a lower later rate is no bound", 5000, 1e6, 1e5, 4096},
  };
  for (const Case& c : cases) {
    CJSingleCarrierChain chain;
    const std::vector<CJComplex> samples(static_cast<std::size_t>(c.numPoints), CJComplex(1.0F, 0.0F));
    chain.GetWorking().Set(samples.data(), c.numPoints, c.rateHz, 0.25);
    chain.KeepStretchWithin(c.highestRateHz, 4096);
    EXPECT_EQ(chain.GetWorking().GetNumPoints(), c.kept) << c.name;
    EXPECT_EQ(chain.GetWorking().GetTimeOrigin(), 0.25) << c.name;
  }
  CJSingleCarrierChain chain;
  const CJComplex one(1.0F, 0.0F);
  chain.GetWorking().Set(&one, 1, 1.0, 0.0);
  EXPECT_THROW(chain.KeepStretchWithin(1e9, 4096), CJError);
}
