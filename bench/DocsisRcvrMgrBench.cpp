#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJDocsisNoiseFilter.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgr.h"

// Continuous DOCSIS 256-QAM blocks of 1M samples at 30.72 MS/s through the DOCSIS receiver, beside
// the same decimation, resampling, noise filter and single-carrier stages called in a plain loop:
// the receiver's step machine should cost next to nothing.

namespace {

constexpr int kDocsisBenchSamples = 1 << 20;
constexpr double kDocsisBenchSymbolRate = 5360537.0;
constexpr double kDocsisBenchSampleRate = 30.72e6;
constexpr float kDocsisBenchRollOff = 0.12F;

// Random 256-QAM impulses at six samples per symbol, shaped by a root-raised-cosine filter and
// resampled to 30.72 MS/s.
const CJCArrayTD& DocsisBenchBlock() {
  static const std::unique_ptr<CJCArrayTD> shaped = [] {
    constexpr int kSamplesPerSymbol = 6;
    const int n = kDocsisBenchSamples * 6 / 5 + 1024;
    std::mt19937 gen(13);
    std::vector<CJComplex> impulses(static_cast<std::size_t>(n), CJComplex(0.0F, 0.0F));
    auto level = [&gen] { return static_cast<float>(2 * static_cast<int>(gen() % 16U) - 15); };
    for (int i = 0; i < n; i += kSamplesPerSymbol) impulses[static_cast<std::size_t>(i)] = CJComplex(level(), level());
    CJCArrayTD block;
    block.Set(impulses.data(), n, kSamplesPerSymbol * kDocsisBenchSymbolRate, 0.0);
    CJRecvFilter filter;
    filter.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
    filter.SetAlpha(kDocsisBenchRollOff);
    filter.SetOversampleRate(0);
    filter.SetSymbolRate(kDocsisBenchSymbolRate);
    filter.SetInput(&block);
    filter.Compute();
    CJCResampleCZT resampler;
    resampler.SetOutputParameters(kDocsisBenchSampleRate, 0.0);
    resampler.SetInput(filter.GetOutput());
    resampler.Compute();
    auto out = std::make_unique<CJCArrayTD>();
    out->Set(resampler.GetOutput());
    out->LimitToNumPoints(kDocsisBenchSamples);
    return out;
  }();
  return *shaped;
}

void BM_DocsisRcvrMgrBlock(benchmark::State& state) {
  CJDocsisRcvrMgrSettings s;
  s.symbolType = SYMBOL_256QAM;
  CJDocsisRcvrMgr mgr;
  mgr.SetSettings(&s);
  auto copy = std::make_unique<CJCArrayTD>();
  copy->Set(&DocsisBenchBlock());
  const CJSnapshot<CJCArrayTD> block = MakeSnapshot(std::move(copy));
  // The first block plans the transforms of every size; a continuous run pays that once.
  mgr.SetInputData(block);
  mgr.ComputeAll();
  for (auto _ : state) {
    mgr.SetInputData(block);
    mgr.ComputeAll();
    benchmark::DoNotOptimize(mgr.GetResults().esNodB);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DocsisRcvrMgrBlock)->Unit(benchmark::kMillisecond);

void BM_DocsisToolsPlainLoop(benchmark::State& state) {
  const CJCArrayTD& input = DocsisBenchBlock();
  CJSingleCarrierChain chain;
  chain.Configure(SYMBOL_256QAM, kDocsisBenchSymbolRate, false, CJRecvFilter::kFilterRootRaisedCosine,
                  kDocsisBenchRollOff);
  CJDocsisNoiseFilter noiseFilter;
  CJPSKMeasResults results;
  auto runBlock = [&] {
    CJCArrayTD& working = chain.GetWorking();
    working.Set(&input);
    chain.Decimate(2);
    chain.ResampleTo(3.0 * kDocsisBenchSymbolRate, 0.0);
    noiseFilter.Apply(working.GetData(), working.GetNumPoints(), working.GetSampleRate());
    working.Set(noiseFilter.GetOutputData(), noiseFilter.GetNumOutputPoints(), working.GetSampleRate(), 0.0);
    chain.ReceiveFilter();
    chain.DetectClock(results, kDocsisBenchSampleRate);
    chain.Resample();
    chain.RecoverCarrier(results);
    chain.Slice();
    chain.Measure(results);
  };
  runBlock();
  for (auto _ : state) {
    runBlock();
    benchmark::DoNotOptimize(results.esNodB);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DocsisToolsPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
