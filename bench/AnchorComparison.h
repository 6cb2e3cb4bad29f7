#pragma once
// Our benchmarks beside their anchors (numpy, scipy, plain read(), bare FFTW, real time): after
// every run each comparison prints its ratio, anchor time over ours (above 1: ours is faster),
// whatever the flags (repetitions, aggregates only) or the filter. Both sides are timed by the same
// statistic, the fastest pass: ours through KeepFastestPass, the anchors' scripts as the fastest of
// their calls. A case that the filter skipped runs on its own first, so a ratio never rests on a
// missing or stale time. Where PELTA_BENCH_SUMMARY names a
// file, each comparison also appends a line "case<TAB>size<TAB>ours<TAB>anchor<TAB>ratio" to it
// for scripts/bench's closing table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace anchor {

// One comparison: our benchmark and the anchor's, each named without its options, as
// "Function/args" ("BM_Resample/1000000", "ScipyResample").
struct Comparison {
  std::string caseName;
  std::string size;
  std::string ours;
  std::string anchor;
};

// A counter in which a benchmark may keep its fastest pass in seconds; the comparison then uses it
// in place of the mean time, so that other load on the machine weighs little.
inline constexpr const char* kBestPassCounter = "best_pass_s";

// Runs pass once per benchmark iteration and keeps the fastest in kBestPassCounter, as the anchors
// keep the fastest of their runs.
template <typename Pass>
void KeepFastestPass(benchmark::State& state, Pass&& pass) {
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  state.counters[kBestPassCounter] = best;
}

// The benchmark's name without its options: "Function/args".
inline std::string ShortName(const benchmark::BenchmarkReporter::Run& run) {
  const benchmark::BenchmarkName& name = run.run_name;
  return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// Shows the usual table and keeps the seconds of one iteration of every benchmark: its best-pass
// counter when it has one, else its real time per iteration; of repetitions, the mean.
class SecondsRecorder : public benchmark::ConsoleReporter {
 public:
  // The machine's description once, not again for the cases that run after the filtered run.
  bool ReportContext(const Context& context) override {
    if (contextShown_) return true;
    contextShown_ = true;
    return ConsoleReporter::ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      const auto best = run.counters.find(kBestPassCounter);
      seconds_[ShortName(run)] =
          best != run.counters.end()
              ? static_cast<double>(best->second)
              : run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // 0 when the benchmark has not run, or failed.
  [[nodiscard]] double Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
  bool contextShown_ = false;
};

// "26.6 ms", "46.0 us".
inline std::string FormatSeconds(double seconds) {
  char text[32];
  if (seconds <= 0.0) return "n/a";
  if (seconds >= 1.0) {
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  } else if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  }
  return text;
}

// The allocator settings the anchors run with. With glibc's defaults every numpy or scipy buffer
// above the dynamic mmap threshold is mapped afresh and faulted in page by page on every call, a
// cost that our code, which keeps its buffers, does not pay. No mmap at all (glibc caps the mmap
// threshold at 32 MiB, below the buffers of a 4M-point anchor) and no trimming keep freed buffers in
// the heap, as a long-running program would.
inline constexpr const char* kAnchorAllocatorSettings =
    "MALLOC_MMAP_MAX_=0 MALLOC_TRIM_THRESHOLD_=4294967296 MALLOC_TOP_PAD_=67108864";

// The best time in seconds that /usr/bin/python3 script (beside the benchmark sources) prints as
// its last number, run with kAnchorAllocatorSettings; 0 when it could not run.
inline double TimePythonScript(const std::string& script, const std::string& arguments) {
  const std::string command = std::string("env ") + kAnchorAllocatorSettings + " /usr/bin/python3 '" +
                              std::string(PELTA_BENCH_DIR) + "/" + script + "' " + arguments;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return 0.0;
  double seconds = 0.0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) std::sscanf(line, "%lf", &seconds);
  return ::pclose(pipe) == 0 ? seconds : 0.0;
}

// The body of an anchor benchmark, registered with UseManualTime()->Iterations(1): seconds as its
// time per iteration, items processed per iteration; skipped when the anchor could not run.
inline void ReportAnchor(benchmark::State& state, double seconds, std::int64_t items) {
  if (seconds <= 0.0) {
    state.SkipWithError("the anchor did not run (/usr/bin/python3 with numpy and scipy needed)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.SetItemsProcessed(items * state.iterations());
}

// The anchor of a receiver: the duration of a block of samples at sampleRateHz, which a receiver
// at or under it keeps up with. Registered like the other anchors.
inline void RealTimeAnchor(benchmark::State& state, std::int64_t samples, double sampleRateHz) {
  ReportAnchor(state, static_cast<double>(samples) / sampleRateHz, samples);
}

// The time of block() per iteration, for a benchmark registered with UseManualTime(): a first
// block, whose set-up (a fresh receiver made inside block) must not be left out.
template <typename Block>
void TimeEachBlock(benchmark::State& state, Block&& block) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    block();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
  }
}

// An anchor timed by numpy_anchors.py with its case and sizes, as BENCHMARK_CAPTURE(NumpyAnchor,
// name, "case sizes", items).
inline void NumpyAnchor(benchmark::State& state, const char* arguments, std::int64_t items) {
  ReportAnchor(state, TimePythonScript("numpy_anchors.py", arguments), items);
}

// The whole main of a benchmark program with comparisons.
inline int RunWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SecondsRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  for (const Comparison& c : comparisons) {
    for (const std::string& name : {c.ours, c.anchor}) {
      if (recorder.Seconds(name) <= 0.0) {
        benchmark::RunSpecifiedBenchmarks(&recorder, "^" + name + "(/|$)");
      }
    }
  }
  benchmark::Shutdown();
  FILE* summary = nullptr;
  if (const char* path = std::getenv("PELTA_BENCH_SUMMARY"); path != nullptr && *path != '\0') {
    summary = std::fopen(path, "a");
  }
  // Apart from the table, whose colours end at the start of the next line.
  std::printf("\n");
  for (const Comparison& c : comparisons) {
    const double ours = recorder.Seconds(c.ours);
    const double anchorSeconds = recorder.Seconds(c.anchor);
    char ratio[32] = "n/a";
    if (ours > 0.0 && anchorSeconds > 0.0) {
      std::snprintf(ratio, sizeof ratio, "%.2f", anchorSeconds / ours);
    }
    std::printf("ratio %s (%s): ours %s, %s %s, anchor / ours = %s\n", c.caseName.c_str(),
                c.size.c_str(), FormatSeconds(ours).c_str(), c.anchor.c_str(),
                FormatSeconds(anchorSeconds).c_str(), ratio);
    if (summary != nullptr) {
      std::fprintf(summary, "%s\t%s\t%s\t%s\t%s\n", c.caseName.c_str(), c.size.c_str(),
                   FormatSeconds(ours).c_str(), FormatSeconds(anchorSeconds).c_str(), ratio);
    }
  }
  if (summary != nullptr) std::fclose(summary);
  return 0;
}

}  // namespace anchor
