// Continuous 802.11a: 20 MS/s blocks each holding one 600-byte frame at 54 Mbit/s through the
// receiver manager, beside the same tools (burst finder, synchroniser, CJWLANaRcvr) on the same
// blocks in a plain loop. The manager should reach at least 90 % of the plain loop's blocks per
// second; its benchmark reports the ratio as "vs_plain_loop", taken from the fastest pass of each.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "EngineBench.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/ofdm/CJWLANFindFrame.h"
#include "demod/ofdm/CJWLANa.h"
#include "demod/ofdm/CJWLANaLongTS.h"
#include "demod/ofdm/CJWLANaRcvr.h"
#include "demod/ofdm/CJWLANaShortTS.h"
#include "demod/ofdm/CJWLANaTimeFreqSync.h"
#include "demod/ofdm/WLANaCodes.h"
#include "dsp/CJFFT.h"
#include "engine/CJWLANaRcvrMgr.h"

namespace {

// 16 SERVICE bits, 600 bytes and 6 tail bits in 216-bit symbols.
constexpr int kWLANaBenchSymbols = (16 + 600 * 8 + 6 + 215) / 216;
constexpr int kWLANaBenchBlockSamples = 4000;
constexpr int kWLANaBenchLeadSamples = 800;
constexpr int kWLANaBenchBlocksPerPass = 200;

double gWLANaPlainBestPassSec = 0.0;

// The preamble, then the DATA symbols (no SIGNAL symbol: the receiver is told rate and length) of
// random 64-QAM points with the standard's pilots, between silences.
const CJCArrayTD& WLANaBenchBlock() {
  static const std::unique_ptr<CJCArrayTD> block = [] {
    std::vector<CJComplex> samples(kWLANaBenchLeadSamples);
    CJWLANaShortTS shortTS;
    shortTS.Compute();
    CJWLANaLongTS longTS;
    longTS.Compute();
    for (const WLANaTrainingSequence* ts : {static_cast<const WLANaTrainingSequence*>(&shortTS),
                                            static_cast<const WLANaTrainingSequence*>(&longTS)}) {
      samples.insert(samples.end(), ts->GetTimeForm().begin(), ts->GetTimeForm().begin() + 160);
    }
    std::mt19937 gen(17);
    const float scale = 1.0F / std::sqrt(42.0F);
    auto level = [&] { return static_cast<float>(2 * static_cast<int>(gen() % 8) - 7) * scale; };
    CJFFT fft;
    std::array<CJComplex, CJWLANa::kFFTSize> bins{};
    for (int n = 0; n < kWLANaBenchSymbols; ++n) {
      bins.fill(CJComplex(0.0F, 0.0F));
      for (const std::int8_t bin : CJWLANa::GetDataBins()) bins[static_cast<std::size_t>(bin)] = CJComplex(level(), level());
      for (int p = 0; p < CJWLANa::kNumPilots; ++p) {
        const float pilot = static_cast<float>(CJWLANa::GetPilotPattern()[static_cast<std::size_t>(p)] *
                                               CJWLANa::PilotPolarity(n + 1));
        bins[static_cast<std::size_t>(CJWLANa::GetPilotBins()[static_cast<std::size_t>(p)])] = CJComplex(pilot, 0.0F);
      }
      fft.Compute(bins.data(), CJWLANa::kFFTSize, CJFFT::Type::Inverse);
      const CJComplex* t = fft.GetOutputData();
      samples.insert(samples.end(), t + CJWLANa::kFFTSize - CJWLANa::kGuardSamples, t + CJWLANa::kFFTSize);
      samples.insert(samples.end(), t, t + CJWLANa::kFFTSize);
    }
    samples.resize(kWLANaBenchBlockSamples);
    auto out = std::make_unique<CJCArrayTD>();
    out->Set(samples.data(), kWLANaBenchBlockSamples, CJWLANa::kSampleRateHz, 0.0);
    return out;
  }();
  return *block;
}

void BM_WLANaToolsPlainLoop(benchmark::State& state) {
  const CJCArrayTD& block = WLANaBenchBlock();
  CJWLANFindFrame finder;
  finder.SetGuardTime(5.0e-6);
  CJWLANaTimeFreqSync sync;
  CJWLANaRcvr rcvr;
  rcvr.SetAutoDetectSignal(false);
  rcvr.SetBitRate(WLANA_RATE_54MBPS);
  rcvr.SetNumSymbolsPerFrame(kWLANaBenchSymbols);
  gWLANaPlainBestPassSec = TimeBlockPasses(state, kWLANaBenchBlocksPerPass, [&] {
    for (int b = 0; b < kWLANaBenchBlocksPerPass; ++b) {
      finder.SetInput(&block);
      finder.Compute();
      sync.SetInput(&finder.GetNormalizedBurst());
      sync.Compute();
      rcvr.SetInput(&sync.GetOutput());
      rcvr.Compute();
      benchmark::DoNotOptimize(rcvr.GetAverageEVM());
    }
  });
  if (rcvr.GetNumDataValues() != kWLANaBenchSymbols * CJWLANa::kNumDataSubcarriers) {
    state.SkipWithError("The frame was not demodulated.");
  }
}
BENCHMARK(BM_WLANaToolsPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_WLANaRcvrMgrContinuous(benchmark::State& state) {
  auto copy = std::make_unique<CJCArrayTD>();
  copy->Set(&WLANaBenchBlock());
  const CJSnapshot<CJCArrayTD> block = MakeSnapshot(std::move(copy));
  CJWLANaRcvrMgr mgr;
  CJWLANaRcvrMgrSettings s;
  s.valid = true;
  s.autoDetectSignal = false;
  s.bitRate = WLANA_RATE_54MBPS;
  s.numSymbolsPerFrame = kWLANaBenchSymbols;
  mgr.SetSettings(s);
  const double best = TimeBlockPasses(state, kWLANaBenchBlocksPerPass, [&] {
    for (int b = 0; b < kWLANaBenchBlocksPerPass; ++b) {
      mgr.SetInputData(block);
      mgr.ComputeAll();
      benchmark::DoNotOptimize(mgr.GetResults().avgEVMPercent);
    }
  });
  if (!mgr.GetResults().frameFound || mgr.GetResults().avgEVMPercent > 1.0F) {
    state.SkipWithError("The frame was not demodulated.");
  }
  if (gWLANaPlainBestPassSec > 0.0) state.counters["vs_plain_loop"] = gWLANaPlainBestPassSec / best;
}
BENCHMARK(BM_WLANaRcvrMgrContinuous)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
