#pragma once

#include <cstdint>

// A window that other threads post messages to. Posting never blocks and never waits for the window:
// the GUI implementation queues the message to the GUI thread; tests record what was posted.
class CWWindowPort {
 public:
  virtual ~CWWindowPort() = default;
  virtual void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};
