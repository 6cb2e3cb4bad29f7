#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"

// A scripted stand-in for the engine, the data manager or the IIO manager: a get answers the value
// that the script holds for its id and index, or nothing at all ("none") when it holds none; a set
// stores its value there. Every request and message is recorded. Used by the remote tests and the
// remote fuzz target.
class FakeRemoteThread : public CWUIThread {
 public:
  using Value = std::variant<std::monostate, bool, int, double, float, std::string, CJPSKRcvrMgrSettings, CJDvbRcvrMgrSettings,
                             CJSnapshot<CJCArrayTD>, CJSnapshot<CJFArrayFD>, CJSnapshot<CJMeasResultsSet>>;
  struct Request {
    int message = 0;  // MSG_GET_PARAM, MSG_SET_PARAM, MSG_SET_PARAM_NO_WAIT or a thread message id
    int paramId = 0;
    int index = 0;
    Value value;  // a set's value
  };

  explicit FakeRemoteThread(std::string className) : CWUIThread(std::move(className)) {}
  ~FakeRemoteThread() override { Shutdown(); }

  void Put(int paramId, Value value, int index = 0) {
    const std::lock_guard hold(lock_);
    values_[{paramId, index}] = std::move(value);
  }
  template <class T>
  T Stored(int paramId, int index = 0) const {
    const std::lock_guard hold(lock_);
    const auto found = values_.find({paramId, index});
    return found == values_.end() ? T{} : std::get<T>(found->second);
  }
  std::vector<Request> Requests() const {
    const std::lock_guard hold(lock_);
    return requests_;
  }
  void ClearRequests() {
    const std::lock_guard hold(lock_);
    requests_.clear();
  }
  void Reset() {
    const std::lock_guard hold(lock_);
    values_.clear();
    requests_.clear();
  }
  // Returns once everything put into the queue before has been served.
  void Sync() {
    int ignored = 0;
    static_cast<void>(GetParamIfAny(ignored, kSyncParamId));
  }

 protected:
  void OnMsgGetParam(CWGetSetData& request) override {
    const std::lock_guard hold(lock_);
    if (request.GetParamId() == kSyncParamId) return;
    requests_.push_back({MSG_GET_PARAM, request.GetParamId(), request.GetIndex(), {}});
    const auto found = values_.find({request.GetParamId(), request.GetIndex()});
    if (found == values_.end()) return;
    std::visit(
        [&request](const auto& value) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) request.SetValue(value);
        },
        found->second);
  }
  void OnMsgSetParam(CWGetSetData& request) override { Store(MSG_SET_PARAM, request); }
  void OnMsgSetParamNoWait(CWGetSetData& request) override { Store(MSG_SET_PARAM_NO_WAIT, request); }
  void OnThreadMessage(const CWThreadMessage& message) override {
    const std::lock_guard hold(lock_);
    requests_.push_back({message.id, 0, static_cast<int>(message.param), {}});
  }

 private:
  static constexpr int kSyncParamId = -1;

  template <std::size_t I = 1>
  static Value ValueOf(const CWGetSetData& request) {
    if constexpr (I == std::variant_size_v<Value>) {
      return {};
    } else {
      using T = std::variant_alternative_t<I, Value>;
      if (request.Holds<T>()) return request.GetValue<T>();
      return ValueOf<I + 1>(request);
    }
  }
  void Store(int message, const CWGetSetData& request) {
    const std::lock_guard hold(lock_);
    Value value = ValueOf(request);
    requests_.push_back({message, request.GetParamId(), request.GetIndex(), value});
    values_[{request.GetParamId(), request.GetIndex()}] = std::move(value);
  }

  mutable std::mutex lock_;
  std::map<std::pair<int, int>, Value> values_;
  std::vector<Request> requests_;
};
