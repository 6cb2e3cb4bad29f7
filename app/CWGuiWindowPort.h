#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/CWWindowPort.h"

class QObject;

// The port through which every thread posts to a window of the GUI: each post is queued to the
// window's thread and runs there in posting order. Posts made after Detach, or still queued when the
// window is deleted, are dropped. Posting never waits.
class CWGuiWindowPort final : public CWWindowPort {
 public:
  using MessageHandler = std::function<void(unsigned, std::uintptr_t, std::intptr_t)>;
  using StatusTextHandler = std::function<void(const std::string&, int)>;

  // From the GUI thread: from now on posts run the handlers on the window's thread.
  void Attach(QObject& window, MessageHandler onMessage, StatusTextHandler onStatusText);
  // From the GUI thread, before the window goes: later posts are dropped.
  void Detach();

  void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void PostStatusText(const std::string& text, int pane) override;

 private:
  std::mutex lock_;
  QObject* window_ = nullptr;
  MessageHandler onMessage_;
  StatusTextHandler onStatusText_;
};
