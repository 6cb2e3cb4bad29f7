/*
 * Times CJArrayMath's level, phase, smoothing, peak-search and iterated-product routines, with
 * NumPy beside level and phase. Apart from the iterated product, which only writes, the routines
 * read a decaying phasor built before timing starts. RunOnPhasor holds the steps shared by the
 * level and phase benchmarks. The pairs in main are found by benchmark name and size, so they must
 * follow the registrations.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "AnchorComparison.h"
#include "core/CJArrayMath.h"

namespace {

template <typename T>
using Buffer = std::unique_ptr<T[], CJArrayMath::Deleter>;

// A slowly turning phasor: every routine below sees realistic, non-constant samples.
Buffer<CJComplex> Phasor(int n) {
  // Not const, unlike the buffers elsewhere: a const unique_ptr could not be moved out to the
  // caller.
  Buffer<CJComplex> samples(CJArrayMath::AllocComplex(n));
  // The factor turns each sample by about 3 degrees, a full turn in 120 samples, and its modulus
  // of about 0.99997 shrinks 0.5 to roughly 0.064 over 65536 samples. The level therefore varies
  // without nearing zero, where a logarithm would diverge, and the phase wraps some 546 times.
  CJArrayMath::CreateIteratedProduct(samples.get(), n, CJComplex(0.5f, 0.0f), CJComplex(0.9986f, 0.0523f));
  return samples;
}

// Runs routine(in, out, n) from the phasor into floats, in points per second.
template <typename Routine>
void RunOnPhasor(benchmark::State& state, Routine routine) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  const Buffer<float> out(CJArrayMath::AllocFloat(n));
  anchor::KeepFastestPass(state, [&] {
    routine(in.get(), out.get(), n);
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_LogMagdBm(benchmark::State& state) {
  // The lambda fixes the fourth argument so that the call fits the (in, out, n) shape RunOnPhasor
  // expects.
  RunOnPhasor(state, [](const CJComplex* in, float* out, int n) {
    CJArrayMath::LogMagdBm(in, out, n, -200.0f);
  });
}
BENCHMARK(BM_LogMagdBm)->Arg(65536);

void BM_Phase(benchmark::State& state) {
  RunOnPhasor(state, [](const CJComplex* in, float* out, int n) { CJArrayMath::Phase(in, out, n); });
}
BENCHMARK(BM_Phase)->Arg(65536);

void BM_UnwrapPhaseDeg(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  const Buffer<float> out(CJArrayMath::AllocFloat(n));
  anchor::KeepFastestPass(state, [&] {
    CJArrayMath::UnwrapPhaseDeg(in.get(), out.get(), n);
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnwrapPhaseDeg)->Arg(65536);

void BM_IteratedProduct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> out(CJArrayMath::AllocComplex(n));
  anchor::KeepFastestPass(state, [&] {
    // 0.36 + 0.64 = 1, so the product keeps its magnitude however long the run; a modulus of 0.99
    // would sink into subnormal floats after about 8,700 steps and could distort the timing.
    CJArrayMath::CreateIteratedProduct(out.get(), n, CJComplex(1.0f, 0.0f), CJComplex(0.6f, 0.8f));
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IteratedProduct)->Arg(65536);

// One sum per output point: the cost grows with the window.
void BM_SmoothComplex(benchmark::State& state) {
  const int n = 16384;
  // The benchmark argument is the window here, while n stays fixed; items still count output
  // points, so the reported rate drops as the window widens.
  const int window = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  const Buffer<CJComplex> out(CJArrayMath::AllocComplex(n));
  anchor::KeepFastestPass(state, [&] {
    CJArrayMath::Smooth(in.get(), out.get(), n, window);
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SmoothComplex)->Arg(5)->Arg(101);

void BM_FindMaxMag(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in = Phasor(n);
  anchor::KeepFastestPass(state, [&] {
    int index = 0;
    // There is no output buffer to keep alive, so the returned value is what stops the search from
    // being dropped as dead code.
    benchmark::DoNotOptimize(CJArrayMath::FindMaxMag(in.get(), n, &index));
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindMaxMag)->Arg(65536);

using anchor::NumpyAnchor;
BENCHMARK_CAPTURE(NumpyAnchor, logmag, "logmag 65536", 65536)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(NumpyAnchor, phase, "phase 65536", 65536)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"CJArrayMath::LogMagdBm / numpy 10 log10(|x|^2)", "64k", "BM_LogMagdBm/65536",
        "NumpyAnchor/logmag"},
       {"CJArrayMath::Phase / numpy.angle", "64k", "BM_Phase/65536", "NumpyAnchor/phase"}});
}
