#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"

namespace {

constexpr int kReaders = 8;
constexpr int kBlocks = 300;
constexpr int kBlockPoints = 2048;

// Block k holds kBlockPoints points (k, -k) at a sample rate of k Hz, so a reader can tell a whole
// block from one that is being written or was torn between two blocks.
std::unique_ptr<CJCArrayTD> BuildBlock(int k) {
  const std::vector<CJComplex> points(kBlockPoints, CJComplex{static_cast<float>(k), static_cast<float>(-k)});
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), kBlockPoints, static_cast<double>(k), 0.0);
  return block;
}

bool IsWhole(const CJCArrayTD& block) {
  const auto k = static_cast<float>(block.GetSampleRate());
  if (block.GetNumPoints() != kBlockPoints || k < 1.0f) return false;
  const CJComplex* points = block.GetData();
  for (int i = 0; i < kBlockPoints; ++i) {
    if (points[i].re != k || points[i].im != -k) return false;
  }
  return true;
}

}  // namespace

TEST(CJSnapshot, SealingMovesTheSamplesInWithoutCopying) {
  auto block = BuildBlock(3);
  const CJCArrayTD* const built = block.get();
  const CJSnapshot<CJCArrayTD> sealed = MakeSnapshot(std::move(block));
  EXPECT_EQ(sealed.get(), built);

  std::vector<float> trace(1000, 2.5f);
  const float* const samples = trace.data();
  const CJSnapshot<std::vector<float>> sealedTrace = MakeSnapshot(std::move(trace));
  EXPECT_EQ(sealedTrace->data(), samples);
}

// Eight readers read the latest block while the producer builds and publishes the next ones; each
// reader also keeps the first block it took and checks at the end that nobody changed it.
TEST(CJSnapshot, ReadersSeeOnlyWholeBlocksWhileTheProducerPublishes) {
  CJSnapshotSlot<CJCArrayTD> slot;
  slot.Publish(MakeSnapshot(BuildBlock(1)));
  std::atomic<bool> produced{false};
  std::array<int, kReaders> torn{};
  std::array<int, kReaders> reads{};

  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      const CJSnapshot<CJCArrayTD> first = slot.Latest();
      double lastSeen = 0.0;
      while (!produced.load() || lastSeen < kBlocks) {
        const CJSnapshot<CJCArrayTD> latest = slot.Latest();
        torn[r] += !IsWhole(*latest) || latest->GetSampleRate() < lastSeen;
        lastSeen = latest->GetSampleRate();
        ++reads[r];
      }
      torn[r] += !IsWhole(*first);
    });
  }
  std::thread producer([&] {
    for (int k = 2; k <= kBlocks; ++k) slot.Publish(MakeSnapshot(BuildBlock(k)));
    produced.store(true);
  });
  producer.join();
  for (std::thread& reader : readers) reader.join();

  for (int r = 0; r < kReaders; ++r) {
    EXPECT_EQ(torn[r], 0) << "reader " << r;
    EXPECT_GT(reads[r], 0) << "reader " << r;
  }
  EXPECT_EQ(slot.Latest()->GetSampleRate(), kBlocks);
  EXPECT_EQ(slot.Latest().use_count(), 2);  // the slot's and this one: readers let go of theirs
}
