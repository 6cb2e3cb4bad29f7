#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "AnchorComparison.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJDocsisNoiseFilter.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDocsisRcvrMgr.h"

// Continuous DOCSIS 256-QAM blocks of 4M samples at 30.72 MS/s through the DOCSIS receiver: its
// first block (plans and tables included) and its steady blocks, each beside the block's own
// duration (real time at the usual capture rate), and the steady receiver beside the same
// decimation, resampling, carrier centring, noise filter and single-carrier stages called in a
// plain loop (the receiver's step machine should cost next to nothing); fastest passes.

namespace {

constexpr int kDocsisBenchSamples = 1 << 22;
constexpr double kDocsisBenchSymbolRate = 5360537.0;
constexpr double kDocsisBenchSampleRate = 30.72e6;
constexpr float kDocsisBenchRollOff = 0.12F;
// The stretch on which the receiver centres the carrier before its filters.
constexpr int kDocsisBenchCentringStretch = 16384;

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

const CJSnapshot<CJCArrayTD>& DocsisBenchSnapshot() {
  static const CJSnapshot<CJCArrayTD> block = [] {
    auto copy = std::make_unique<CJCArrayTD>();
    copy->Set(&DocsisBenchBlock());
    return MakeSnapshot(std::move(copy));
  }();
  return block;
}

void RunDocsisBlock(CJDocsisRcvrMgr& mgr) {
  mgr.SetInputData(DocsisBenchSnapshot());
  mgr.ComputeAll();
  benchmark::DoNotOptimize(mgr.GetResults().esNodB);
}

const CJDocsisRcvrMgrSettings& DocsisBenchSettings() {
  static const CJDocsisRcvrMgrSettings settings = [] {
    CJDocsisRcvrMgrSettings s;
    s.symbolType = SYMBOL_256QAM;
    return s;
  }();
  return settings;
}

// The first block of a fresh receiver (registered first, one iteration).
void BM_DocsisRcvrMgrFirstBlock(benchmark::State& state) {
  DocsisBenchSnapshot();
  anchor::TimeEachBlock(state, [] {
    CJDocsisRcvrMgr mgr;
    mgr.SetSettings(DocsisBenchSettings());
    RunDocsisBlock(mgr);
  });
  state.SetItemsProcessed(state.iterations() * kDocsisBenchSamples);
}
BENCHMARK(BM_DocsisRcvrMgrFirstBlock)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_DocsisRcvrMgrBlock(benchmark::State& state) {
  CJDocsisRcvrMgr mgr;
  mgr.SetSettings(DocsisBenchSettings());
  // The first block plans the transforms of every size; a continuous run pays that once.
  RunDocsisBlock(mgr);
  anchor::KeepFastestPass(state, [&] { RunDocsisBlock(mgr); });
  state.SetItemsProcessed(state.iterations() * kDocsisBenchSamples);
}
BENCHMARK(BM_DocsisRcvrMgrBlock)->Unit(benchmark::kMillisecond);

void BM_DocsisToolsPlainLoop(benchmark::State& state) {
  const CJCArrayTD& input = DocsisBenchBlock();
  CJSingleCarrierChain chain;
  chain.Configure(SYMBOL_256QAM, kDocsisBenchSymbolRate, false, CJRecvFilter::kFilterRootRaisedCosine,
                  kDocsisBenchRollOff);
  CJDocsisNoiseFilter noiseFilter;
  CJDocsisNoiseFilter centringFilter;
  CJPSKMeasResults results;
  auto runBlock = [&] {
    CJCArrayTD& working = chain.GetWorking();
    working.Set(&input);
    chain.Decimate(2);
    chain.ResampleTo(3.0 * kDocsisBenchSymbolRate, 0.0);
    centringFilter.Apply(working.GetData(), kDocsisBenchCentringStretch, working.GetSampleRate());
    chain.RemoveCarrierBeforeClock(
        {centringFilter.GetOutputData(), static_cast<std::size_t>(centringFilter.GetNumOutputPoints())}, results);
    noiseFilter.Apply(working.GetData(), working.GetNumPoints(), working.GetSampleRate());
    working.Set(noiseFilter.GetOutputData(), noiseFilter.GetNumOutputPoints(), working.GetSampleRate(), 0.0);
    chain.ReceiveFilter();
    chain.DetectClock(results, kDocsisBenchSampleRate);
    chain.Resample();
    chain.RecoverCarrier(results);
    chain.Slice();
    chain.FollowCarrier(results);
    chain.Measure(results);
  };
  runBlock();
  anchor::KeepFastestPass(state, [&] {
    runBlock();
    benchmark::DoNotOptimize(results.esNodB);
  });
  state.SetItemsProcessed(state.iterations() * kDocsisBenchSamples);
}
BENCHMARK(BM_DocsisToolsPlainLoop)->Unit(benchmark::kMillisecond);

void RealTimeAt30_72MSps(benchmark::State& state) {
  anchor::RealTimeAnchor(state, kDocsisBenchSamples, kDocsisBenchSampleRate);
}
BENCHMARK(RealTimeAt30_72MSps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"DOCSIS receiver, first block, vs real time at 30.72 MS/s", "4M samples",
        "BM_DocsisRcvrMgrFirstBlock", "RealTimeAt30_72MSps"},
       {"DOCSIS receiver, steady block, vs real time at 30.72 MS/s", "4M samples",
        "BM_DocsisRcvrMgrBlock", "RealTimeAt30_72MSps"},
       {"DOCSIS receiver vs its stages in a plain loop", "4M samples", "BM_DocsisRcvrMgrBlock",
        "BM_DocsisToolsPlainLoop"}});
}
