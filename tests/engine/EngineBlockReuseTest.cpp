// What a steady run does with the memory of its blocks, counted in blocks between iterations: the
// next block's work takes again what the last one freed instead of fresh memory, the receiver lets go
// of its work between blocks, and the stopped run keeps nothing. No windows are linked, so that every
// block the run hands out comes back at once.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "EngineRig.h"
#include "PSKTestReceiver.h"
#include "core/CJArrayMath.h"
#include "core/CJComplex.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "platform/CWLargeBlockReserve.h"
#include "support/HeapBytesInUse.h"
#include "support/ShapedWaveform.h"
#include "support/TempFolder.h"

namespace {

constexpr int kRepeats = 5;
// The iterations from which the run is steady: the first ones make the tools and their set-ups.
constexpr int kSteadyFrom = 3;

// What the heap and the reserve held at the end of each iteration, seen from the engine thread.
class BlockFigures : public EngineObserver {
 public:
  struct Figures {
    std::uint64_t freshLargeBlocks;
    std::size_t liveBytes;  // in use and not kept by the reserve
  };

  void OnStateEntered(int state) override {
    const std::lock_guard hold(lock_);
    if (state == ENGINE_STATE_IDLE) ++idles_;
    changed_.notify_all();
  }
  void OnIterationEnded(int iteration) override {
    const CWLargeBlockReserve& reserve = CWLargeBlockReserve::Process();
    const Figures now{reserve.FreshLargeBlocks(), HeapBytesInUse() - reserve.KeptBytes()};
    {
      const std::lock_guard hold(lock_);
      iterations_.push_back(now);
    }
    if (atIterationEnd) atIterationEnd(iteration);
  }
  // Work of the engine thread at the end of each iteration, after the figures are taken.
  std::function<void(int iteration)> atIterationEnd;
  bool WaitForIdle(int count) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return idles_ >= count; });
  }
  [[nodiscard]] std::vector<Figures> Iterations() const {
    const std::lock_guard hold(lock_);
    return iterations_;
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  int idles_ = 0;
  std::vector<Figures> iterations_;
};

// A QPSK capture of 1.25 MiB (163,840 samples at 4 samples per symbol) that the PSK/QAM receiver
// demodulates, measured kRepeats times ("Fixed Number") by an engine without windows.
class EngineBlockReuse : public testing::Test {
 protected:
  static constexpr std::int64_t kSamples = 163840;
  static constexpr double kBlockBytes = static_cast<double>(kSamples * sizeof(CJComplex));

  void SetUp() override {
    WaveformSettings w = PSKTestCapture();
    w.numSymbols = static_cast<int>(kSamples / 4);
    const ShapedWaveform capture(w);
    const std::string path = (folder_.Path() / "capture.iqbin").string();
    CJIQBinFile writer;
    writer.SetFileName(path);
    writer.WriteToFile(capture.block);
    dataManager_.Start(port_);
    dataManager_.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, 0);
    EngineLinks links;
    links.mainWindow = &port_;
    links.dataManager = &dataManager_;
    links.observer = &figures_;
    // Whatever the test process holds, the run keeps what it frees.
    links.residentCeilingBytes = SIZE_MAX;
    engine_ = std::make_unique<ReportingEngineThread>(links);
    engine_->Start(port_);
    engine_->SetParam(kEnginePSK, PSKTestReceiver());
  }

  // Runs the capture kRepeats times and returns once the engine is idle again.
  void Run() {
    CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
    s.repeatValid = s.fileValid = true;
    s.repeatType = REPEAT_TYPE_FIXED;
    s.repeatNumber = kRepeats;
    s.segmentDurationSec = static_cast<double>(kSamples) / 4.0e6;
    s.segmentIntervalSec = 0.0;
    s.useFileStartTime = s.useFileStopTime = false;
    engine_->SetParam(kEngineSettings, s);
    engine_->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_PSK});
    engine_->PutMessage(MSG_ENGINE_START);
    ASSERT_TRUE(figures_.WaitForIdle(1));
    const auto reports = engine_->Reports();
    ASSERT_TRUE(reports.empty()) << reports[0].GetMessage();
    ASSERT_EQ(figures_.Iterations().size(), static_cast<std::size_t>(kRepeats));
  }

  [[nodiscard]] double BlocksAbove(std::size_t bytes, std::size_t before) const {
    return (static_cast<double>(bytes) - static_cast<double>(before)) / kBlockBytes;
  }

  TempFolder folder_;
  RecordingWindowPort port_;
  CWMultiDataMgrThread dataManager_;
  BlockFigures figures_;
  std::unique_ptr<ReportingEngineThread> engine_;
};

}  // namespace

// Every block of a steady run is made of memory an earlier block freed: no fresh large allocation,
// so none of its pages faults in again.
TEST_F(EngineBlockReuse, ASteadyRunTakesNoFreshLargeBlock) {
  Run();
  const auto iterations = figures_.Iterations();
  EXPECT_EQ(iterations.back().freshLargeBlocks - iterations[kSteadyFrom - 1].freshLargeBlocks, 0u);
}

// Between two blocks the run holds the block measured and the spare for the next copy of the
// receiver's output, but none of the receiver's work (the engine lets go of it after each block) nor
// the spare of the reads (dropped before the receiver: its memory waits in the reserve); the stopped
// run holds only the block measured, which remote control may still read: no spare copy of the
// receiver's output and nothing in the reserve.
TEST_F(EngineBlockReuse, BetweenBlocksAndAfterTheStopTheRunHoldsNoWork) {
  const std::size_t before = HeapBytesInUse();
  Run();
  for (const auto& iteration : figures_.Iterations()) {
    EXPECT_LT(BlocksAbove(iteration.liveBytes, before), 2.5);
  }
  EXPECT_EQ(CWLargeBlockReserve::Process().KeptBytes(), 0u);
  EXPECT_LT(BlocksAbove(HeapBytesInUse(), before), 1.5);
}

// A large block that one block's work freed and no later block takes is not kept for the rest of the
// run: at the end of each block the engine has the reserve free what a whole block's work left
// untaken. A block of a size the run never uses is freed on the engine thread at the end of the
// first block; asked for again at the end of the third, it is fresh.
TEST_F(EngineBlockReuse, ABlockNoLaterBlockTakesIsNotKept) {
  constexpr int kOddBlockPoints = (13 << 20) / sizeof(CJComplex);
  std::uint64_t reusedForTheOddBlock = 0;
  figures_.atIterationEnd = [&](int iteration) {
    if (iteration != 1 && iteration != 3) return;
    CWLargeBlockReserve& reserve = CWLargeBlockReserve::Process();
    const std::uint64_t reusedBefore = reserve.ReusedLargeBlocks();
    CJArrayMath::Free(CJArrayMath::AllocComplex(kOddBlockPoints));
    if (iteration == 3) reusedForTheOddBlock = reserve.ReusedLargeBlocks() - reusedBefore;
  };
  Run();
  EXPECT_EQ(reusedForTheOddBlock, 0u);
}
