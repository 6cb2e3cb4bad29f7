#pragma once

// What the engine benchmarks share: a capture file of a repeating ramp, hidden windows, an iteration
// counter and the timing of passes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJVSAAvgSpectrum.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CJSpecMeasMgr.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/CWKroEngineThread.h"
#include "engine/EngineObserver.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "platform/CWWindowPort.h"

// Runs pass once per benchmark iteration, reports blocks_per_s of its fastest pass and returns that
// pass in seconds (the fastest, so that other load on the machine weighs little).
template <typename Pass>
double TimeBlockPasses(benchmark::State& state, int blocksPerPass, Pass&& pass) {
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  state.counters["blocks_per_s"] = blocksPerPass / best;
  return best;
}

// An ".iqbin" capture in the temporary folder, removed with the object.
class BenchCaptureFile {
 public:
  BenchCaptureFile(const std::string& name, std::int64_t samples, double sampleRateHz)
      : path_((std::filesystem::temp_directory_path() /
               ("pelta-" + name + "-" + std::to_string(::getpid()) + ".iqbin"))
                  .string()) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    const std::int32_t header32[2] = {2, static_cast<std::int32_t>(samples)};
    const double header64[3] = {sampleRateHz, 0.0, 2.4e9};
    out.write(reinterpret_cast<const char*>(header32), sizeof header32);
    out.write(reinterpret_cast<const char*>(header64), sizeof header64);
    const std::vector<char> extra(1024, '\0');
    out.write(extra.data(), static_cast<std::streamsize>(extra.size()));
    std::vector<float> chunk(2 * (1 << 20));
    for (std::int64_t done = 0; done < samples; done += 1 << 20) {
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<float>((static_cast<std::size_t>(done) * 2 + i) % 4093) - 2046.0f;
      }
      out.write(reinterpret_cast<const char*>(chunk.data()),
                static_cast<std::streamsize>(chunk.size() * sizeof(float)));
    }
  }
  ~BenchCaptureFile() { std::remove(path_.c_str()); }
  BenchCaptureFile(const BenchCaptureFile&) = delete;
  BenchCaptureFile& operator=(const BenchCaptureFile&) = delete;
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// What the engine does with each block of a capture, without the engine: the file data manager's
// read and the spectrum measurements of the block, then receive(block) for a receiver's own work.
class PlainBlockLoop {
 public:
  PlainBlockLoop(const std::string& capture, std::int64_t fileSamples, std::int32_t blockSamples)
      : fileSamples_(fileSamples), blockSamples_(blockSamples) {
    request_.sampleCount = blockSamples;
    measurements_.timeDomainOn = measurements_.measurementsOn = true;
    measurements_.bwMethod = CJVSAAvgSpectrum::kBWMethodIntegPower;
    mgr_.SetIQFileName(capture, 0);
    (void)mgr_.GetIQFileInfo(0);
  }

  template <typename Receive>
  void Pass(Receive&& receive) {
    for (std::int64_t first = 0; first < fileSamples_; first += blockSamples_) {
      request_.startSample = first;
      mgr_.ReadFileData(request_, 0);
      // The block as the engine hands it over: by reference, not copied.
      const CJSnapshot<CJCArrayTD> block(std::shared_ptr<void>(), &request_.Samples());
      measurements_.SetInputData(block);
      measurements_.ComputeAll();
      receive(block);
    }
  }
  void Pass() {
    Pass([](const CJSnapshot<CJCArrayTD>&) {});
  }
  [[nodiscard]] const CJCArrayTD& LastBlock() const { return request_.Samples(); }

 private:
  const std::int64_t fileSamples_;
  const std::int32_t blockSamples_;
  CJMultiDataMgr mgr_;
  CJFileDataRequest request_;
  CJSpecMeasMgr measurements_;
};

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

