// CJFFT forward transforms beside a bare FFTW plan of the same size and flags (FFTW_ESTIMATE, out
// of place), so that the wrapper's overhead shows directly; each compares its fastest pass.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AnchorComparison.h"

#include "core/CJArrayMath.h"
#include "dsp/CJFFT.h"

namespace {

using Buffer = std::unique_ptr<CJComplex[], CJArrayMath::Deleter>;

// The engine is seeded afresh on each call, so both benchmarks transform identical samples for a
// given n.
Buffer RandomBuffer(int n) {
  Buffer buffer(CJArrayMath::AllocComplex(n));
  std::mt19937 engine(1);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  for (int i = 0; i < n; ++i) buffer[i] = CJComplex(part(engine), part(engine));
  return buffer;
}

void CJFFTForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer input = RandomBuffer(n);
  CJFFT fft;
  // Any set-up the first transform of this size needs happens here, outside the timed passes, just
  // as the bare plan is made before its loop.
  fft.Compute(input.get(), n, CJFFT::Type::Forward);
  anchor::KeepFastestPass(state, [&] {
    fft.Compute(input.get(), n, CJFFT::Type::Forward);
    benchmark::DoNotOptimize(fft.GetOutputData());
    benchmark::ClobberMemory();
  });
  state.SetItemsProcessed(state.iterations() * n);
}

void BareFFTWForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer input = RandomBuffer(n);
  const Buffer output(CJArrayMath::AllocComplex(n));
  // fftwf_complex is float[2], so the cast relies on CJComplex being two adjacent floats, real
  // part first.
  auto* const in = reinterpret_cast<fftwf_complex*>(input.get());
  auto* const out = reinterpret_cast<fftwf_complex*>(output.get());
  // The plan keeps both pointers, so the buffers must outlive it. FFTW_ESTIMATE leaves the arrays
  // untouched while planning; FFTW_MEASURE would overwrite the samples already in input.
  const fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  anchor::KeepFastestPass(state, [&] {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(output.get());
    benchmark::ClobberMemory();
  });
  fftwf_destroy_plan(plan);
  state.SetItemsProcessed(state.iterations() * n);
}

// Both registrations pick these sizes by index while main loops over them all, so a fourth size
// also needs an Arg on each registration, or main would ask for results that were not run.
constexpr int kFFTBenchSizes[] = {1024, 65536, 1048576};

}  // namespace

BENCHMARK(CJFFTForward)->Arg(kFFTBenchSizes[0])->Arg(kFFTBenchSizes[1])->Arg(kFFTBenchSizes[2]);
BENCHMARK(BareFFTWForward)->Arg(kFFTBenchSizes[0])->Arg(kFFTBenchSizes[1])->Arg(kFFTBenchSizes[2]);

int main(int argc, char** argv) {
  std::vector<anchor::Comparison> comparisons;
  for (const int n : kFFTBenchSizes) {
    const std::string size = std::to_string(n);
    // Rebuilds the names Google Benchmark gives the runs: Arg(1024) becomes "CJFFTForward/1024".
    comparisons.push_back({"CJFFT forward / bare FFTW plan", size, "CJFFTForward/" + size,
                           "BareFFTWForward/" + size});
  }
  return anchor::RunWithComparisons(argc, argv, comparisons);
}
