#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "core/WindowParamIds.h"
#include "engine/Clock.h"
#include "engine/CWKroEngineThread.h"
#include "engine/CWKroUserMathThread.h"
#include "engine/EngineObserver.h"
#include "engine/EngineTypes.h"
#include "support/RecordingPresenter.h"
#include "support/RecordingWindowPort.h"

class CJCArray;
class CJCArrayTD;
class CJFAndDArray;
class CJOFDMEVMArray;

// The headless rig of the engine: the real engine thread with stand-ins for the windows, the
// instrument managers and (unless a test gives the real one) the data manager. Every stand-in writes
// what it serves into one shared log, so tests read the order in which the engine reached them.

// Waits on a condition with a generous time-out; tests never sleep to wait for a thread. A run of the
// heavier receivers takes up to 20 s under ThreadSanitizer on an idle machine, and several times that
// with every core busy; the limit only turns a hang into a failure.
constexpr std::chrono::seconds kRigTimeLimit{120};

// "<who>: <what>" lines in the order the stand-ins served them.
class RigLog {
 public:
  void Add(const std::string& who, const std::string& what);
  // Every line, or only those of one stand-in (without its name).
  [[nodiscard]] std::vector<std::string> Lines() const;
  [[nodiscard]] std::vector<std::string> LinesOf(const std::string& who) const;
  // Waits until the stand-in has logged count lines equal to what.
  bool WaitFor(const std::string& who, const std::string& what, std::size_t count = 1);

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// A thread that logs every message it serves and answers none of the settings chain.
class RecordingThread : public CWUIThread {
 public:
  RecordingThread(std::string name, RigLog& log);
  ~RecordingThread() override;
  // The next time the thread logs what, it stops there, the request it serves unanswered, until
  // Release: an engine that waits on the answer is then held inside one of its steps, and what is
  // put into its queue meanwhile is served after that step.
  void HoldAt(std::string what);
  // Lets the held request be answered; the thread holds again at next (none when empty).
  void Release(std::string next = {});
  // Waits until the thread holds; false after the rig's time limit.
  bool WaitUntilHolding();

 protected:
  void Log(const std::string& what);
  void OnThreadMessage(const CWThreadMessage& message) override;
  [[nodiscard]] bool IsInSettingsChain() const override { return false; }

 private:
  const std::string name_;
  RigLog& log_;
  std::mutex holdLock_;
  std::condition_variable released_;
  std::string holdAt_;
  bool holding_ = false;
};

// A plot or results window: keeps the blocks, symbols, sweeps and EVM records it is given and logs
// the other values.
class StandInWindow : public RecordingThread {
 public:
  using RecordingThread::RecordingThread;
  ~StandInWindow() override { Shutdown(); }
  [[nodiscard]] std::vector<CJSnapshot<CJCArrayTD>> Blocks() const;
  [[nodiscard]] std::vector<CJSnapshot<CJCArray>> Symbols() const;
  [[nodiscard]] std::vector<CJSnapshot<CJOFDMEVMArray>> EVMRecords() const;
  [[nodiscard]] std::vector<CJSnapshot<CJFAndDArray>> Sweeps() const;

 protected:
  void OnMsgSetParam(CWGetSetData& request) override;

 private:
  mutable std::mutex lock_;
  std::vector<CJSnapshot<CJCArrayTD>> blocks_;
  std::vector<CJSnapshot<CJCArray>> symbols_;
  std::vector<CJSnapshot<CJOFDMEVMArray>> evmRecords_;
  std::vector<CJSnapshot<CJFAndDArray>> sweeps_;
};

// An IIO or ACE instrument manager: model 1, connection text "ip:rig", and each acquisition n
// samples whose values count on from the last (re = index, im = 0), at 1 MS/s unless the test sets
// another rate code with its sample rate; an acquisition is centred on the last centre frequency set.
class StandInInstrument : public RecordingThread {
 public:
  StandInInstrument(std::string name, RigLog& log, int samplesPerAcquisition = 8);
  ~StandInInstrument() override { Shutdown(); }
  void SetAcquisition(int rateCode, double sampleRateHz, int samplesPerAcquisition);

 protected:
  void OnMsgGetParam(CWGetSetData& request) override;
  void OnMsgSetParam(CWGetSetData& request) override;

 private:
  mutable std::mutex lock_;
  int samplesPerAcquisition_;
  int rateCode_ = 0;
  double sampleRateHz_ = 1.0e6;
  double centreFreqHz_ = 0.0;
  std::int64_t nextIndex_ = 0;
};

// A data manager that serves a file of n samples at rate r without a file: a read of (from, count)
// returns count samples whose values are their indices (re = index, im = 0), and is logged as
// "read <from> <count>". Zero reads return no samples. Slot 1 holds a reference file of its own (100
// samples at the same rate unless set), read whole ("read whole 1") after "active 1 1".
class RecordingDataManager : public RecordingThread {
 public:
  explicit RecordingDataManager(RigLog& log);
  ~RecordingDataManager() override { Shutdown(); }
  void SetFile(std::int64_t numSamples, double sampleRateHz, std::string name = "/data/rig.iqbin");
  void SetReferenceSamples(std::int64_t numSamples);
  void SetZeroReads(bool zero) { zeroReads_ = zero; }
  // When each read was served.
  [[nodiscard]] std::vector<std::chrono::steady_clock::time_point> ReadTimes() const;

