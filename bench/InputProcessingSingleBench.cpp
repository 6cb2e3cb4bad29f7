// The fixed spectrum analyser's "Single" on a 22M-sample capture at 1 MS/s, from Start until the
// engine is idle again, behind decimation by 4 and behind resampling to 300 kHz, beside the plain
// analyser on the same capture. Behind processing the engine reads and streams four kept blocks'
// worth of the capture into one kept block; the ratio to the plain analyser's single block shows
// what the streaming and gathering cost on top of the rate change itself.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AnchorComparison.h"
#include "EngineBench.h"
#include "core/CJError.h"

namespace {

constexpr std::int64_t kFileSamples = 22020096;
constexpr double kSampleRateHz = 1e6;
constexpr std::int32_t kBlockSamples = 4 << 20;

const BenchCaptureFile& File() {
  static const BenchCaptureFile file("single-bench", kFileSamples, kSampleRateHz);
  return file;
}

void TimeSingle(benchmark::State& state, const CJSampleRateMgrSettings& processing) {
  try {
    BenchEngine engine(File().Path(), kBlockSamples, kSampleRateHz);
    state.counters[anchor::kBestPassCounter] = engine.TimeSingle(state, processing);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
  }
}

void BM_AnalyserSinglePlain(benchmark::State& state) { TimeSingle(state, CJSampleRateMgrSettings()); }

void BM_AnalyserSingleDecimationBy4(benchmark::State& state) {
  CJSampleRateMgrSettings processing;
  processing.decimationOn = true;
  processing.decimationRate = 4;
  TimeSingle(state, processing);
}

void BM_AnalyserSingleResamplingTo300kHz(benchmark::State& state) {
  CJSampleRateMgrSettings processing;
  processing.arbResampleOn = true;
  processing.arbResampleOutputRateHz = 300e3;
  TimeSingle(state, processing);
}

}  // namespace

BENCHMARK(BM_AnalyserSinglePlain)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnalyserSingleDecimationBy4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnalyserSingleResamplingTo300kHz)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ratios are processed over plain: "anchor / ours" reads as how many times the plain single
// block's time the processed one takes.
int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"analyser \"Single\" behind decimation by 4 / plain", "22M at 1 MS/s", "BM_AnalyserSinglePlain",
        "BM_AnalyserSingleDecimationBy4"},
       {"analyser \"Single\" behind resampling to 300 kHz / plain", "22M at 1 MS/s", "BM_AnalyserSinglePlain",
        "BM_AnalyserSingleResamplingTo300kHz"}});
}
