// Reading a text file of 1M lines "I Q" with the generic number-column reader: the whole file at
// once, and in consecutive blocks of 4096 samples as the engine reads it, each pass with a fresh
// reader (the count of the sample lines included). Beside them numpy.loadtxt of the same file; the
// program ends with numpy's time over each of ours (above 1 is faster than numpy), from the
// fastest pass of each. Rates are lines per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AnchorComparison.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJGenericTxtIQInputFile.h"

namespace {

constexpr std::int64_t kLines = 1000000;
constexpr std::int32_t kBlockSamples = 4096;
constexpr double kSampleRateHz = 1e6;

// The benchmark's file in a folder of its own, written once and removed at exit.
class BenchFile {
 public:
  BenchFile()
      : folder_(std::filesystem::temp_directory_path() /
                ("pelta-text-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "iq.txt").string();
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    std::string text;
    char digits[32];
    const auto append = [&](double value) {
      text.append(digits, std::to_chars(digits, digits + sizeof digits, value,
                                        std::chars_format::scientific, 6).ptr);
    };
    for (std::int64_t i = 0; i < kLines; ++i) {
      const double phase = 0.001 * static_cast<double>(i);
      append(std::cos(phase));
      text += ' ';
      append(std::sin(phase));
      text += '\n';
      if (text.size() > (1 << 20)) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
      }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ~BenchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

const BenchFile& File() {
  static const BenchFile file;
  return file;
}

// Runs pass once per iteration (skipping the benchmark on an error) and keeps the fastest pass for
// the comparison.
template <typename Pass>
void TimePasses(benchmark::State& state, Pass&& pass) {
  try {
    anchor::KeepFastestPass(state, pass);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  state.SetItemsProcessed(kLines * state.iterations());
}

// A reader of the file, as the data manager sets one up for a new name.
void Open(CJGenericTxtIQInputFile& file) {
  file.SetFileName(File().Path());
  file.SetLineFormat(GENERIC_TXT_FORMAT_IQ);
  CJDataFileInfo info;
  file.GetFileInfo(info);
  if (info.numSamples != kLines) throw CJError("The benchmark file has the wrong number of lines.");
}

void BM_TextWholeFile(benchmark::State& state) {
  File();
  CJCArrayTD block;
  TimePasses(state, [&] {
    CJGenericTxtIQInputFile file;
    Open(file);
    file.ReadData(false, 0, 0, kSampleRateHz, 0.0, block);
    benchmark::DoNotOptimize(block.GetData());
  });
}

void BM_TextBlocks(benchmark::State& state) {
  File();
  CJCArrayTD block;
  TimePasses(state, [&] {
    CJGenericTxtIQInputFile file;
    Open(file);
    for (std::int64_t start = 0; start < kLines; start += kBlockSamples) {
      file.ReadData(true, start, kBlockSamples, kSampleRateHz, 0.0, block);
      benchmark::DoNotOptimize(block.GetData());
    }
  });
}

void BM_NumpyLoadtxt(benchmark::State& state) {
  anchor::ReportAnchor(
      state, anchor::TimePythonScript("loadtxt_numpy.py", "'" + File().Path() + "' 3"), kLines);
}

}  // namespace

BENCHMARK(BM_TextWholeFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TextBlocks)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NumpyLoadtxt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"text reader, whole file / numpy.loadtxt", "1M lines", "BM_TextWholeFile",
        "BM_NumpyLoadtxt"},
       {"text reader, 4096-sample blocks / numpy.loadtxt", "1M lines", "BM_TextBlocks",
        "BM_NumpyLoadtxt"}});
}
