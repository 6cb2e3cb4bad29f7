#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJRect.h"
#include "core/CWUIThread.h"

// A thread that records, as text, the queue messages, no-wait sets, set requests and settings
// messages it serves, in the order served: "msg 31 0", "nowait 14 4", "set 3 PlotInput:",
// "rect 5 0 0 640 480", "save", "recall".
class RecordingThread final : public CWUIThread {
 public:
  RecordingThread() : CWUIThread("CWRecordingThread") {}
  ~RecordingThread() override { Shutdown(); }

  // A silent thread takes the settings messages without answering; a failing one raises in a recall.
  std::atomic<bool> silent{false};
  std::atomic<bool> failRecall{false};
  static constexpr char kRecallFailure[] = "Recording thread recall failed.";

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
};
