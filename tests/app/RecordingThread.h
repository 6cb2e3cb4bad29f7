#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJRect.h"
#include "core/CWUIThread.h"

// A thread that records, as text, the queue messages, no-wait sets, set requests and settings
// messages it serves, in the order served: "msg 31 0", "nowait 14 4", "set 3 PlotInput:",
// "rect 5 0 0 640 480", "save", "recall", "get 2". A bool get (a window's visible flag) is answered
// with shown.
class RecordingThread final : public CWUIThread {
 public:
  RecordingThread() : CWUIThread("CWRecordingThread") {}
  ~RecordingThread() override { Shutdown(); }

  // A silent thread takes the settings messages without answering; a failing one raises in a recall.
  std::atomic<bool> silent{false};
  std::atomic<bool> failRecall{false};
  static constexpr char kRecallFailure[] = "Recording thread recall failed.";
  std::atomic<bool> shown{false};
  // Told of each get as it is served (set it before Start).
  std::function<void(int paramId)> onGet;

  // A held thread answers no get until released (a window thread that has stopped answering), or until
  // this long has passed, so that a test that fails before releasing it still ends; a request time
  // limit meant to meet a held get must stay below it.
  static constexpr std::chrono::seconds kHeldGetAnswersAfter{20};
  void HoldGets(bool hold) {
    const std::lock_guard lock(lock_);
    holdGets_ = hold;
    changed_.notify_all();
  }

  // Sends a marker through the queue and returns, and forgets, everything recorded before it. The
  // marker goes the way of the GUI's events, which put their messages from the thread itself.
  std::vector<std::string> Drain() {
    PostGuiEvent([this] { PutMessage(kMarker); });
    std::unique_lock hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(20), [&] { return !log_.empty() && log_.back() == "mark"; });
    std::vector<std::string> log = std::move(log_);
    log_.clear();
    std::erase(log, "mark");
    return log;
  }

 protected:
  void OnThreadMessage(const CWThreadMessage& message) override {
    Add(message.id == kMarker ? "mark" : "msg " + std::to_string(message.id) + " " + std::to_string(message.param));
  }
  void OnMsgSetParamNoWait(CWGetSetData& request) override {
    const std::string id = std::to_string(request.GetParamId());
    if (request.Holds<CJRect>()) {
      const CJRect& r = request.GetValue<CJRect>();
      Add("rect " + id + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
          std::to_string(r.right) + " " + std::to_string(r.bottom));
    } else {
      Add("nowait " + id + " " + std::to_string(request.GetValue<int>()));
    }
  }
  void OnMsgGetParam(CWGetSetData& request) override {
    Add("get " + std::to_string(request.GetParamId()));
    if (onGet) onGet(request.GetParamId());
    std::unique_lock hold(lock_);
    changed_.wait_for(hold, kHeldGetAnswersAfter, [&] { return !holdGets_; });
    hold.unlock();
    request.SetValue(shown.load());
  }
  void OnMsgSaveSettings(CJAppSettings& /*settings*/) override { Add("save"); }
  void OnMsgRecallSettings(CJAppSettings& /*settings*/) override {
    Add("recall");
    if (failRecall) throw CJError(kRecallFailure);
  }
  [[nodiscard]] bool IsInSettingsChain() const override { return !silent; }
  void OnMsgSetParam(CWGetSetData& request) override {
    const std::string id = std::to_string(request.GetParamId());
    if (request.Holds<std::string>()) {
      Add("set " + id + " " + request.GetValue<std::string>());
    } else {
      Add("set " + id + " handle");
    }
  }

 private:
  static constexpr int kMarker = 99;
  void Add(const std::string& entry) {
    const std::lock_guard hold(lock_);
    log_.push_back(entry);
    changed_.notify_all();
  }
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> log_;
  bool holdGets_ = false;
};
