#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "core/CJError.h"

// Runs call and returns the CJError it throws; records a test failure when it throws none.
inline CJError CatchCJError(const std::function<void()>& call) {
  try {
    call();
  } catch (const CJError& e) {
    return e;
  }
  ADD_FAILURE() << "no CJError thrown";
  return CJError();
}

// One call that must fail: the error's code, message and whole call trail ("A\nB\n").
struct ExpectedError {
  const char* what;  // names the case in failure messages
  std::function<void()> call;
  int code;
  std::string message;
  std::string trail;
};

inline void ExpectErrors(std::span<const ExpectedError> cases) {
  for (const ExpectedError& c : cases) {
    const CJError e = CatchCJError(c.call);
    EXPECT_EQ(e.GetCode(), c.code) << c.what;
    EXPECT_EQ(e.GetMessage(), c.message) << c.what;
    EXPECT_EQ(e.GetCallStack(), c.trail) << c.what;
  }
}
