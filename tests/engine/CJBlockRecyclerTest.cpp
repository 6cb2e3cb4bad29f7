#include "engine/CJBlockRecycler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/CJCArrayTD.h"

TEST(CJBlockRecycler, ABlockReturnsOnlyAfterItsLastReaderLetsGo) {
  CJBlockRecycler recycler;
  auto block = std::make_unique<CJCArrayTD>(16);
  const CJCArrayTD* const memory = block.get();
  CJSnapshot<CJCArrayTD> published = recycler.Seal(std::move(block));
  CJSnapshot<CJCArrayTD> reader = published;
  published.reset();
  // A reader still holds it: the recycler hands out a new block.
  EXPECT_NE(recycler.Take().get(), memory);
  reader.reset();
  const std::unique_ptr<CJCArrayTD> reused = recycler.Take();
  EXPECT_EQ(reused.get(), memory);
  EXPECT_EQ(reused->GetNumPoints(), 16);
}

TEST(CJBlockRecycler, KeepsOneSpareAndOutlivesNoSnapshot) {
  std::vector<CJSnapshot<CJCArrayTD>> published;
  {
    CJBlockRecycler recycler;
    std::vector<const CJCArrayTD*> memory;
    for (int i = 0; i < 4; ++i) {
      auto block = std::make_unique<CJCArrayTD>(4);
      memory.push_back(block.get());
      published.push_back(recycler.Seal(std::move(block)));
    }
    // Three blocks come back: one is kept for the next read, the others are freed.
    published.resize(1);
    const std::unique_ptr<CJCArrayTD> spare = recycler.Take();
    EXPECT_NE(std::find(memory.begin() + 1, memory.end(), spare.get()), memory.end());
    EXPECT_EQ(recycler.Take()->GetNumPoints(), 0);
  }
  // The recycler is gone: the last snapshot frees its block (the sanitizer build sees a leak else).
  published.clear();
}

TEST(CJBlockRecycler, KeepsNoBlockThatReturnsAfterTheRunEndedUntilTheNextRead) {
  CJBlockRecycler recycler;
  // A window still draws the run's last block when the run ends, and lets go of it later.
  CJSnapshot<CJCArrayTD> drawn = recycler.Seal(std::make_unique<CJCArrayTD>(8));
  recycler.StopKeepingSpares();
  drawn.reset();
  EXPECT_EQ(recycler.Take()->GetNumPoints(), 0);
  // The next run reads again: its returning blocks are kept for reuse as before.
  drawn = recycler.Seal(std::make_unique<CJCArrayTD>(8));
  drawn.reset();
  EXPECT_EQ(recycler.Take()->GetNumPoints(), 8);
}
