// The averaged spectrum of a 4M-point block, beside scipy.signal.welch on a block of the same size
// timed by bench/welch_reference.py in the same run:
//   - equal work: 2047 segments of 4096 points on the 4096 FFT bins, as welch(nperseg 4096,
//     noverlap 2048) does (the hop is 2046 here: (N - L) / 2047 in integers);
//   - the same segments on a grid of 4096 points from -fs/2 to +fs/2 inclusive, which only the
//     chirp-z transform serves;
//   - automatic settings (RBW fs / 400, 1601 points, 100 averages).
// After the benchmarks the program prints scipy's time over ours for equal work and for the
// automatic settings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
  for (auto _ : state) {
    spectrum.Compute();
    benchmark::DoNotOptimize(spectrum.GetOutput()->GetData());
  }
  state.SetItemsProcessed(state.iterations() * kNumPoints);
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

BENCHMARK(AvgSpectrumEqualWork)->Unit(benchmark::kMillisecond);
BENCHMARK(AvgSpectrumEqualWorkChirpZ)->Unit(benchmark::kMillisecond);
BENCHMARK(AvgSpectrumAutomatic)->Unit(benchmark::kMillisecond);

// Shows the usual table and keeps each benchmark's real time per iteration in seconds.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) {
        seconds[run.benchmark_name()] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// scipy's best time in seconds from the reference script, 0 when it could not run.
double TimeScipyWelch() {
  const std::filesystem::path script =
      std::filesystem::path(PELTA_BENCH_DIR) / "welch_reference.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0.0;
  double seconds = 0.0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) std::sscanf(line, "%lf", &seconds);
  return pclose(pipe) == 0 ? seconds : 0.0;
}

void PrintRatio(const char* what, const RecordingReporter& reporter, const char* name,
                double scipySeconds) {
  const auto found = reporter.seconds.find(name);
  if (found == reporter.seconds.end() || found->second <= 0.0) return;
  std::printf("%s: ours %.1f ms, scipy.signal.welch %.1f ms, scipy / ours = %.2f\n", what,
              found->second * 1e3, scipySeconds * 1e3, scipySeconds / found->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.seconds.empty()) return 0;
  const double scipySeconds = TimeScipyWelch();
  if (scipySeconds <= 0.0) {
    std::printf("scipy.signal.welch could not be timed (/usr/bin/python3 with scipy needed)\n");
    return 0;
  }
  PrintRatio("equal work", reporter, "AvgSpectrumEqualWork", scipySeconds);
  PrintRatio("equal work, chirp-z grid", reporter, "AvgSpectrumEqualWorkChirpZ", scipySeconds);
  PrintRatio("automatic settings", reporter, "AvgSpectrumAutomatic", scipySeconds);
  return 0;
}
