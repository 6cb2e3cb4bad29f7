#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
  // Queues call to the window's thread; lock_ is held.
  void Post(std::function<void()> call);

  std::mutex lock_;
  // Counts the posts. Qt hands a post over under locks that ThreadSanitizer cannot see (Debian's Qt is
  // not built with it), so what a thread wrote before its post would seem unordered with the window's
  // handling of it; a release here and an acquire there show the order the queue gives.
  std::shared_ptr<std::atomic<std::uint64_t>> handOvers_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  QObject* window_ = nullptr;
  MessageHandler onMessage_;
  StatusTextHandler onStatusText_;
};
