#pragma once

#include <functional>
#include <utility>

#include "core/CJStopFlag.h"
#include "core/CJWorkCheckpoint.h"

// Counts its passes and ends the work at pass stopAt (0: never); seen, when given, is called at each
// pass first, to note where the work stands there.
class CountingCheckpoint : public CJWorkCheckpoint {
 public:
  explicit CountingCheckpoint(int stopAt = 0, std::function<void()> seen = {})
      : stopAt_(stopAt), seen_(std::move(seen)) {}
  [[nodiscard]] int Passes() const { return passes_; }

 protected:
  void OnPass() override {
    if (seen_) seen_();
    if (++passes_ == stopAt_) throw CJStopped{};
  }

 private:
  int stopAt_;
  std::function<void()> seen_;
  int passes_ = 0;
};
