#pragma once

#include <cstdint>
#include <string>

// A window that other threads post messages to. Posting never blocks and never waits for the window:
// the GUI implementation queues the message to the GUI thread; tests record what was posted.
// The status pane that tells what the last settings recall could not recall; a start's clearing of the
// status bar leaves it, the next recall blanks it.
inline constexpr int kRecallStatusPane = 4;

class CWWindowPort {
 public:
  virtual ~CWWindowPort() = default;
  virtual void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // WM_STATUS_TEXT in text form: shows text in a pane of the status bar (0 instrument model, 1
  // instrument connection text, 2 input file name, kRecallStatusPane what the last settings recall
  // could not recall). The port keeps its own copy; a window without a status bar ignores it.
  virtual void PostStatusText(const std::string& /*text*/, int /*pane*/) {}
};
