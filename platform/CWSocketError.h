#pragma once

#include <string>
#include <system_error>

// A socket operation that failed, with the step that failed and the system's error number, so that each
// caller can phrase the failure in its own words (the remote-control server, the EvalLink client).
class CWSocketError : public std::system_error {
 public:
  enum class Step { Create, Resolve, Bind, Listen, Connect, Option, Wait, Close };

  // errorNumber is an errno value, or 0 when the step failed without one (an unresolvable host name).
  CWSocketError(Step step, int errorNumber, const std::string& what);

  [[nodiscard]] Step GetStep() const { return step_; }
  [[nodiscard]] int GetErrorNumber() const { return code().value(); }
  // The port or address is taken by another socket.
  [[nodiscard]] bool IsAddressInUse() const;

 private:
  Step step_;
};
