// Throughput of the block-sized chirp-z resampling and of the correlating receiver's correlation,
// in input samples per second, beside scipy.signal.resample and scipy.signal.correlate on data of
// the same size; like the anchors, each compares its fastest pass. Each of ours also reports, as
// multiples of its input, the memory it holds beyond its output between blocks
// ("held_over_input": set-up, buffers and plans), the most it holds beyond its output at any
// moment of a block ("peak_over_input") and of the first block, which makes the set-up
// ("setup_peak_over_input").
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "AnchorComparison.h"
#include "HeapPeak.h"
#include "core/CJCArrayTD.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJCorrelate.h"

namespace {

constexpr int kBlockPoints = 1000000;
constexpr int kRefPoints = 10000;
constexpr double kInputRateHz = 1e6;

std::vector<CJComplex> RandomPoints(int n, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (CJComplex& p : points) p = CJComplex(part(engine), part(engine));
  return points;
}

// Heap bytes as a multiple of the input's: (bytes - baseline - kept) / input.
double OverInput(double bytes, double baseline, double kept, double inputBytes) {
  return (bytes - baseline - kept) / inputBytes;
}

// A block of 1M samples to outputRate with delay; the set-up is made before timing, as in a stream
// of equal blocks.
void ResampleBlock(benchmark::State& state, double outputRateHz, double delaySec) {
  const std::vector<CJComplex> points = RandomPoints(kBlockPoints, 1);
  CJCArrayTD block;
  block.Set(points.data(), kBlockPoints, kInputRateHz, 0.0);
  const double inputBytes = kBlockPoints * double{sizeof(CJComplex)};
  const double before = heap_peak::BytesInUse();
  heap_peak::MarkPeak();
  CJCResampleCZT resampler;
  resampler.SetOutputParameters(outputRateHz, delaySec);
  resampler.SetInput(&block);
  resampler.Compute();
  const double setupPeak = heap_peak::PeakBytes();
  const double outputBytes = resampler.GetOutput()->GetNumPoints() * double{sizeof(CJComplex)};
  heap_peak::MarkPeak();
  resampler.Compute();
  state.counters["peak_over_input"] =
      OverInput(heap_peak::PeakBytes(), before, outputBytes, inputBytes);
  state.counters["setup_peak_over_input"] = OverInput(setupPeak, before, outputBytes, inputBytes);
  state.counters["held_over_input"] =
      OverInput(heap_peak::BytesInUse(), before, outputBytes, inputBytes);
  anchor::KeepFastestPass(state, [&] {
    resampler.Compute();
    benchmark::DoNotOptimize(resampler.GetOutput()->GetData());
  });
  state.SetItemsProcessed(state.iterations() * kBlockPoints);
}

// Ratio 1.25: the output grid is that of an inverse FFT.
void BM_ResampleBy1_25(benchmark::State& state) { ResampleBlock(state, 1.25e6, 0.0); }
// Ratio 3/7 with a delay: no whole output length, the chirp-z transform evaluates the output.
void BM_ResampleBy3_7(benchmark::State& state) { ResampleBlock(state, 3e6 / 7.0, 0.3e-6); }

// Every lag of a 1M-sample block against a 10k-sample reference, coefficient normalisation.
void BM_CorrelateWithReference(benchmark::State& state) {
  const std::vector<CJComplex> signal = RandomPoints(kBlockPoints, 2);
  const std::vector<CJComplex> reference = RandomPoints(kRefPoints, 3);
  const double inputBytes = kBlockPoints * double{sizeof(CJComplex)};
  const double before = heap_peak::BytesInUse();
  heap_peak::MarkPeak();
  CJCorrelate correlate;
  correlate.ComputeDefaultLags(signal.data(), kBlockPoints, reference.data(), kRefPoints);
  const double setupPeak = heap_peak::PeakBytes();
  heap_peak::MarkPeak();
  correlate.ComputeDefaultLags(signal.data(), kBlockPoints, reference.data(), kRefPoints);
  state.counters["peak_over_input"] = OverInput(heap_peak::PeakBytes(), before, 0.0, inputBytes);
  state.counters["setup_peak_over_input"] = OverInput(setupPeak, before, 0.0, inputBytes);
  state.counters["held_over_input"] = OverInput(heap_peak::BytesInUse(), before, 0.0, inputBytes);
  anchor::KeepFastestPass(state, [&] {
    correlate.ComputeDefaultLags(signal.data(), kBlockPoints, reference.data(), kRefPoints);
    benchmark::DoNotOptimize(correlate.GetCoefficients());
  });
  state.SetItemsProcessed(state.iterations() * kBlockPoints);
}

using anchor::NumpyAnchor;
constexpr auto kUnit = benchmark::kMillisecond;
BENCHMARK(BM_ResampleBy1_25)->Unit(kUnit);
BENCHMARK(BM_ResampleBy3_7)->Unit(kUnit);
BENCHMARK(BM_CorrelateWithReference)->Unit(kUnit);
// The 3/7 output count is ours: 1e6 points less the delay's 0.3 input samples, at 3/7 the rate.
// scipy.signal.resample applies no delay, so its anchor has none; ours does the same work with or
// without one (the delay moves only the constants of the chirps), so the two compare equal work.
BENCHMARK_CAPTURE(NumpyAnchor, ScipyResampleBy1_25, "resample 1000000 1250000", kBlockPoints)
    ->Unit(kUnit)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(NumpyAnchor, ScipyResampleBy3_7, "resample 1000000 428571", kBlockPoints)
    ->Unit(kUnit)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(NumpyAnchor, ScipyCorrelate, "correlate 1000000 10000", kBlockPoints)
    ->Unit(kUnit)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"CJCResampleCZT x1.25 / scipy.signal.resample", "1M", "BM_ResampleBy1_25",
        "NumpyAnchor/ScipyResampleBy1_25"},
       {"CJCResampleCZT x3/7, delay 0.3 us / scipy.signal.resample", "1M", "BM_ResampleBy3_7",
        "NumpyAnchor/ScipyResampleBy3_7"},
       {"CJCorrelate / scipy.signal.correlate", "1M x 10k", "BM_CorrelateWithReference",
        "NumpyAnchor/ScipyCorrelate"}});
}
