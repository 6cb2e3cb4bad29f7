#include "app/CWGuiWindowPort.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

void CWGuiWindowPort::Attach(QObject& window, MessageHandler onMessage, StatusTextHandler onStatusText) {
  const std::lock_guard hold(lock_);
  window_ = &window;
  onMessage_ = std::move(onMessage);
  onStatusText_ = std::move(onStatusText);
}

void CWGuiWindowPort::Detach() {
  const std::lock_guard hold(lock_);
  window_ = nullptr;
}

void CWGuiWindowPort::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const std::lock_guard hold(lock_);
  if (window_ == nullptr) return;
  Post([handler = onMessage_, message, wParam, lParam] { handler(message, wParam, lParam); });
}

void CWGuiWindowPort::PostStatusText(const std::string& text, int pane) {
  const std::lock_guard hold(lock_);
  if (window_ == nullptr) return;
  Post([handler = onStatusText_, text, pane] { handler(text, pane); });
}

void CWGuiWindowPort::Post(std::function<void()> call) {
  handOvers_->fetch_add(1, std::memory_order_release);
  QMetaObject::invokeMethod(
      window_,
      [handOvers = handOvers_, call = std::move(call)] {
        (void)handOvers->load(std::memory_order_acquire);
        call();
      },
      Qt::QueuedConnection);
}
