// The fixed spectrum analyser running "Continuous" on an ".iqbin" capture in blocks of 4M samples
// through the real data manager thread (every window a hidden stand-in), beside the same reads of
// the file data manager and the same spectrum measurements in a plain loop. The engine should reach
// at least 90 % of the plain loop's blocks per second; the second benchmark reports the ratio as
// "vs_plain_loop", taken from the fastest pass of each so that other load on the machine weighs
// little.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJVSAAvgSpectrum.h"
#include "engine/CJSpecMeasMgr.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/CWKroEngineThread.h"
#include "engine/EngineObserver.h"
#include "engine/EngineTypes.h"
#include "platform/CWWindowPort.h"

namespace {

constexpr std::int64_t kFileSamples = std::int64_t{16} << 20;  // 128 MiB of samples
constexpr std::int32_t kBlockSamples = 4 << 20;
constexpr int kBlocksPerPass = static_cast<int>(kFileSamples / kBlockSamples);
constexpr double kSampleRateHz = 30.72e6;

// The fastest plain pass in seconds, for the ratio of the engine's benchmark.
double gPlainBestPassSec = 0.0;

// Runs pass once per benchmark iteration and returns the fastest pass in seconds.
template <typename Pass>
double TimePasses(benchmark::State& state, Pass&& pass) {
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  state.counters["blocks_per_s"] = kBlocksPerPass / best;
  return best;
}

class BenchFile {
 public:
  BenchFile()
      : path_((std::filesystem::temp_directory_path() /
               ("pelta-engine-bench-" + std::to_string(::getpid()) + ".iqbin"))
                  .string()) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    const std::int32_t header32[2] = {2, static_cast<std::int32_t>(kFileSamples)};
    const double header64[3] = {kSampleRateHz, 0.0, 2.4e9};
    out.write(reinterpret_cast<const char*>(header32), sizeof header32);
    out.write(reinterpret_cast<const char*>(header64), sizeof header64);
    const std::vector<char> extra(1024, '\0');
    out.write(extra.data(), static_cast<std::streamsize>(extra.size()));
    std::vector<float> chunk(2 * (1 << 20));
    for (std::int64_t done = 0; done < kFileSamples; done += 1 << 20) {
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<float>((static_cast<std::size_t>(done) * 2 + i) % 4093) - 2046.0f;
      }
      out.write(reinterpret_cast<const char*>(chunk.data()),
                static_cast<std::streamsize>(chunk.size() * sizeof(float)));
    }
  }
  ~BenchFile() { std::remove(path_.c_str()); }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const BenchFile& File() {
  static const BenchFile file;
  return file;
}

// A window that is hidden: it takes the request and drops the block, as a hidden plot window does.
class HiddenWindow : public CWUIThread {
 public:
  HiddenWindow() : CWUIThread("HiddenWindow") {}
  ~HiddenWindow() override { Shutdown(); }

 protected:
  void OnMsgSetParam(CWGetSetData&) override {}
  void OnThreadMessage(const CWThreadMessage&) override {}
  [[nodiscard]] bool IsInSettingsChain() const override { return false; }
};

class NoWindow : public CWWindowPort {
 public:
  void PostMessage(unsigned, std::uintptr_t, std::intptr_t) override {}
};

// Counts the engine's iterations for the benchmark thread.
class IterationCounter : public EngineObserver {
 public:
  void OnIterationEnded(int) override {
    const std::lock_guard hold(lock_);
    ++count_;
    changed_.notify_all();
  }
  void WaitFor(int count) {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return count_ >= count; });
  }
  int Count() {
    const std::lock_guard hold(lock_);
    return count_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int count_ = 0;
};

void BM_PlainReadsAndMeasurements(benchmark::State& state) {
  CJMultiDataMgr mgr;
  CJFileDataRequest request;
  request.sampleCount = kBlockSamples;
  CJSpecMeasMgr measurements;
  measurements.timeDomainOn = measurements.measurementsOn = true;
  measurements.bwMethod = CJVSAAvgSpectrum::kBWMethodIntegPower;
  const auto pass = [&] {
    for (std::int64_t first = 0; first < kFileSamples; first += kBlockSamples) {
      request.startSample = first;
      mgr.ReadFileData(request, 0);
      // The block as the engine hands it over: by reference, not copied.
      measurements.SetInputData(CJSnapshot<CJCArrayTD>(std::shared_ptr<void>(), &request.Samples()));
      measurements.ComputeAll();
    }
  };
  try {
    mgr.SetIQFileName(File().Path(), 0);
    (void)mgr.GetIQFileInfo(0);
    pass();
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  gPlainBestPassSec = TimePasses(state, [&] {
    pass();
    benchmark::DoNotOptimize(request.Samples().GetData());
  });
}

void BM_EngineContinuous(benchmark::State& state) {
  NoWindow mainWindow;
  CWMultiDataMgrThread dataManager;
  std::vector<std::unique_ptr<HiddenWindow>> windows;
  IterationCounter iterations;
  EngineLinks links;
  links.mainWindow = &mainWindow;
  links.dataManager = &dataManager;
  links.observer = &iterations;
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    windows.push_back(std::make_unique<HiddenWindow>());
    windows.back()->Start(mainWindow);
    links.windows[i] = windows.back().get();
  }
  dataManager.Start(mainWindow);
  CWKroEngineThread engine(links);
  engine.Start(mainWindow);
  try {
    dataManager.SetParam(File().Path(), DATAMGR_PARAM_IQ_FILE_NAME, 0);
    CWKroEngineSettings settings = CWKroEngineSettings::RecallDefaults();
    settings.repeatValid = settings.fileValid = true;
    settings.repeatType = REPEAT_TYPE_CONTINUOUS;
    settings.segmentDurationSec = settings.segmentIntervalSec = kBlockSamples / kSampleRateHz;
    settings.useFileStartTime = settings.useFileStopTime = false;
    engine.SetParam(settings, ENGINE_PARAM_SETTINGS);
    engine.SetParamNoWait(int{RCVR_TYPE_SPEC_AN}, ENGINE_PARAM_RCVR_TYPE);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  engine.PutMessage(MSG_ENGINE_START);
  iterations.WaitFor(kBlocksPerPass);  // the file in the page cache, the buffers touched
  const double best = TimePasses(state, [&] { iterations.WaitFor(iterations.Count() + kBlocksPerPass); });
  engine.PutMessage(MSG_ENGINE_STOP);
  if (gPlainBestPassSec > 0.0) state.counters["vs_plain_loop"] = gPlainBestPassSec / best;
}

}  // namespace

BENCHMARK(BM_PlainReadsAndMeasurements)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EngineContinuous)->Unit(benchmark::kMillisecond)->MinTime(1.0);
