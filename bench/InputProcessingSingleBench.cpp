// The fixed spectrum analyser's "Single" on a 22M-sample capture at 1 MS/s, from Start until the
// engine is idle again, behind decimation by 4 and behind resampling to 300 kHz, beside the plain
// analyser on the same capture. Behind processing the engine reads and streams four kept blocks'
// worth of the capture into one kept block; the ratio to the plain analyser's single block shows
// what the streaming and gathering cost on top of the rate change itself. The three run in turn in
// every pass, so that the load of a shared machine falls on all three alike; each keeps its fastest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "AnchorComparison.h"
#include "EngineBench.h"
#include "core/CJError.h"

namespace {

constexpr std::int64_t kFileSamples = 22020096;
constexpr double kSampleRateHz = 1e6;
constexpr std::int32_t kBlockSamples = 4 << 20;

enum Processing : std::size_t { kPlain, kDecimationBy4, kResamplingTo300kHz, kNumProcessings };

// The fastest pass of each, in seconds; 0 until the passes have run.
std::array<double, kNumProcessings> gBestSec{};

CJSampleRateMgrSettings SettingsOf(Processing processing) {
  CJSampleRateMgrSettings s;
  if (processing == kDecimationBy4) {
    s.decimationOn = true;
    s.decimationRate = 4;
  } else if (processing == kResamplingTo300kHz) {
    s.arbResampleOn = true;
    s.arbResampleOutputRateHz = 300e3;
  }
  return s;
}

void BM_AnalyserSingleInTurn(benchmark::State& state) {
  try {
    const BenchCaptureFile file("single-bench", kFileSamples, kSampleRateHz);
    std::array<std::unique_ptr<BenchEngine>, kNumProcessings> engines;
    for (std::size_t p = 0; p < kNumProcessings; ++p) {
      engines[p] = std::make_unique<BenchEngine>(file.Path(), kBlockSamples, kSampleRateHz);
      engines[p]->UseSingle(SettingsOf(static_cast<Processing>(p)));
    }
    gBestSec.fill(1e30);
    for (auto _ : state) {
      for (std::size_t p = 0; p < kNumProcessings; ++p) gBestSec[p] = std::min(gBestSec[p], engines[p]->RunSingle());
    }
  } catch (const CJError& e) {
    gBestSec.fill(0.0);
    state.SkipWithError(e.GetMessage().c_str());
  }
}

// The fastest pass of one processing, as the comparisons read it.
void BM_AnalyserSingle(benchmark::State& state, Processing processing) {
  anchor::ReportAnchor(state, gBestSec[processing], kFileSamples);
}

}  // namespace

BENCHMARK(BM_AnalyserSingleInTurn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_AnalyserSingle, plain, kPlain)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyserSingle, decimation_by_4, kDecimationBy4)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyserSingle, resampling_to_300kHz, kResamplingTo300kHz)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// "anchor / ours" reads as how many times the plain analyser's time the processed one takes.
int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"analyser \"Single\" behind decimation by 4 / plain", "22M at 1 MS/s", "BM_AnalyserSingle/plain",
        "BM_AnalyserSingle/decimation_by_4"},
       {"analyser \"Single\" behind resampling to 300 kHz / plain", "22M at 1 MS/s", "BM_AnalyserSingle/plain",
        "BM_AnalyserSingle/resampling_to_300kHz"}});
}
