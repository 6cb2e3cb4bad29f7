#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/CWUIThread.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJFSKRcvrMgrSettings.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJStepSpecAnMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/CWKroEngineSettings.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/CWInstrACEXcvrSettings.h"

// A stand-in worker for dialog tests: keeps each value it is sent by parameter id and answers gets
// with it (an id never sent fails as unhandled), counts the gets, and writes what it serves into a
// log that several stand-ins may share, in the order served: "engine set 1", "window msg 7 1".
class ParamStoreThread final : public CWUIThread {
 public:
  using Value = std::variant<bool, int, std::string, CWKroEngineSettings, CJPSKRcvrMgrSettings, CJDvbRcvrMgrSettings,
                             CJDocsisRcvrMgrSettings, CJBTRcvrMgrSettings, CJFSKRcvrMgrSettings, CJGSMRcvrMgrSettings,
                             CJInstrIIOXcvrSettings, CWInstrACEXcvrSettings,
                             CJWLANaRcvrMgrSettings, CJLTERcvrMgrSettings, CJNRRcvrMgrSettings,
                             CJCorrRcvrMgrSettings, CJStepSpecAnMgrSettings>;
  using Log = std::vector<std::string>;
  struct SharedLog {
    std::mutex lock;
    Log lines;
  };

  explicit ParamStoreThread(std::string name = "worker",
                            std::shared_ptr<SharedLog> log = std::make_shared<SharedLog>())
      : CWUIThread("CWParamStoreThread"), name_(std::move(name)), log_(std::move(log)) {}
  ~ParamStoreThread() override { Shutdown(); }

  // A value to answer with, as if it had been sent.
  void Preset(int id, Value value) {
    const std::lock_guard hold(lock_);
    values_[id] = std::move(value);
  }
  template <class T>
  T Stored(int id) {
    Sync();
    const std::lock_guard hold(lock_);
    return std::get<T>(values_.at(id));
  }
  [[nodiscard]] bool Has(int id) {
    Sync();
    const std::lock_guard hold(lock_);
    return values_.count(id) != 0;
  }
  int Gets() {
    Sync();
    const std::lock_guard hold(lock_);
    return gets_;
  }
  // Returns once everything posted to this stand-in before the call has been served.
  void Sync() {
    int ignored = 0;
    GetParam(ignored, kSyncId);
  }
  // Everything served before the call (shared with the other stand-ins of the log).
  Log Served() {
    Sync();
    const std::lock_guard hold(log_->lock);
    return log_->lines;
  }
  // The int values sent with no-wait sets of id, in order (served before the call).
  std::vector<int> NoWaitInts(int id) {
    Sync();
    const std::lock_guard hold(lock_);
    const auto found = noWaitInts_.find(id);
    return found == noWaitInts_.end() ? std::vector<int>{} : found->second;
  }

 protected:
  void OnMsgGetParam(CWGetSetData& request) override {
    if (request.GetParamId() == kSyncId) {
      request.SetValue(0);
      return;
    }
    const std::lock_guard hold(lock_);
    const auto found = values_.find(request.GetParamId());
    if (found == values_.end()) throw CJError(kUnhandledMessageMessage);
    ++gets_;
    std::visit([&request](const auto& value) { request.SetValue(value); }, found->second);
  }
  void OnMsgSetParam(CWGetSetData& request) override {
    const std::lock_guard hold(lock_);
    const int id = request.GetParamId();
    StoreHeld(request, id, std::make_index_sequence<std::variant_size_v<Value>>{});
    Write(name_ + " set " + std::to_string(id));
  }
  // Logged as "engine nowait 14".
  void OnMsgSetParamNoWait(CWGetSetData& request) override {
    const std::lock_guard hold(lock_);
    const int id = request.GetParamId();
    StoreHeld(request, id, std::make_index_sequence<std::variant_size_v<Value>>{});
    if (request.Holds<int>()) noWaitInts_[id].push_back(request.GetValue<int>());
    Write(name_ + " nowait " + std::to_string(id));
  }
  void OnThreadMessage(const CWThreadMessage& message) override {
    Write(name_ + " msg " + std::to_string(message.id) + " " + std::to_string(message.param));
  }

 private:
  static constexpr int kSyncId = -99;
  // Keeps the request's value under id, whichever of the Value types it holds.
  template <std::size_t... k>
  void StoreHeld(CWGetSetData& request, int id, std::index_sequence<k...>) {
    (StoreIfHeld<std::variant_alternative_t<k, Value>>(request, id), ...);
  }
  template <class T>
  void StoreIfHeld(CWGetSetData& request, int id) {
    if (request.Holds<T>()) values_[id] = request.GetValue<T>();
  }
  void Write(std::string line) {
    const std::lock_guard hold(log_->lock);
    log_->lines.push_back(std::move(line));
  }
  // Everything put into the queue before is served once this returns.
  const std::string name_;
  std::shared_ptr<SharedLog> log_;
  std::mutex lock_;
  std::map<int, Value> values_;
  std::map<int, std::vector<int>> noWaitInts_;
  int gets_ = 0;
};
