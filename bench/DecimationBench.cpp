// Decimation by 8 of a block of 4M complex samples, in samples per second, beside
// scipy.signal.decimate's FIR path on the same block (run by decimate_scipy.py beside this file).
// The scipy line reports the best of a few calls; the program ends with scipy's time over ours.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AnchorComparison.h"
#include "dsp/CJCDecimate.h"

namespace {

constexpr int kBlockSize = 4 * 1024 * 1024;
constexpr int kFactor = 8;

const std::vector<CJComplex>& Block() {
  static const std::vector<CJComplex> block = [] {
    std::vector<CJComplex> samples(kBlockSize);
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> part(-1.0f, 1.0f);
    for (CJComplex& v : samples) v = CJComplex(part(engine), part(engine));
    return samples;
  }();
  return block;
}

void CJCDecimateBy8(benchmark::State& state) {
  CJCDecimate decimator;
  decimator.SetDecimationRate(kFactor);
  // The block and the stage buffers are made before timing starts.
  const std::vector<CJComplex>& block = Block();
  decimator.Decimate(block.data(), kBlockSize, 1.0e6);
  anchor::KeepFastestPass(state, [&] {
    decimator.Decimate(block.data(), kBlockSize, 1.0e6);
    benchmark::DoNotOptimize(decimator.GetOutput()->GetData());
    benchmark::ClobberMemory();
  });
  state.SetItemsProcessed(state.iterations() * kBlockSize);
}

// Runs the scipy script on the block written to a private file; the reported time is scipy's own.
void ScipyDecimateBy8(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("pelta-decimation-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path blockFile = dir / "block.c64";
  {
    std::ofstream out(blockFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Block().data()),
              static_cast<std::streamsize>(Block().size() * sizeof(CJComplex)));
  }
  // Built piece by piece: GCC 12 at -O3 takes the chained operator+ for an overlapping copy (-Wrestrict).
  std::string arguments = "'";
  arguments += blockFile.string();
  arguments += "' ";
  arguments += std::to_string(kFactor);
  arguments += " 3";
  const double seconds = anchor::TimePythonScript("decimate_scipy.py", arguments);
  std::filesystem::remove_all(dir);
  anchor::ReportAnchor(state, seconds, kBlockSize);
}

}  // namespace

BENCHMARK(CJCDecimateBy8)->Unit(benchmark::kMillisecond);
BENCHMARK(ScipyDecimateBy8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"CJCDecimate by 8 / scipy.signal.decimate", "4M", "CJCDecimateBy8", "ScipyDecimateBy8"}});
}
