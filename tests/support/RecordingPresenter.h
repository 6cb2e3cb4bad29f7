#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/CJErrorPresenter.h"
#include "core/CJMessage.h"

class CWWindowPort;

// A message box as a presenter was asked to show it.
struct ShownMessage {
  std::string text;
  CJMessageKind kind;
  CWWindowPort* parent;
};

// Records like a GUI presenter that only queues work for its own thread: it never takes errors itself
// (they stay in PendingErrors() for the test to take).
class RecordingPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override { ++pendingCalls; }
  void ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort* parent) override {
    const std::lock_guard lock(lock_);
    messages.push_back({text, kind, parent});
  }
  // A copy of the messages shown so far, for tests that read while other threads show.
  std::vector<ShownMessage> Messages() {
    const std::lock_guard lock(lock_);
    return messages;
  }

  std::atomic<int> pendingCalls{0};
  std::mutex lock_;
  std::vector<ShownMessage> messages;
};
