#include "engine/CJBlockRecycler.h"

#include <gtest/gtest.h>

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

TEST(CJBlockRecycler, KeepsTwoSparesAndOutlivesNoSnapshot) {
  std::vector<CJSnapshot<CJCArrayTD>> published;
  {
    CJBlockRecycler recycler;
    for (int i = 0; i < 4; ++i) published.push_back(recycler.Seal(std::make_unique<CJCArrayTD>(4)));
    published.resize(1);
    EXPECT_NE(recycler.Take(), nullptr);
    EXPECT_NE(recycler.Take(), nullptr);
  }
  // The recycler is gone: the last snapshot frees its block (the sanitizer build sees a leak else).
  published.clear();
}
