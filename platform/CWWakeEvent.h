#pragma once

#include <chrono>

// Wakes a thread that waits on a socket (CWSocket::WaitReadable, CWSocket::Accept) from another thread,
// so that a quit or a change of settings is seen at once instead of after the wait's time-out. The event
// stays signalled until it is cleared. Safe to signal from any thread.
class CWWakeEvent {
 public:
  CWWakeEvent();  // throws CWSocketError (Step::Create) when the system has no descriptor left
  ~CWWakeEvent();
  CWWakeEvent(const CWWakeEvent&) = delete;
  CWWakeEvent& operator=(const CWWakeEvent&) = delete;

  void Signal();
  void Clear();
  // Waits up to `wait` for the event; true when it is signalled.
  bool Wait(std::chrono::milliseconds wait) const;
  // The descriptor that becomes readable while the event is signalled.
  [[nodiscard]] int GetDescriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};
