#include "app/CWKroThreadTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/CWUIThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"

namespace {

// The longest piece of the engine's work without a checkpoint, on a CPU it shares with two busy
// processes: a transform of a whole block of millions of points took up to 5 s there, and this is
// twice that.
constexpr std::chrono::seconds kLongestPieceOfWork{10};

// An engine that is inside such a piece when the program quits: it ends once the piece is done. Its
// join answers as that engine would, without the wait: not within a shorter bound, and at once
// within a longer one, by which time the piece would be done.
class EngineInALongPiece final : public CWUIThread {
 public:
  EngineInALongPiece() : CWUIThread("CWEngineInALongPiece") {}

  bool JoinFor(std::chrono::milliseconds bound) override {
    return bound >= kLongestPieceOfWork && CWUIThread::JoinFor(bound);
  }
};

// Every other thread but the windows' stands in as one that ends as soon as it is asked to.
class PromptThread final : public CWUIThread {
 public:
  PromptThread() : CWUIThread("CWPromptThread") {}
};

}  // namespace

// Shut-down waits for an engine that is inside a long piece of work without a checkpoint: the program
// quits with every thread joined (status 0) instead of naming the engine as one that did not end.
TEST(CWKroThreadTable, ShutDownWaitsForTheEngineToEndItsPieceOfWork) {
  RecordingWindowPort mainWindow;
  RecordingWindowPort dialogHost;
  CWKroThreadTable threads(MakeWindowCore, [](AppThreadId id) -> std::unique_ptr<CWUIThread> {
    if (id == AppThreadId::Engine) return std::make_unique<EngineInALongPiece>();
    return std::make_unique<PromptThread>();
  });
  threads.Start(mainWindow, dialogHost);
  threads.PostQuit();
  EXPECT_TRUE(threads.JoinAll().empty());
}
