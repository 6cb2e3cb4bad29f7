// Data races planted between a worker thread and the GUI thread, both sides in this program's own
// code: "slot" reads under a Qt slot, "paint" under a widget's paint event, "expose" under a window's
// expose event. Under ThreadSanitizer with the program's suppressions each must be reported. Below the
// slot lies Qt's core library, below the paint event its widget library and below the expose event
// its GUI library, so suppressions that match a frame of any of these libraries anywhere in a stack
// would hide one of the races, and with it every race whose side on the GUI thread is our own code.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>

namespace {

int canaryValue = 0;
// Relaxed on both sides: it tells the GUI thread that the worker has written, without ordering the
// write before the GUI thread's read, so the two accesses race.
std::atomic<bool> canaryWritten{false};

[[gnu::noinline]] void CanaryWorkerWrites() { canaryValue = 1; }

[[gnu::noinline]] int CanarySlotReads() { return canaryValue; }

[[gnu::noinline]] int CanaryPaintEventReads() { return canaryValue; }

[[gnu::noinline]] int CanaryExposeEventReads() { return canaryValue; }

// Shown once the worker has written; reads in its first paint event, then ends the program.
class CanaryWidget : public QWidget {
 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    std::printf("the paint event read %d\n", CanaryPaintEventReads());
    QCoreApplication::quit();
  }
};

// Shown once the worker has written; reads when it is exposed, then ends the program.
class CanaryWindow : public QWindow {
 protected:
  void exposeEvent(QExposeEvent* /*event*/) override {
    if (!isExposed()) return;
    std::printf("the expose event read %d\n", CanaryExposeEventReads());
    QCoreApplication::quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "slot";
  // A window alone needs no widgets: its events come through Qt's GUI library only.
  std::unique_ptr<QGuiApplication> application;
  if (mode == "expose") {
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QApplication>(argc, argv);
  }
  std::unique_ptr<QWidget> widget;
  std::unique_ptr<QWindow> window;
  if (mode == "paint") widget = std::make_unique<CanaryWidget>();
  if (mode == "expose") window = std::make_unique<CanaryWindow>();
  std::thread worker([] {
    CanaryWorkerWrites();
    canaryWritten.store(true, std::memory_order_relaxed);
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, application.get(), [&] {
    if (!canaryWritten.load(std::memory_order_relaxed)) return;
    poll.stop();
    if (widget) {
      widget->show();
    } else if (window) {
      window->show();
    } else {
      std::printf("the slot read %d\n", CanarySlotReads());
      QCoreApplication::quit();
    }
  });
  poll.start(1);
  const int status = QCoreApplication::exec();
  worker.join();
  return status;
}
