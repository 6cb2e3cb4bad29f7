#pragma once

#include <string>

// A machine-wide named lock between processes: an abstract-namespace Unix socket bound to the name.
// Only one socket can hold a name, so a second Acquire of the same name fails even within one process,
// and the system releases the name when its holder dies, so no stale lock survives a crash.
class CWNamedMutex {
 public:
  enum class Result {
    Acquired,      // this object holds the name now
    HeldElsewhere, // another object or process holds it
    Failed,        // the system could not make the lock (see GetErrorNumber)
  };

  CWNamedMutex() = default;
  ~CWNamedMutex();
  CWNamedMutex(CWNamedMutex&& other) noexcept;
  CWNamedMutex& operator=(CWNamedMutex&& other) noexcept;
  CWNamedMutex(const CWNamedMutex&) = delete;
  CWNamedMutex& operator=(const CWNamedMutex&) = delete;

  // Takes the name (at most 107 bytes), first releasing one this object holds.
  Result Acquire(const std::string& name);
  void Release();

  [[nodiscard]] bool IsHeld() const { return descriptor_ >= 0; }
  // The errno value of the last Failed acquire.
  [[nodiscard]] int GetErrorNumber() const { return errorNumber_; }

 private:
  int descriptor_ = -1;
  int errorNumber_ = 0;
};
