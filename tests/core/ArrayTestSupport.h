#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CJError.h"
#include "support/ErrorExpectations.h"

// call throws code 0 with message and, unless trail is null, exactly that call trail.
inline void ExpectCJError(const std::function<void()>& call, const std::string& message,
                          const char* trail = nullptr) {
  const CJError e = CatchCJError(call);
  EXPECT_EQ(e.GetCode(), QERR_CUSTOM);
  EXPECT_EQ(e.GetMessage(), message);
  if (trail != nullptr) {
    EXPECT_EQ(e.GetCallStack(), trail);
  }
}
