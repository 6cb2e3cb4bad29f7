#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJCarrierCorrect.h"
#include "demod/singlecarrier/CJCarrierDetect.h"
#include "demod/singlecarrier/CJPSKClockDetect.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJSymbolMeas.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgr.h"

// Continuous QPSK blocks of 1M samples at 4 samples per symbol through the PSK/QAM receiver, beside
// the same tools called in a plain loop: the receiver's step machine should cost next to nothing.

namespace {

constexpr int kPSKBenchSamples = 1 << 20;
constexpr double kPSKBenchSymbolRate = 1.0e6;
constexpr float kPSKBenchRollOff = 0.35F;

// Random QPSK impulses at every fourth sample shaped by a root-raised-cosine filter.
const CJCArrayTD& PSKBenchBlock() {
  static const std::unique_ptr<CJCArrayTD> shaped = [] {
    std::mt19937 gen(11);
    std::vector<CJComplex> impulses(kPSKBenchSamples, CJComplex(0.0F, 0.0F));
    for (int i = 0; i < kPSKBenchSamples; i += 4) {
      impulses[i] = CJComplex((gen() & 1U) != 0 ? 0.7071F : -0.7071F, (gen() & 1U) != 0 ? 0.7071F : -0.7071F);
    }
    CJCArrayTD block;
    block.Set(impulses.data(), kPSKBenchSamples, 4.0 * kPSKBenchSymbolRate, 0.0);
    CJRecvFilter filter;
    filter.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
    filter.SetAlpha(kPSKBenchRollOff);
    filter.SetOversampleRate(0);
    filter.SetSymbolRate(kPSKBenchSymbolRate);
    filter.SetInput(&block);
    filter.Compute();
    auto out = std::make_unique<CJCArrayTD>();
    out->Set(filter.GetOutput());
    return out;
  }();
  return *shaped;
}

void BM_PSKRcvrMgrBlock(benchmark::State& state) {
  CJPSKRcvrMgrSettings s;
  s.symbolType = SYMBOL_QPSK;
  s.symbolRateSps = kPSKBenchSymbolRate;
  s.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  s.receiveFilterParameter = kPSKBenchRollOff;
  CJPSKRcvrMgr mgr;
  mgr.SetSettings(&s);
  auto copy = std::make_unique<CJCArrayTD>();
  copy->Set(&PSKBenchBlock());
  const CJSnapshot<CJCArrayTD> block = MakeSnapshot(std::move(copy));
  for (auto _ : state) {
    mgr.SetInputData(block);
    mgr.ComputeAll();
    benchmark::DoNotOptimize(mgr.GetResults().esNodB);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PSKRcvrMgrBlock)->Unit(benchmark::kMillisecond);

void BM_PSKToolsPlainLoop(benchmark::State& state) {
  const CJCArrayTD& input = PSKBenchBlock();
  CJRecvFilter filter;
  filter.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
  filter.SetAlpha(kPSKBenchRollOff);
  CJPSKClockDetect clock;
  clock.SetConstrained(true);
  clock.SetMinFrequency(0.95 * kPSKBenchSymbolRate);
  clock.SetMaxFrequency(1.05 * kPSKBenchSymbolRate);
  CJCResampleCZT resampler;
  CJCarrierDetect detect;
  detect.SetSymbolType(SYMBOL_QPSK);
  CJCarrierCorrect correct;
  CJPSKIdealSymbolsFromSymbols slicer;
  slicer.SetSymbolType(SYMBOL_QPSK);
  CJSymbolMeas meas;
  meas.SetSymbolType(SYMBOL_QPSK);
  CJCArrayTD working;
  for (auto _ : state) {
    filter.SetOversampleRate(0);
    filter.SetSymbolRate(kPSKBenchSymbolRate);
    filter.SetInput(&input);
    filter.Compute();
    working.Set(filter.GetOutput());
    working.RemoveData(8, 8);
    clock.SetInput(&working);
    clock.DoSearch();
    const int ovs = static_cast<int>(working.GetSampleRate() / clock.GetSymbolRate() + 0.01);
    resampler.SetOutputParameters(ovs * clock.GetSymbolRate(), clock.GetTimingOffset());
    resampler.SetInput(&working);
    resampler.Compute();
    working.Set(resampler.GetOutput());
    working.RemoveData(2 * ovs, 2 * ovs);
    detect.SetOversample(ovs);
    detect.SetInput(&working);
    detect.Compute();
    correct.SetFrequencyShift(-detect.GetFrequencyOffset());
    correct.SetPhase(-detect.GetPhase());
    correct.SetInput(&working);
    correct.Compute();
    detect.FreeMemory();
    slicer.SetOversample(ovs);
    slicer.SetInput(correct.GetOutput());
    slicer.Compute();
    meas.SetSymbols(&slicer.GetSymbols());
    meas.SetIdealSymbols(&slicer.GetIdealSymbols());
    meas.Compute();
    benchmark::DoNotOptimize(meas.GetSNR());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PSKToolsPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
