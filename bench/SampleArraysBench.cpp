// Costs of the sample-array operations that run once or more per block.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArray.h"

namespace {

std::vector<CJComplex> Block(int n) {
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = CJComplex(static_cast<float>(i % 97), 1.0f);
  return points;
}

// Refilling a block of unchanged size: a copy, no allocation.
void BM_SetBlockOfSameSize(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto points = Block(n);
  CJCArrayTD block;
  for (auto _ : state) {
    block.Set(points.data(), n, 1e6, 0.0);
    benchmark::DoNotOptimize(block.GetData());
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<std::int64_t>(sizeof(CJComplex)));
}
BENCHMARK(BM_SetBlockOfSameSize)->Arg(1 << 12)->Arg(1 << 20);

// The plots' cut of a visible window across the end of a block.
void BM_MakeCopyOfSubset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto points = Block(n);
  CJCArrayTD block;
  block.Set(points.data(), n, 1e6, 0.0);
  for (auto _ : state) benchmark::DoNotOptimize(block.MakeCopyOfSubset(n / 2, n));
}
BENCHMARK(BM_MakeCopyOfSubset)->Arg(1 << 12)->Arg(1 << 20);

// A drawn trace: the block's magnitudes in dB.
void BM_MakeCopyOfMagdB20(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto points = Block(n);
  CJCArrayTD block;
  block.Set(points.data(), n, 1e6, 0.0);
  for (auto _ : state) benchmark::DoNotOptimize(block.MakeCopyOfMagdB20());
}
BENCHMARK(BM_MakeCopyOfMagdB20)->Arg(1 << 12)->Arg(1 << 20);

}  // namespace
