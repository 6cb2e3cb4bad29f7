/*
 * Guards the window pointer and its handlers with one lock, so that threads can post while the GUI
 * thread attaches or detaches the window.
 */
#include "app/CWGuiWindowPort.h"

#include <utility>

#include "app/windows/PostToGuiThread.h"

void CWGuiWindowPort::Attach(QObject& window, MessageHandler onMessage, StatusTextHandler onStatusText) {
  const std::lock_guard hold(lock_);
  window_ = &window;
  onMessage_ = std::move(onMessage);
  onStatusText_ = std::move(onStatusText);
}

void CWGuiWindowPort::Detach() {
  const std::lock_guard hold(lock_);
  // The null pointer alone stops later posts; the handlers stay stored.
  window_ = nullptr;
}

void CWGuiWindowPort::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const std::lock_guard hold(lock_);
  if (window_ == nullptr) return;
  // Queued under the lock, so Detach cannot come between the check and the use of the window. The
  // handler is copied, so the queued call needs neither the port nor its lock.
  PostToGuiThread(*window_, [handler = onMessage_, message, wParam, lParam] { handler(message, wParam, lParam); });
}

void CWGuiWindowPort::PostStatusText(const std::string& text, int pane) {
  const std::lock_guard hold(lock_);
  if (window_ == nullptr) return;
  PostToGuiThread(*window_, [handler = onStatusText_, text, pane] { handler(text, pane); });
}
