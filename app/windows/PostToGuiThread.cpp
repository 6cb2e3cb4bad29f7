#include "app/windows/PostToGuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <utility>

namespace {

// Stands for the GUI thread's queue: each post releases into it, and the GUI thread acquires from it,
// as taking a post from the queue orders it after every post made so far.
std::atomic<std::uint64_t> guiThreadPosts{0};

bool OnGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  // Without the application object the program is ending on the GUI thread, deleting the posts left.
  return application == nullptr || application->thread() == QThread::currentThread();
}

// The call as the queue holds it. Qt moves it into the queue's slot object as its last step before
// queueing, so each construction releases once the call is complete; the GUI thread acquires before it
// runs or deletes the call, and reads nothing of it before that. Only the GUI thread acquires the
// posts: a poster that did would seem ordered after the other posters.
class GuiThreadPost {
 public:
  explicit GuiThreadPost(std::function<void()> call) : call_(std::move(call)) { ReleasePost(); }
  GuiThreadPost(GuiThreadPost&& other) noexcept : call_(std::move(other.call_)) { ReleasePost(); }
  GuiThreadPost(const GuiThreadPost&) = delete;
  GuiThreadPost& operator=(const GuiThreadPost&) = delete;
  GuiThreadPost& operator=(GuiThreadPost&&) = delete;
  ~GuiThreadPost() {
    if (OnGuiThread()) {
      AcquirePosts();
    } else {
      (void)ran_.load(std::memory_order_acquire);
    }
  }

  void operator()() {
    AcquirePosts();
    call_();
    ran_.store(true, std::memory_order_release);
  }

 private:
  static void ReleasePost() { guiThreadPosts.fetch_add(1, std::memory_order_release); }
  static void AcquirePosts() { (void)guiThreadPosts.load(std::memory_order_acquire); }

  std::function<void()> call_;
  // Set on the GUI thread once the call has run: Qt may then delete it on the posting thread, whose
  // reference was the last, through a count the sanitizer cannot see.
  std::atomic<bool> ran_{false};
};

}  // namespace

void PostToGuiThread(QObject& context, std::function<void()> call) {
  QMetaObject::invokeMethod(&context, GuiThreadPost(std::move(call)), Qt::QueuedConnection);
}