// Counts the engine's iterations, and its entries into idle, for the benchmark thread.
class IterationCounter : public EngineObserver {
 public:
  void OnIterationEnded(int) override {
    const std::lock_guard hold(lock_);
    ++count_;
    changed_.notify_all();
  }
  void OnStateEntered(int state) override {
    if (state != ENGINE_STATE_IDLE) return;
    const std::lock_guard hold(lock_);
    ++idleEntries_;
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
  void WaitForIdleEntries(int count) {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return idleEntries_ >= count; });
  }
  int IdleEntries() {
    const std::lock_guard hold(lock_);
    return idleEntries_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int count_ = 0;
  int idleEntries_ = 0;
};

// A receiver (the fixed spectrum analyser unless named) running "Continuous" on a capture in blocks
// of blockSamples, through the real data manager thread, every window a hidden stand-in; userMath
// (optional, started by the caller) is linked as the user-math host. The engine thread, declared
// last, ends first.
class BenchEngine {
 public:
  BenchEngine(const std::string& capture, std::int32_t blockSamples, double sampleRateHz,
              CWUIThread* userMath = nullptr, bool userMathDataOn = false, int rcvrType = RCVR_TYPE_SPEC_AN) {
    EngineLinks links;
    links.mainWindow = &mainWindow_;
    links.dataManager = &dataManager_;
    links.userMath = userMath;
    links.observer = &iterations_;
    for (std::size_t i = 0; i < kNumWindows; ++i) {
      windows_.push_back(std::make_unique<HiddenWindow>());
      windows_.back()->Start(mainWindow_);
      links.windows[i] = windows_.back().get();
    }
    dataManager_.Start(mainWindow_);
    engine_ = std::make_unique<CWKroEngineThread>(links);
    engine_->Start(mainWindow_);
    dataManager_.SetParam(capture, DATAMGR_PARAM_IQ_FILE_NAME, 0);
    CWKroEngineSettings settings = CWKroEngineSettings::RecallDefaults();
    settings.repeatValid = settings.fileValid = settings.userMathValid = true;
    settings.repeatType = REPEAT_TYPE_CONTINUOUS;
    settings.segmentDurationSec = settings.segmentIntervalSec = blockSamples / sampleRateHz;
    settings.useFileStartTime = settings.useFileStopTime = false;
    settings.userMathOn = userMath != nullptr;
    settings.userMathDataOn = userMathDataOn;
    engine_->SetParam(kEngineSettings, settings);
    engine_->SetParamNoWait(kEngineRcvrType, rcvrType);
  }
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  // Starts the run, lets blocksPerPass blocks warm the caches, then times passes of as many blocks;
  // the fastest pass in seconds.
  double TimeRun(benchmark::State& state, int blocksPerPass) {
    engine_->PutMessage(MSG_ENGINE_START);
    iterations_.WaitFor(blocksPerPass);
    const double best = TimeBlockPasses(state, blocksPerPass, [&] {
      iterations_.WaitFor(iterations_.Count() + blocksPerPass);
    });
    engine_->PutMessage(MSG_ENGINE_STOP);
    return best;
  }

  // "Single" behind processing from now on.
  void UseSingle(const CJSampleRateMgrSettings& processing) {
    CWKroEngineSettings settings = CWKroEngineSettings::RecallDefaults();
    settings.repeatValid = settings.fileValid = true;
    settings.repeatType = REPEAT_TYPE_SINGLE;
    settings.useFileStartTime = settings.useFileStopTime = false;
    engine_->SetParam(kEngineSettings, settings);
    engine_->SetParam(kEngineInputProc, processing);
  }
  // One "Single": starts the measurement and waits until the engine has gone idle after it, as a
  // user waits for the result of Start; its seconds.
  double RunSingle() {
    const int idle = iterations_.IdleEntries();
    const auto start = std::chrono::steady_clock::now();
    engine_->PutMessage(MSG_ENGINE_START);
    iterations_.WaitForIdleEntries(idle + 1);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
  }

 private:
  NoWindow mainWindow_;
  CWMultiDataMgrThread dataManager_;
  std::vector<std::unique_ptr<HiddenWindow>> windows_;
  IterationCounter iterations_;
  std::unique_ptr<CWKroEngineThread> engine_;
};
