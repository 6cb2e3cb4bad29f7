#include "app/CWGuiWindowPort.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "app/windows/WidgetTestSupport.h"

namespace {

constexpr std::size_t kGuiPortPosters = 4;
constexpr unsigned kGuiPortPostsEach = 200;

// Messages from several threads run on the window's thread, each thread's in posting order, and each
// handler reads what its thread wrote just before posting. Under ThreadSanitizer that read is a race
// unless the hand-over through Qt's queue is one the sanitizer sees, as is the deletion of each post
// by whichever thread lets go of it last.
TEST(CWGuiWindowPortTest, PostsRunOnTheWindowThreadAfterWhatThePosterWrote) {
  QObject window;
  CWGuiWindowPort port;
  std::vector<std::vector<unsigned>> written(kGuiPortPosters, std::vector<unsigned>(kGuiPortPostsEach, 0));
  std::vector<std::vector<unsigned>> seen(kGuiPortPosters);
  bool allOnWindowThread = true;
  port.Attach(
      window,
      [&](unsigned message, std::uintptr_t poster, std::intptr_t) {
        allOnWindowThread = allOnWindowThread && QThread::currentThread() == window.thread();
        seen[poster].push_back(written[poster][message]);
      },
      [](const std::string&, int) {});
  std::vector<std::thread> posters;
  for (std::size_t poster = 0; poster < kGuiPortPosters; ++poster) {
    posters.emplace_back([&, poster] {
      for (unsigned message = 0; message < kGuiPortPostsEach; ++message) {
        written[poster][message] = message + 1;
        port.PostMessage(message, poster, 0);
      }
    });
  }
  const bool allSeen = PumpUntil([&] {
    return std::accumulate(seen.begin(), seen.end(), std::size_t{0},
                           [](std::size_t sum, const auto& one) { return sum + one.size(); }) ==
           kGuiPortPosters * kGuiPortPostsEach;
  });
  for (std::thread& poster : posters) poster.join();
  ASSERT_TRUE(allSeen);
  std::vector<unsigned> inOrder(kGuiPortPostsEach);
  std::iota(inOrder.begin(), inOrder.end(), 1U);
  for (const std::vector<unsigned>& one : seen) EXPECT_EQ(one, inOrder);
  EXPECT_TRUE(allOnWindowThread);
  port.Detach();
}

// Posts still queued when the window goes are dropped, unrun, on the GUI thread, and posts after
// Detach are never queued.
TEST(CWGuiWindowPortTest, PostsQueuedWhenTheWindowGoesAndPostsAfterDetachAreDropped) {
  auto window = std::make_unique<QObject>();
  CWGuiWindowPort port;
  int handled = 0;
  port.Attach(*window, [&](unsigned, std::uintptr_t, std::intptr_t) { ++handled; },
              [&](const std::string&, int) { ++handled; });
  std::thread poster([&] {
    port.PostMessage(1, 2, 3);
    port.PostStatusText("Ready", 0);
  });
  poster.join();
  port.Detach();
  window.reset();
  port.PostMessage(4, 5, 6);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(handled, 0);
}

}  // namespace
