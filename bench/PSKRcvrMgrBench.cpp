#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "AnchorComparison.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgr.h"

// Continuous QPSK blocks of 4M samples at 10 MS/s, at 4 and at 10 samples per symbol (the symbol
// clock 20 ppm off, so that no block holds a whole number of symbols), through the PSK/QAM receiver:
// its first block (what a user waits after pressing Single, plans and tables included) and its
// steady blocks after a warm-up, each beside the block's own duration (real time), and the steady
// receiver beside the same stages called in a plain loop (the step machine should cost next to
// nothing). Steady passes alternate between two consecutive blocks of the stream, whose clock
// timing differs, as in a run.

namespace {

constexpr int kPSKBenchSamples = 1 << 22;
constexpr double kPSKBenchSampleRate = 10.0e6;
constexpr float kPSKBenchRollOff = 0.35F;

constexpr double kPSKBenchClockOffset = 20e-6;

using PSKBenchBlocks = std::array<CJSnapshot<CJCArrayTD>, 2>;

// Random QPSK impulses at every samplesPerSymbol-th sample shaped by a root-raised-cosine filter,
// taken 20 ppm faster, cut into two consecutive blocks.
const PSKBenchBlocks& PSKBenchStream(int samplesPerSymbol) {
  static std::map<int, PSKBenchBlocks> streams;
  auto found = streams.find(samplesPerSymbol);
  if (found != streams.end()) return found->second;
  const int total = 2 * kPSKBenchSamples + 1024;
  std::mt19937 gen(11);
  std::vector<CJComplex> impulses(static_cast<std::size_t>(total), CJComplex(0.0F, 0.0F));
  for (int i = 0; i < total; i += samplesPerSymbol) {
    impulses[static_cast<std::size_t>(i)] =
        CJComplex((gen() & 1U) != 0 ? 0.7071F : -0.7071F, (gen() & 1U) != 0 ? 0.7071F : -0.7071F);
  }
  CJCArrayTD stream;
  stream.Set(impulses.data(), total, kPSKBenchSampleRate, 0.0);
  CJRecvFilter filter;
  filter.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
  filter.SetAlpha(kPSKBenchRollOff);
  filter.SetOversampleRate(samplesPerSymbol);
  filter.SetInput(&stream);
  filter.Compute();
  CJCResampleCZT drift;
  drift.SetOutputParameters(kPSKBenchSampleRate * (1.0 + kPSKBenchClockOffset), 0.0);
  drift.SetInput(filter.GetOutput());
  drift.Compute();
  PSKBenchBlocks blocks;
  for (int b = 0; b < 2; ++b) {
    auto block = std::make_unique<CJCArrayTD>();
    block->Set(drift.GetOutput()->GetData() + b * kPSKBenchSamples, kPSKBenchSamples,
               kPSKBenchSampleRate, 0.0);
    blocks[static_cast<std::size_t>(b)] = MakeSnapshot(std::move(block));
  }
  return streams.emplace(samplesPerSymbol, std::move(blocks)).first->second;
}

CJPSKRcvrMgrSettings PSKBenchSettings(int samplesPerSymbol) {
  CJPSKRcvrMgrSettings s;
  s.symbolType = SYMBOL_QPSK;
  s.symbolRateSps = kPSKBenchSampleRate / samplesPerSymbol;
  s.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  s.receiveFilterParameter = kPSKBenchRollOff;
  return s;
}

void RunPSKBlock(CJPSKRcvrMgr& mgr, const CJSnapshot<CJCArrayTD>& block) {
  mgr.SetInputData(block);
  mgr.ComputeAll();
  benchmark::DoNotOptimize(mgr.GetResults().esNodB);
}

// The first block of a fresh receiver in a process that has run no other (registered first, one
// iteration): what a user waits after pressing Single.
void BM_PSKRcvrMgrFirstBlock(benchmark::State& state) {
  const int samplesPerSymbol = static_cast<int>(state.range(0));
  const CJSnapshot<CJCArrayTD>& block = PSKBenchStream(samplesPerSymbol)[0];
  const CJPSKRcvrMgrSettings settings = PSKBenchSettings(samplesPerSymbol);
  anchor::TimeEachBlock(state, [&] {
    CJPSKRcvrMgr mgr;
    mgr.SetSettings(settings);
    RunPSKBlock(mgr, block);
  });
  state.SetItemsProcessed(state.iterations() * kPSKBenchSamples);
}
BENCHMARK(BM_PSKRcvrMgrFirstBlock)
    ->Arg(4)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Steady blocks after a warm-up block, fastest of the passes.
void BM_PSKRcvrMgrBlock(benchmark::State& state) {
  const int samplesPerSymbol = static_cast<int>(state.range(0));
  const PSKBenchBlocks& blocks = PSKBenchStream(samplesPerSymbol);
  const CJPSKRcvrMgrSettings settings = PSKBenchSettings(samplesPerSymbol);
  CJPSKRcvrMgr mgr;
  mgr.SetSettings(settings);
  RunPSKBlock(mgr, blocks[0]);
  std::size_t next = 1;
  anchor::KeepFastestPass(state, [&] {
    RunPSKBlock(mgr, blocks[next]);
    next ^= 1U;
  });
  state.SetItemsProcessed(state.iterations() * kPSKBenchSamples);
}
BENCHMARK(BM_PSKRcvrMgrBlock)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The receiver's stages called in a plain loop, warmed up the same way.
void BM_PSKToolsPlainLoop(benchmark::State& state) {
  const int samplesPerSymbol = static_cast<int>(state.range(0));
  const PSKBenchBlocks& blocks = PSKBenchStream(samplesPerSymbol);
  CJSingleCarrierChain chain;
  chain.Configure(SYMBOL_QPSK, kPSKBenchSampleRate / samplesPerSymbol, false,
                  CJRecvFilter::kFilterRootRaisedCosine, kPSKBenchRollOff);
  CJPSKMeasResults results;
  std::size_t next = 0;
  auto runBlock = [&] {
    chain.GetWorking().Set(blocks[next].get());
    next ^= 1U;
    chain.DetectClockThroughFilter(results);
    chain.Resample();
    chain.RecoverCarrierThroughFilter(results);
    chain.FilterAtDetectedRate();
    chain.Slice();
    chain.Measure(results);
    benchmark::DoNotOptimize(results.esNodB);
  };
  runBlock();
  anchor::KeepFastestPass(state, runBlock);
  state.SetItemsProcessed(state.iterations() * kPSKBenchSamples);
}
BENCHMARK(BM_PSKToolsPlainLoop)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The duration of one block at 10 MS/s: a receiver at or under it keeps up with that rate.
void RealTimeAt10MSps(benchmark::State& state) {
  anchor::RealTimeAnchor(state, kPSKBenchSamples, kPSKBenchSampleRate);
}
BENCHMARK(RealTimeAt10MSps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const std::string size = "4M samples";
  return anchor::RunWithComparisons(
      argc, argv,
      {{"PSK/QAM receiver, first block, 4 samples/symbol, vs real time at 10 MS/s", size,
        "BM_PSKRcvrMgrFirstBlock/4", "RealTimeAt10MSps"},
       {"PSK/QAM receiver, first block, 10 samples/symbol, vs real time at 10 MS/s", size,
        "BM_PSKRcvrMgrFirstBlock/10", "RealTimeAt10MSps"},
       {"PSK/QAM receiver, steady block, 4 samples/symbol, vs real time at 10 MS/s", size,
        "BM_PSKRcvrMgrBlock/4", "RealTimeAt10MSps"},
       {"PSK/QAM receiver, steady block, 10 samples/symbol, vs real time at 10 MS/s", size,
        "BM_PSKRcvrMgrBlock/10", "RealTimeAt10MSps"},
       {"PSK/QAM receiver vs its stages in a plain loop, 4 samples/symbol", size,
        "BM_PSKRcvrMgrBlock/4", "BM_PSKToolsPlainLoop/4"}});
}
