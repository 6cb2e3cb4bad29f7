#include "core/CWGetSetData.h"

// The server still holds the request while it wakes the sender, so the notification may follow the
// unlock (the woken sender then does not run into the held lock).
void CWGetSetData::Complete() {
  {
    const std::lock_guard hold(lock_);
    done_ = true;
  }
  doneChanged_.notify_one();
}

bool CWGetSetData::Fail(const CJError& error) {
  {
    const std::lock_guard hold(lock_);
    // A sender that gave up waiting would never read the error.
    if (done_ || abandoned_) return false;
    error_ = error;
    done_ = true;
  }
  doneChanged_.notify_one();
  return true;
}

bool CWGetSetData::IsAbandoned() const {
  const std::lock_guard hold(lock_);
  return abandoned_;
}

void CWGetSetData::WaitForDone(std::chrono::milliseconds limit) {
  std::unique_lock hold(lock_);
  if (limit <= std::chrono::milliseconds::zero()) {
    doneChanged_.wait(hold, [this] { return done_; });
    return;
  }
  if (doneChanged_.wait_for(hold, limit, [this] { return done_; })) return;
  // The server may still be serving: from now on it alone holds the request and frees it.
  abandoned_ = true;
  throw CJError(kWaitFailedMessage, "CWGetSetData::WaitForDone");
}
