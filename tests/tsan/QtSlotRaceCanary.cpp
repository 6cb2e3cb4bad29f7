// A data race planted between a worker thread and a Qt slot, both sides in this program's own code.
// Under ThreadSanitizer with the program's suppressions it must be reported: everything below the
// slot is Qt's event loop, so suppressions that match a Qt frame anywhere in a stack would hide it,
// and with it every race whose side on the GUI thread is our own code.
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

int canaryValue = 0;
// Relaxed on both sides: it tells the slot that the worker has written, without ordering the write
// before the slot's read, so the two accesses race.
std::atomic<bool> canaryWritten{false};

[[gnu::noinline]] void CanaryWorkerWrites() { canaryValue = 1; }

[[gnu::noinline]] int CanarySlotReads() { return canaryValue; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::thread worker([] {
    CanaryWorkerWrites();
    canaryWritten.store(true, std::memory_order_relaxed);
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &application, [&] {
    if (!canaryWritten.load(std::memory_order_relaxed)) return;
    poll.stop();
    std::printf("the slot read %d\n", CanarySlotReads());
    application.quit();
  });
  poll.start(1);
  const int status = application.exec();
  worker.join();
  return status;
}