 protected:
  void OnMsgGetParam(CWGetSetData& request) override;
  void OnMsgSetParam(CWGetSetData& request) override;

 private:
  mutable std::mutex lock_;
  std::int64_t numSamples_ = 1000;
  double sampleRateHz_ = 1000.0;
  std::string name_ = "/data/rig.iqbin";
  std::int64_t referenceSamples_ = 100;
  bool zeroReads_ = false;
  std::vector<std::chrono::steady_clock::time_point> readTimes_;
};

// A clock that returns the given ticks in turn and then repeats the last.
class ScriptedClock : public Clock {
 public:
  explicit ScriptedClock(std::vector<std::int64_t> ticks) : ticks_(ticks.begin(), ticks.end()) {}
  [[nodiscard]] std::int64_t TickMs() const override;

 private:
  mutable std::mutex lock_;
  mutable std::deque<std::int64_t> ticks_;
};

// Counts the states the engine entered and its iterations, and keeps the spectrum figures of every
// results set published.
class RecordingObserver : public EngineObserver {
 public:
  void OnStateEntered(int state) override;
  void OnIterationEnded(int count) override;
  void OnResultsPublished(const CJMeasResultsSet& set) override;
  [[nodiscard]] int Entered(int state) const;
  [[nodiscard]] int Iterations() const;
  // The remote-control text of each published set's spectrum figures, in order ("" for a set
  // without them).
  [[nodiscard]] std::vector<std::string> PublishedSpectra() const;
  // Waits until the state has been entered count times in all.
  bool WaitForEntered(int state, int count);
  bool WaitForIterations(int count);

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::array<int, 8> entered_{};
  int iterations_ = 0;
  std::vector<std::string> publishedSpectra_;
};

// The engine thread with its reports recorded instead of shown.
class ReportingEngineThread : public CWKroEngineThread {
 public:
  using CWKroEngineThread::CWKroEngineThread;
  ~ReportingEngineThread() override { Shutdown(); }
  [[nodiscard]] std::vector<CJError> Reports() const;
  bool WaitForReports(std::size_t count);

 protected:
  void Report(const CJError& error) override;

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<CJError> reports_;
};

// Holds the engine thread in one of its turns until released, so that what is put meanwhile waits in
// its queue together, as the commands of one remote write do.
class HeldEngine {
 public:
  explicit HeldEngine(CWUIThread& engine) {
    engine.PostGuiEvent([hold = hold_] {
      std::unique_lock lock(hold->lock);
      hold->released.wait(lock, [&] { return hold->go; });
    });
  }
  ~HeldEngine() {
    {
      const std::lock_guard lock(hold_->lock);
      hold_->go = true;
    }
    hold_->released.notify_all();
  }
  HeldEngine(const HeldEngine&) = delete;
  HeldEngine& operator=(const HeldEngine&) = delete;

 private:
  struct Hold {
    std::mutex lock;
    std::condition_variable released;
    bool go = false;
  };
  std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
};

// The rig: stand-ins started, then the engine thread linked to them.
class EngineRig {
 public:
  // dataManager: the real data manager thread (started by the test), or null for the recording one;
  // clock: null for the steady clock; keptBlockSamples: the most samples the engine keeps of a block.
  explicit EngineRig(CWUIThread* dataManager = nullptr, Clock* clock = nullptr,
                     std::int64_t keptBlockSamples = MAX_BLOCK_SAMPLES);
  ~EngineRig();

  [[nodiscard]] StandInWindow& Window(WindowId id) { return *windows_[static_cast<std::size_t>(id)]; }
  // Starts a run and waits until it has ended (the engine entered idle once more).
  void RunToIdle();
  // Measures the whole file once ("Single") with the spectrum analyser, as RunToIdle.
  void RunSingleSpectrum();
  // Posts a start and returns at once.
  void Start() { engine->PutMessage(MSG_ENGINE_START); }
  // Waits until the engine has gone idle idleCount times in all.
  bool WaitForIdle(int idleCount) { return observer.WaitForEntered(ENGINE_STATE_IDLE, idleCount); }

  template <typename T>
  T Get(int paramId, int index = 0) {
    T value{};
    engine->GetParam(value, paramId, index);
    return value;
  }

  RigLog log;
  RecordingWindowPort port;
  std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
  RecordingObserver observer;
  RecordingDataManager recordingDataManager{log};
  StandInInstrument iio{"iio", log};
  StandInInstrument ace{"ace", log};
  // The real user-math host, with the plug-ins of the test plug-in folder.
  CWKroUserMathThread userMath{kUserMathHost};

 private:
  std::array<std::unique_ptr<StandInWindow>, kNumWindows> windows_;

 public:
  std::unique_ptr<ReportingEngineThread> engine;
};

// The rig's names of the windows in its log: the titles of the window table.
std::string WindowName(WindowId id);
