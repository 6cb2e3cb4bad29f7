/*
 * Hands what a core publishes to its widget. One mutex guards the view, clipboard and answers,
 * another the listener. Each publisher changes its part under the first, releases it and then
 * notifies, so a listener can read the port without deadlock. View parts and clipboard content are
 * replaced, while answers pile up until taken.
 */
#include "plots/CWWindowViewPort.h"

#include <utility>

void CWWindowViewPort::PublishFrame(QImage frame) {
  CJSnapshot<QImage> sealed = MakeSnapshot(std::move(frame));
  {
    const std::lock_guard hold(lock_);
    view_.frame.swap(sealed);  // an unshown frame goes outside the lock, with sealed
  }
  Notify();
}

void CWWindowViewPort::PublishState(bool visible, const CJRect& windowRect, bool placed) {
  {
    const std::lock_guard hold(lock_);
    view_.visible = visible;
    view_.windowRect = windowRect;
    // Compare this with the last value seen: two core moves between reads take it from 5 to 7, and
    // only the latest rectangle remains.
    if (placed) ++view_.placement;
  }
  Notify();
}

void CWWindowViewPort::PublishMenu(std::vector<CWMenuItem> menu, std::vector<int> checkedCommands) {
  CJSnapshot<std::vector<CWMenuItem>> sealed = menu.empty() ? nullptr : MakeSnapshot(std::move(menu));
  {
    const std::lock_guard hold(lock_);
    view_.menu.swap(sealed);
    view_.checkedCommands = std::move(checkedCommands);
  }
  Notify();
}

void CWWindowViewPort::PublishTool(CWPlotToolView tool) {
  CJSnapshot<CWPlotToolView> sealed = MakeSnapshot(std::move(tool));
  {
    const std::lock_guard hold(lock_);
    view_.tool.swap(sealed);
  }
  Notify();
}

void CWWindowViewPort::DeliverAnswer(CWCoreAnswer answer) {
  {
    const std::lock_guard hold(lock_);
    answers_.push_back(std::move(answer));
  }
  Notify();
}

void CWWindowViewPort::DeliverClipboard(CWClipboardContent content) {
  {
    const std::lock_guard hold(lock_);
    clipboard_ = std::move(content);
  }
  Notify();
}

CWWindowView CWWindowViewPort::Latest() const {
  const std::lock_guard hold(lock_);
  return view_;
}

std::optional<CWClipboardContent> CWWindowViewPort::TakeClipboard() {
  const std::lock_guard hold(lock_);
  // A plain move would leave the optional engaged, and the next call would return moved-from
  // content.
  return std::exchange(clipboard_, std::nullopt);
}

std::vector<CWCoreAnswer> CWWindowViewPort::TakeAnswers() {
  const std::lock_guard hold(lock_);
  return std::exchange(answers_, {});
}

void CWWindowViewPort::SetListener(std::function<void()> listener) {
  const std::lock_guard hold(listenerLock_);
  listener_ = std::move(listener);
}

void CWWindowViewPort::Notify() {
  // Held through the call, which is what makes SetListener wait; a listener that sets a listener
  // or publishes here would lock this mutex twice.
  const std::lock_guard hold(listenerLock_);
  if (listener_) listener_();
}
