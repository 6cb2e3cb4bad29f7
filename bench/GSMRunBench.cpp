// The GSM receiver running "Continuous" on an ".iqbin" capture of GSM bursts at 3.25 MS/s in blocks
// of 1M samples through the real data manager thread (every window a hidden stand-in), beside
// CJGSMRcvr::ComputeAll on the same blocks in a plain loop ("vs_plain_loop", target 90 %), and
// beside a plain loop of all that the engine does with a block: the read, the spectrum measurements
// and the receiver ("vs_same_work"), which shows what the engine itself adds. Ratios are taken from
// the fastest pass of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "EngineBench.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJIQBinFile.h"
#include "demod/singlecarrier/CJGSMRcvr.h"
#include "support/GsmBursts.h"

namespace {

constexpr std::int32_t kGSMBenchBlockSamples = 1 << 20;
constexpr int kGSMBenchBlocksPerPass = 4;
constexpr double kGSMBenchRateHz = 3.25e6;
// A slot of 156.25 symbols at 12 samples per symbol.
constexpr int kGSMBenchSlotSamples = 1875;

// The fastest plain passes in seconds, for the ratios of the engine's benchmark.
double gGSMPlainBestPassSec = 0.0;
double gGSMSameWorkBestPassSec = 0.0;

// Consecutive blocks of one long capture of bursts in adjacent slots.
const std::vector<std::unique_ptr<CJCArrayTD>>& GSMBenchBlocks() {
  static const std::vector<std::unique_ptr<CJCArrayTD>> blocks = [] {
    GsmCaptureSettings settings;
    settings.sampleRateHz = kGSMBenchRateHz;
    settings.numSlots = kGSMBenchBlocksPerPass * kGSMBenchBlockSamples / kGSMBenchSlotSamples + 1;
    const GsmCapture capture = MakeGsmCapture(settings);
    std::vector<std::unique_ptr<CJCArrayTD>> split;
    for (int b = 0; b < kGSMBenchBlocksPerPass; ++b) {
      auto block = std::make_unique<CJCArrayTD>();
      block->Set(capture.samples.data() + static_cast<std::size_t>(b) * kGSMBenchBlockSamples,
                 kGSMBenchBlockSamples, kGSMBenchRateHz, 0.0);
      split.push_back(std::move(block));
    }
    return split;
  }();
  return blocks;
}

// The blocks one after another as an ".iqbin" capture, removed at exit.
class GSMBenchFile {
 public:
  GSMBenchFile()
      : path_((std::filesystem::temp_directory_path() /
               ("pelta-gsm-bench-" + std::to_string(::getpid()) + ".iqbin"))
                  .string()) {
    CJCArrayTD whole;
    for (const auto& block : GSMBenchBlocks()) {
      if (whole.GetNumPoints() == 0) {
        whole.Set(block.get());
      } else {
        whole.Append(block.get());
      }
    }
    CJIQBinFile writer;
    writer.SetFileName(path_);
    writer.WriteToFile(whole);
  }
  ~GSMBenchFile() { std::remove(path_.c_str()); }
  GSMBenchFile(const GSMBenchFile&) = delete;
  GSMBenchFile& operator=(const GSMBenchFile&) = delete;
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void BM_GSMRcvrPlainLoop(benchmark::State& state) {
  CJGSMRcvr rcvr;
  const auto pass = [&] {
    for (const auto& block : GSMBenchBlocks()) {
      rcvr.SetInputData(CJSnapshot<CJCArrayTD>(std::shared_ptr<void>(), block.get()));
      rcvr.ComputeAll();
    }
  };
  try {
    pass();
    if (!rcvr.GetFSKResults().clockFound) {
      state.SkipWithError("The GSM receiver found no clock in the capture.");
      return;
    }
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  gGSMPlainBestPassSec = TimeBlockPasses(state, kGSMBenchBlocksPerPass, [&] {
    pass();
    benchmark::DoNotOptimize(rcvr.GetFSKResults().symbolRateSps);
  });
}

const GSMBenchFile& GSMBenchCapture() {
  static const GSMBenchFile file;
  return file;
}

void BM_GSMReadMeasureReceivePlainLoop(benchmark::State& state) {
  std::unique_ptr<PlainBlockLoop> loop;
  CJGSMRcvr rcvr;
  const auto receive = [&](const CJSnapshot<CJCArrayTD>& block) {
    rcvr.SetInputData(block);
    rcvr.ComputeAll();
  };
  try {
    loop = std::make_unique<PlainBlockLoop>(GSMBenchCapture().Path(),
                                            std::int64_t{kGSMBenchBlocksPerPass} * kGSMBenchBlockSamples,
                                            kGSMBenchBlockSamples);
    loop->Pass(receive);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  gGSMSameWorkBestPassSec = TimeBlockPasses(state, kGSMBenchBlocksPerPass, [&] {
    loop->Pass(receive);
    benchmark::DoNotOptimize(rcvr.GetFSKResults().symbolRateSps);
  });
}

void BM_GSMEngineContinuous(benchmark::State& state) {
  double best = 0.0;
  try {
    BenchEngine engine(GSMBenchCapture().Path(), kGSMBenchBlockSamples, kGSMBenchRateHz, nullptr, false,
                       RCVR_TYPE_GSM);
    best = engine.TimeRun(state, kGSMBenchBlocksPerPass);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  if (gGSMPlainBestPassSec > 0.0) state.counters["vs_plain_loop"] = gGSMPlainBestPassSec / best;
  if (gGSMSameWorkBestPassSec > 0.0) state.counters["vs_same_work"] = gGSMSameWorkBestPassSec / best;
}

}  // namespace

BENCHMARK(BM_GSMRcvrPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GSMReadMeasureReceivePlainLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GSMEngineContinuous)->Unit(benchmark::kMillisecond)->MinTime(1.0);
