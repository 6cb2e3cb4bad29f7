/*
 * Measures the throughput of four CJArrayMath routines on constant-filled arrays and sets two of
 * them, complex multiply and magnitude, beside NumPy. Each benchmark allocates and fills its
 * buffers first, so that KeepFastestPass times the routine alone, then reports the points handled.
 * The results are joined by benchmark name in main, so a renamed function or a changed Arg must be
 * carried into its strings.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "AnchorComparison.h"
#include "core/CJArrayMath.h"

namespace {

// Memory from the Alloc functions has to go back through this deleter; the default delete[] need
// not match it.
template <typename T>
using Buffer = std::unique_ptr<T[], CJArrayMath::Deleter>;

void BM_ComplexMultiply(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> a(CJArrayMath::AllocComplex(n));
  const Buffer<CJComplex> b(CJArrayMath::AllocComplex(n));
  const Buffer<CJComplex> out(CJArrayMath::AllocComplex(n));
  CJArrayMath::ValueFill(1.5f, a.get(), n);
  CJArrayMath::ValueFill(-0.5f, b.get(), n);
  anchor::KeepFastestPass(state, [&] {
    CJArrayMath::ArrayMult(a.get(), b.get(), out.get(), n);
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
// Three arrays of 8-byte points take 24 KiB at 1024 and 1.5 MiB at 65536, so the two sizes load
// the caches very differently.
BENCHMARK(BM_ComplexMultiply)->Arg(1024)->Arg(65536);

void BM_ComplexDivideInPlace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> a(CJArrayMath::AllocComplex(n));
  const Buffer<CJComplex> b(CJArrayMath::AllocComplex(n));
  CJArrayMath::ValueFill(1.5f, a.get(), n);
  // The quotient overwrites a, so each pass divides the previous result: a divisor of magnitude 2
  // would halve a every time until it reached zero.
  CJArrayMath::ValueFill(1.0f, b.get(), n);
  anchor::KeepFastestPass(state, [&] {
    CJArrayMath::ArrayDiv(a.get(), b.get(), n);
    benchmark::DoNotOptimize(a.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComplexDivideInPlace)->Arg(1024)->Arg(65536);

void BM_Magnitude(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<CJComplex> in(CJArrayMath::AllocComplex(n));
  const Buffer<float> out(CJArrayMath::AllocFloat(n));
  CJArrayMath::ValueFill(3.0f, in.get(), n);
  anchor::KeepFastestPass(state, [&] {
    CJArrayMath::Magnitude(in.get(), out.get(), n);
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Magnitude)->Arg(65536);

void BM_FloatToShort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Buffer<float> in(CJArrayMath::AllocFloat(n));
  const Buffer<std::int16_t> out(CJArrayMath::AllocShortInt(n));
  // 1234.5 lies within the 16-bit range of -32768 to 32767, so only in-range conversion is timed.
  CJArrayMath::ValueFill(1234.5f, in.get(), n);
  anchor::KeepFastestPass(state, [&] {
    CJArrayMath::CopyArray(in.get(), out.get(), n);
    benchmark::DoNotOptimize(out.get());
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FloatToShort)->Arg(65536);

using anchor::NumpyAnchor;
BENCHMARK_CAPTURE(NumpyAnchor, multiply, "multiply 65536", 65536)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(NumpyAnchor, magnitude, "magnitude 65536", 65536)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"CJArrayMath::ArrayMult / numpy x * y", "64k", "BM_ComplexMultiply/65536",
        "NumpyAnchor/multiply"},
       {"CJArrayMath::Magnitude / numpy.abs", "64k", "BM_Magnitude/65536",
        "NumpyAnchor/magnitude"}});
}
