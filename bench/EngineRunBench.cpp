// The fixed spectrum analyser running "Continuous" on an ".iqbin" capture in blocks of 4M samples
// through the real data manager thread (every window a hidden stand-in), beside the same reads of
// the file data manager and the same spectrum measurements in a plain loop. The engine should reach
// at least 90 % of the plain loop's blocks per second; the second benchmark reports the ratio as
// "vs_plain_loop", taken from the fastest pass of each so that other load on the machine weighs
// little.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "EngineBench.h"
#include "core/CJError.h"

namespace {

constexpr std::int64_t kFileSamples = std::int64_t{16} << 20;  // 128 MiB of samples
constexpr std::int32_t kBlockSamples = 4 << 20;
constexpr int kBlocksPerPass = static_cast<int>(kFileSamples / kBlockSamples);
constexpr double kSampleRateHz = 30.72e6;

// The fastest plain pass in seconds, for the ratio of the engine's benchmark.
double gPlainBestPassSec = 0.0;

const BenchCaptureFile& File() {
  static const BenchCaptureFile file("engine-bench", kFileSamples, kSampleRateHz);
  return file;
}

void BM_PlainReadsAndMeasurements(benchmark::State& state) {
  std::unique_ptr<PlainBlockLoop> loop;
  try {
    loop = std::make_unique<PlainBlockLoop>(File().Path(), kFileSamples, kBlockSamples);
    loop->Pass();
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  gPlainBestPassSec = TimeBlockPasses(state, kBlocksPerPass, [&] {
    loop->Pass();
    benchmark::DoNotOptimize(loop->LastBlock().GetData());
  });
}

void BM_EngineContinuous(benchmark::State& state) {
  double best = 0.0;
  try {
    BenchEngine engine(File().Path(), kBlockSamples, kSampleRateHz);
    best = engine.TimeRun(state, kBlocksPerPass);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  if (gPlainBestPassSec > 0.0) state.counters["vs_plain_loop"] = gPlainBestPassSec / best;
}

}  // namespace

BENCHMARK(BM_PlainReadsAndMeasurements)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EngineContinuous)->Unit(benchmark::kMillisecond)->MinTime(1.0);
