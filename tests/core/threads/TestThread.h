#pragma once

#include <any>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CJError.h"
#include "core/CJWorkCheckpoint.h"
#include "core/CWUIThread.h"

// Waits on a condition with a generous time-out; tests never sleep to wait for a thread.
inline constexpr std::chrono::seconds kTestWaitLimit{20};

// Polls a condition that nothing signals (yielding, never sleeping); false on time-out.
template <class P>
bool WaitUntil(P done) {
  const auto end = std::chrono::steady_clock::now() + kTestWaitLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// A latch that a server handler waits on, so that a test holds the server busy while it queues.
class Gate {
 public:
  void Open() {
    const std::lock_guard hold(lock_);
    open_ = true;
    changed_.notify_all();
  }
  // Called by the held thread: announces that it waits, then waits until Open (or the time-out).
  void Pass() {
    std::unique_lock hold(lock_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait_for(hold, kTestWaitLimit, [this] { return open_; });
  }
  // Called by a thread that works until Open: announces the work, which then asks IsOpen between
  // its pieces.
  void Enter() {
    const std::lock_guard hold(lock_);
    entered_ = true;
    changed_.notify_all();
  }
  [[nodiscard]] bool IsOpen() {
    const std::lock_guard hold(lock_);
    return open_;
  }
  // Waits until a thread is held at the gate; false on time-out.
  bool WaitUntilEntered() {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, kTestWaitLimit, [this] { return entered_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

// A serving thread for the tests: parameters of any type are stored by (id, index) and handed back
// by copy; queue messages and GUI events are logged in the order served; reported errors are kept.
class TestThread : public CWUIThread, private CJWorkCheckpoint {
  // Runs f under the lock and wakes the waiters.
  template <class R, class F>
  R Locked(F f) const {
    const std::lock_guard hold(lock_);
    R result = f();
    changed_.notify_all();
    return result;
  }
  template <class P>
  bool WaitUntil(P done) const {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, kTestWaitLimit, done);
  }

 public:
  // Thread message ids of the test thread (beyond the common ids).
  static constexpr int kMsgLog = 7;        // logs "msg <param>"
  static constexpr int kMsgHold = 8;       // waits at the gate
  static constexpr int kMsgFail = 10;      // throws from a handler that names itself
  static constexpr int kMsgPostSelf = 12;  // posts <param> kMsgLog messages to itself
  static constexpr int kMsgAskSelf = 13;   // sends a waiting request to itself
  static constexpr int kMsgWork = 14;      // works in pieces until the gate opens, then logs "work ended"

  // Parameter ids with special serving rules; any id added with AddParam is stored and read back.
  static constexpr int kParamAnswerDouble = 90;  // every get answers the double 2.5
  static constexpr int kParamFill = 91;          // in-out: appends "+filled" to a text record
  static constexpr int kParamFillThenFail = 92;  // in-out: appends "+partial", then fails
  static constexpr int kParamEarly = 93;         // set: completes at once, then fails
  static constexpr int kParamHold = 94;          // set or get: waits at the gate first
  static constexpr int kParamAnswerNothing = 95;  // every get is answered without a value

  explicit TestThread(Gate* gate = nullptr) : CWUIThread("CWTestThread"), gate_(gate) {}
  ~TestThread() override { Shutdown(); }

  // Behaviour switches, set before Start.
  void SetFailInit(bool fail) { failInit_ = fail; }
  void SetFailSettings(bool fail) { failSettings_ = fail; }
  void SetInSettingsChain(bool inChain) { inSettingsChain_ = inChain; }

  // Makes paramId a stored parameter of type T (before Start).
  template <class T>
  void AddParam(int paramId, T initial = T{}) {
    using Stored = typename CWGetSetKind<T>::Stored;
    params_[paramId] = Param{
        [this, paramId](CWGetSetData& request) {
          values_[{paramId, request.GetIndex()}] = request.GetValue<Stored>();
        },
        [this, paramId](CWGetSetData& request) {
          request.SetValue(std::any_cast<const Stored&>(values_.at({paramId, request.GetIndex()})));
        }};
    for (int index = 0; index < kIndexes; ++index) {
      values_[{paramId, index}] = Stored(initial);
    }
  }

  // What a set request looked like when it arrived.
  struct Arrival {
    int paramId;
    int index;
    int dataType;
    bool abandoned;
  };

  std::vector<std::string> Log() const { return Locked<std::vector<std::string>>([&] { return log_; }); }
  std::vector<CJError> Reports() const { return Locked<std::vector<CJError>>([&] { return reports_; }); }
  std::vector<Arrival> Arrivals() const { return Locked<std::vector<Arrival>>([&] { return arrivals_; }); }
  int InitCount() const { return Locked<int>([&] { return initCount_; }); }
  int ExitCount() const { return Locked<int>([&] { return exitCount_; }); }
  // Records a line from a GUI event (runs on this thread).
  void AddLog(std::string line) {
    Locked<int>([&] {
      log_.push_back(std::move(line));
      return 0;
    });
  }
  // Waits until the log or the reports hold at least n lines; false on time-out.
  bool WaitForLog(std::size_t n) const { return WaitUntil([&] { return log_.size() >= n; }); }
  bool WaitForReports(std::size_t n) const { return WaitUntil([&] { return reports_.size() >= n; }); }
  bool WaitForArrivals(std::size_t n) const { return WaitUntil([&] { return arrivals_.size() >= n; }); }

  using CWUIThread::IsMessageInQueue;

 protected:
  void InitInstance() override {
    Locked<int>([&] { return ++initCount_; });
    if (failInit_) throw CJError("Init failed.", "CWTestThread::InitInstance");
  }
  void ExitInstance() override {
    Locked<int>([&] { return ++exitCount_; });
  }

  void OnMsgSetParam(CWGetSetData& request) override {
    try {
      Arrive(request);
      switch (request.GetParamId()) {
        case kParamFill:
          request.GetMutableValue<std::string>() += "+filled";
          break;
        case kParamFillThenFail:
          request.GetMutableValue<std::string>() += "+partial";
          throw CJError("Fill failed.");
        case kParamEarly:
          request.Complete();
          throw CJError("Failed after completion.");
        default:
          Lookup(request.GetParamId()).set(request);
          break;
      }
    }
    CJ_RETHROW_WITH("CWTestThread::OnMsgSetParam")
  }

  void OnMsgSaveSettings(CJAppSettings& settings) override {
    ServeSettings("save", "CWTestThread::OnMsgSaveSettings", settings);
  }
  void OnMsgRecallSettings(CJAppSettings& settings) override {
    ServeSettings("recall", "CWTestThread::OnMsgRecallSettings", settings);
  }
  bool IsInSettingsChain() const override { return inSettingsChain_; }

  void OnMsgSetParamNoWait(CWGetSetData& request) override {
    try {
      Arrive(request);
      Lookup(request.GetParamId()).set(request);
    }
    CJ_RETHROW_WITH("CWTestThread::OnMsgSetParamNoWait")
  }

  void OnMsgGetParam(CWGetSetData& request) override {
    try {
      Arrive(request);
      if (request.GetParamId() == kParamAnswerDouble) {
        request.SetValue(2.5);
        return;
      }
      if (request.GetParamId() == kParamAnswerNothing) return;
      Lookup(request.GetParamId()).get(request);
    }
    CJ_RETHROW_WITH("CWTestThread::OnMsgGetParam")
  }

  void OnThreadMessage(const CWThreadMessage& message) override {
    try {
      switch (message.id) {
        case kMsgLog:
          AddLog("msg " + std::to_string(message.param));
          break;
        case kMsgHold:
          gate_->Pass();
          break;
        case kMsgFail:
          throw CJError("Handler failed.");
        case kMsgPostSelf:
          for (int k = 0; k < message.param; ++k) PutMessage(kMsgLog, k);
          break;
        case kMsgWork: {
          const Scope checkpoint(*this);
          gate_->Enter();
          while (!gate_->IsOpen()) CJWorkCheckpoint::Pass();
          AddLog("work ended");
          break;
        }
        case kMsgAskSelf: {
          int value = 0;
          GetParam(value, 1);
          break;
        }
        default:
          CWUIThread::OnThreadMessage(message);
      }
    }
    CJ_RETHROW_WITH("CWTestThread::OnThreadMessage")
  }

  // Between two pieces of kMsgWork.
  void OnPass() override { ServeWaitingRequests({MSG_GET_PARAM}); }

  void Report(const CJError& error) override {
    Locked<int>([&] {
      reports_.push_back(error);
      return 0;
    });
  }

 private:
  static constexpr int kIndexes = 8;

  struct Param {
    std::function<void(CWGetSetData&)> set;
    std::function<void(CWGetSetData&)> get;
  };

  Param& Lookup(int paramId) {
    const auto found = params_.find(paramId);
    if (found == params_.end()) throw CJError(kUnknownParameterMessage);
    return found->second;
  }

  // Logs "<what> <address of the settings store>".
  void ServeSettings(const std::string& what, const char* handlerName, CJAppSettings& settings) {
    try {
      AddLog(what + " " + std::to_string(reinterpret_cast<std::uintptr_t>(&settings)));
      if (failSettings_) throw CJError("Settings failed.");
    }
    CJ_RETHROW_WITH(handlerName)
  }

  void Arrive(CWGetSetData& request) {
    if (request.GetParamId() == kParamHold) gate_->Pass();
    const Arrival arrival{request.GetParamId(), request.GetIndex(), request.GetDataType(),
                          request.IsAbandoned()};
    Locked<int>([&] {
      arrivals_.push_back(arrival);
      return 0;
    });
  }

  Gate* gate_;
  bool failInit_ = false;
  bool failSettings_ = false;
  bool inSettingsChain_ = true;
  // Touched only on the thread once it runs (AddParam comes before Start).
  std::map<int, Param> params_;
  std::map<std::pair<int, int>, std::any> values_;

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::string> log_;
  std::vector<CJError> reports_;
  std::vector<Arrival> arrivals_;
  int initCount_ = 0;
  int exitCount_ = 0;
};
