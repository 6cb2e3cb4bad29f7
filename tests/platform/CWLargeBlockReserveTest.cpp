/*
 * Drives the reserve through allocate and free cycles and reads its counters to see when a freed
 * large block is kept, reused or given back. Keeping is on between StartKeeping and StopKeeping,
 * and the ceiling is compared with a resident size that each test sets by hand.
 */
#include "platform/CWLargeBlockReserve.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kAlign = 64;
constexpr std::size_t kBlock = 2 * CWLargeBlockReserve::kLargeBlockBytes;
constexpr std::size_t kCeiling = std::size_t{1} << 40;

// A reserve whose process holds resident what the test says.
struct Reserve {
  // Starts at 1 because a resident size of 0 stands for unknown, and then nothing is kept.
  std::size_t resident = 1;
  // The callback reads the field through this object, so a test can change resident later, but a
  // copied or moved Reserve would still read the old object.
  CWLargeBlockReserve reserve{[this] { return resident; }};
};

}  // namespace

TEST(LargeBlockReserve, AKeptBlockServesTheNextAllocationOfAboutItsSize) {
  Reserve r;
  r.reserve.StartKeeping(kCeiling);
  void* const first = r.reserve.Allocate(kAlign, kBlock);
  r.reserve.Free(first);
  // A sixteenth less still takes it (it is at most an eighth larger); a block twice as large does not.
  void* const again = r.reserve.Allocate(kAlign, kBlock - kBlock / 16);
  EXPECT_EQ(again, first);
  void* const larger = r.reserve.Allocate(kAlign, 2 * kBlock);
  EXPECT_NE(larger, first);
  EXPECT_EQ(r.reserve.FreshLargeBlocks(), 2u);
  EXPECT_EQ(r.reserve.ReusedLargeBlocks(), 1u);
  r.reserve.Free(again);
  r.reserve.Free(larger);
  // One block of about kBlock and one of 2 * kBlock are now kept, which gives at least 3 * kBlock.
  EXPECT_GE(r.reserve.KeptBytes(), 3 * kBlock);
  r.reserve.StopKeeping();
  EXPECT_EQ(r.reserve.KeptBytes(), 0u);
}

TEST(LargeBlockReserve, KeepsNothingSmallNothingOutsideARunAndNothingOverTheCeiling) {
  struct Case {
    const char* name;
    bool keeping;
    std::size_t bytes;
    std::size_t resident;
  };
  const Case cases[] = {
      {"outside a run", false, kBlock, 1},
      {"a small block", true, CWLargeBlockReserve::kLargeBlockBytes / 2, 1},
      {"over the ceiling", true, kBlock, 1001},
      {"resident memory unknown", true, kBlock, 0},
  };
  for (const Case& c : cases) {
    Reserve r;
    if (c.keeping) r.reserve.StartKeeping(1000);
    r.resident = c.resident;
    r.reserve.Free(r.reserve.Allocate(kAlign, c.bytes));
    EXPECT_EQ(r.reserve.KeptBytes(), 0u) << c.name;
  }
}

TEST(LargeBlockReserve, AFreshBlockThatWouldPassTheCeilingFreesTheKeptOnesFirst) {
  Reserve r;
  r.reserve.StartKeeping(10 * kBlock);
  r.resident = 6 * kBlock;
  r.reserve.Free(r.reserve.Allocate(kAlign, kBlock));
  r.reserve.Free(r.reserve.Allocate(kAlign, 4 * kBlock));
  ASSERT_GE(r.reserve.KeptBytes(), 5 * kBlock);
  // 6 blocks resident and 6 more would pass 10: freeing the older kept block (1) is not enough.
  void* const big = r.reserve.Allocate(kAlign, 6 * kBlock);
  // 6 + 6 is 12 blocks. Giving back the kept 1 leaves 11, still over 10; giving back the 4 as well
  // leaves 7, so both must go.
  EXPECT_EQ(r.reserve.KeptBytes(), 0u);
  r.reserve.Free(big);
  r.reserve.StopKeeping();
}

TEST(LargeBlockReserve, ABlockNoAllocationTookDuringAWholeBlocksWorkIsFreed) {
  Reserve r;
  r.reserve.StartKeeping(kCeiling);
  r.reserve.Free(r.reserve.Allocate(kAlign, kBlock));
  // The block was freed partway through this period, so it has not yet been idle for a whole one;
  // the second call ends its first full idle period.
  r.reserve.EndOfBlock();
  EXPECT_GT(r.reserve.KeptBytes(), 0u) << "freed during the block that just ended";
  r.reserve.EndOfBlock();
  EXPECT_EQ(r.reserve.KeptBytes(), 0u);
}
