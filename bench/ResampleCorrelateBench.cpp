// Throughput of the block-sized chirp-z resampling and of the correlating receiver's correlation,
// in input samples per second (items_per_second).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJCorrelate.h"

namespace {

std::vector<CJComplex> RandomPoints(int n, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (CJComplex& p : points) p = CJComplex(part(engine), part(engine));
  return points;
}

// A block of 1M samples to 1.25 times its rate; the set-up is made before timing, as in a stream
// of equal blocks.
void BM_ResampleBlockBy1_25(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<CJComplex> points = RandomPoints(n, 1);
  CJCArrayTD block;
  block.Set(points.data(), n, 1e6, 0.0);
  CJCResampleCZT resampler;
  resampler.SetOutputParameters(1.25e6, 0.0);
  resampler.SetInput(&block);
  resampler.Compute();
  for (auto _ : state) {
    resampler.Compute();
    benchmark::DoNotOptimize(resampler.GetOutput()->GetData());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResampleBlockBy1_25)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every lag of a 1M-sample block against a 10k-sample reference, coefficient normalisation.
void BM_CorrelateBlockWithReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  const std::vector<CJComplex> signal = RandomPoints(n, 2);
  const std::vector<CJComplex> reference = RandomPoints(m, 3);
  CJCorrelate correlate;
  correlate.ComputeDefaultLags(signal.data(), n, reference.data(), m);
  for (auto _ : state) {
    correlate.ComputeDefaultLags(signal.data(), n, reference.data(), m);
    benchmark::DoNotOptimize(correlate.GetCoefficients());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CorrelateBlockWithReference)->Args({1000000, 10000})->Unit(benchmark::kMillisecond);

}  // namespace
