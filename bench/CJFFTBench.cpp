// CJFFT forward transforms beside a bare FFTW plan of the same size and flags (FFTW_ESTIMATE, out
// of place), so that the wrapper's overhead shows directly.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <memory>
#include <random>

#include "core/CJArrayMath.h"
#include "dsp/CJFFT.h"

namespace {

using Buffer = std::unique_ptr<CJComplex[], CJArrayMath::Deleter>;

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
  fft.Compute(input.get(), n, CJFFT::Type::Forward);
  for (auto _ : state) {
    fft.Compute(input.get(), n, CJFFT::Type::Forward);
    benchmark::DoNotOptimize(fft.GetOutputData());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BareFFTWForward(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer input = RandomBuffer(n);
  const Buffer output(CJArrayMath::AllocComplex(n));
  auto* const in = reinterpret_cast<fftwf_complex*>(input.get());
  auto* const out = reinterpret_cast<fftwf_complex*>(output.get());
  const fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(output.get());
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(CJFFTForward)->Arg(1024)->Arg(65536)->Arg(1048576);
BENCHMARK(BareFFTWForward)->Arg(1024)->Arg(65536)->Arg(1048576);
