// The averaged spectrum of a 4M-point block, beside scipy.signal.welch on a block of the same size
// timed by bench/welch_reference.py in the same run:
//   - equal work: 2047 segments of 4096 points on the 4096 FFT bins, as welch(nperseg 4096,
//     noverlap 2048) does (the hop is 2046 here: (N - L) / 2047 in integers);
//   - the same segments on a grid of 4096 points from -fs/2 to +fs/2 inclusive, which only the
//     chirp-z transform serves;
//   - automatic settings (RBW fs / 400, 1601 points, 100 averages).
// Each case counts the block points its segments read; the program ends with scipy's time over ours
// for each of the three.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "AnchorComparison.h"

#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "dsp/CJAvgSpectrum.h"
#include "dsp/CJDSPWindow.h"

namespace {

constexpr int kNumPoints = 4 * 1024 * 1024;
constexpr int kSegmentLength = 4096;
constexpr int kNumSegments = 2047;
constexpr double kSampleRateHz = 1e6;

const CJCArrayTD& NoiseBlock() {
  static const std::unique_ptr<CJCArrayTD> block = [] {
    std::vector<CJComplex> points(kNumPoints);
    std::mt19937 engine(1);
    std::normal_distribution<float> part(0.0f, 1.0f);
    for (CJComplex& p : points) p = CJComplex(part(engine), part(engine));
    auto b = std::make_unique<CJCArrayTD>();
    b->Set(points.data(), kNumPoints, kSampleRateHz, 0.0);
    return b;
  }();
  return *block;
}

// Segments of kSegmentLength points, numFreqs points from -fs/2 to stopHz.
void SetEqualWork(CJAvgSpectrum& spectrum, double stopHz) {
  spectrum.SetAutoRBWOn(false);
  spectrum.SetRBW(CJDSPWindow::CalcRBWFromNumPoints(kSampleRateHz, kSegmentLength, 8));
  spectrum.SetAutoNumAvgsOn(false);
  spectrum.SetNumAvgs(kNumSegments);
  spectrum.SetAutoNumFreqsOn(false);
  spectrum.SetNumFreqs(kSegmentLength);
  spectrum.SetAutoFreqLimitsOn(false);
  spectrum.SetFreqLimits(-kSampleRateHz / 2.0, stopHz);
}

void Run(benchmark::State& state, CJAvgSpectrum& spectrum) {
  spectrum.SetInput(&NoiseBlock());
  spectrum.Compute();
  anchor::KeepFastestPass(state, [&] {
    spectrum.Compute();
    benchmark::DoNotOptimize(spectrum.GetOutput()->GetData());
  });
  state.SetItemsProcessed(state.iterations() * spectrum.GetNumPointsRead());
}

void AvgSpectrumEqualWork(benchmark::State& state) {
  CJAvgSpectrum spectrum;
  SetEqualWork(spectrum, kSampleRateHz / 2.0 - kSampleRateHz / kSegmentLength);
  Run(state, spectrum);
}

void AvgSpectrumEqualWorkChirpZ(benchmark::State& state) {
  CJAvgSpectrum spectrum;
  SetEqualWork(spectrum, kSampleRateHz / 2.0);
  Run(state, spectrum);
}

void AvgSpectrumAutomatic(benchmark::State& state) {
  CJAvgSpectrum spectrum;
  Run(state, spectrum);
}

void ScipyWelch(benchmark::State& state) {
  anchor::ReportAnchor(state, anchor::TimePythonScript("welch_reference.py", ""), kNumPoints);
}

BENCHMARK(AvgSpectrumEqualWork)->Unit(benchmark::kMillisecond);
BENCHMARK(AvgSpectrumEqualWorkChirpZ)->Unit(benchmark::kMillisecond);
BENCHMARK(AvgSpectrumAutomatic)->Unit(benchmark::kMillisecond);
BENCHMARK(ScipyWelch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"CJAvgSpectrum equal work / scipy.signal.welch", "4M", "AvgSpectrumEqualWork",
        "ScipyWelch"},
       {"CJAvgSpectrum chirp-z grid / scipy.signal.welch", "4M", "AvgSpectrumEqualWorkChirpZ",
        "ScipyWelch"},
       {"CJAvgSpectrum automatic / scipy.signal.welch", "4M", "AvgSpectrumAutomatic",
        "ScipyWelch"}});
}
