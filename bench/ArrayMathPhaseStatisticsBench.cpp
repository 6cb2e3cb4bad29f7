#include <benchmark/benchmark.h>

#include <memory>

#include "core/CJArrayMath.h"

namespace {

template <typename T>
using Buffer = std::unique_ptr<T[], CJArrayMath::Deleter>;

// A slowly turning phasor: every routine below sees realistic, non-constant samples.
Buffer<CJComplex> Phasor(int n) {
  Buffer<CJComplex> samples(CJArrayMath::AllocComplex(n));
  CJArrayMath::CreateIteratedProduct(samples.get(), n, CJComplex(0.5f, 0.0f), CJComplex(0.9986f, 0.0523f));
  return samples;
}

void BM_LogMagdBm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  const Buffer<float> out(CJArrayMath::AllocFloat(n));
  for (auto _ : state) {
    CJArrayMath::LogMagdBm(in.get(), out.get(), n, -200.0f);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LogMagdBm)->Arg(65536);

void BM_UnwrapPhaseDeg(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  const Buffer<float> out(CJArrayMath::AllocFloat(n));
  for (auto _ : state) {
    CJArrayMath::UnwrapPhaseDeg(in.get(), out.get(), n);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnwrapPhaseDeg)->Arg(65536);

void BM_IteratedProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> out(CJArrayMath::AllocComplex(n));
  for (auto _ : state) {
    CJArrayMath::CreateIteratedProduct(out.get(), n, CJComplex(1.0f, 0.0f), CJComplex(0.6f, 0.8f));
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IteratedProduct)->Arg(65536);

// One sum per output point: the cost grows with the window.
void BM_SmoothComplex(benchmark::State& state) {
  const int n = 16384;
  const int window = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  const Buffer<CJComplex> out(CJArrayMath::AllocComplex(n));
  for (auto _ : state) {
    CJArrayMath::Smooth(in.get(), out.get(), n, window);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SmoothComplex)->Arg(5)->Arg(101);

void BM_FindMaxMag(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  for (auto _ : state) {
    int index = 0;
    benchmark::DoNotOptimize(CJArrayMath::FindMaxMag(in.get(), n, &index));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindMaxMag)->Arg(65536);

}  // namespace
