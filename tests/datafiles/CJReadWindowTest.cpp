/*
 * Checks how a request for a run of samples is split into leading zeros, samples taken from the
 * file and trailing zeros, and how that split fills a block. Make() works the split out from a
 * mode flag, a start, a count and the file's length. Fill() then lays it out in a block, with a
 * callback supplying the file's samples. The split is tested first, then the requests that are
 * refused, then the filling.
 */
#include "datafiles/CJReadWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/CJCArrayTD.h"
#include "datafiles/CJFileDataRequest.h"
#include "support/ErrorExpectations.h"

TEST(CJReadWindow, IncrementalWindowsArePaddedToExactlyTheCountAsked) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // n is the file's length, s the start and c the count asked for; the rest is the expected split.
  // In each row leading + read + trailing equals c, and first is 0 when nothing is read.
  struct Case {
    std::int64_t n, s;
    int c;
    int leading;
    std::int64_t first;
    int read, trailing;
  } cases[] = {
      {1000, -300, 500, 300, 0, 200, 0},   // starts before the file
      {1000, 900, 500, 0, 900, 100, 400},  // runs past the end
      {1000, -600, 500, 500, 0, 0, 0},     // wholly before
      {1000, -500, 500, 500, 0, 0, 0},     // ends just before sample 0
      {1000, 1000, 100, 0, 0, 0, 100},     // wholly after
      {1000, -100, 1200, 100, 0, 1000, 100},
      {1000, 10, 20, 0, 10, 20, 0},        // inside
      {100, -5, 10, 5, 0, 5, 0},
      {100, 98, 10, 0, 98, 2, 8},
      {100, 100, 10, 0, 0, 0, 10},
      {0, -3, 5, 3, 0, 0, 2},              // an empty file
      {1000, kMin, 7, 7, 0, 0, 0},         // extremes never overflow
      {1000, kMax, 7, 0, 0, 0, 7},
      {kMax, kMax - 3, 7, 0, kMax - 3, 3, 4},
  };
  for (const Case& c : cases) {
    const CJReadWindow w = CJReadWindow::Make(true, c.s, c.c, c.n);
    EXPECT_EQ(w.leadingZeros, c.leading) << c.n << " " << c.s << " " << c.c;
    EXPECT_EQ(w.firstSample, c.first) << c.n << " " << c.s << " " << c.c;
    EXPECT_EQ(w.samplesToRead, c.read) << c.n << " " << c.s << " " << c.c;
    EXPECT_EQ(w.trailingZeros, c.trailing) << c.n << " " << c.s << " " << c.c;
    EXPECT_EQ(w.BlockSize(), c.c);
    // startSample keeps the start as asked, even when negative, while firstSample is held inside
    // the file.
    EXPECT_EQ(w.startSample, c.s);
  }
  const CJReadWindow w = CJReadWindow::Make(true, -300, 500, 1000);
  // Starting 300 samples early at 1000 Hz moves the origin back by 0.3 s, from 2.0 to 1.7.
  EXPECT_DOUBLE_EQ(w.TimeOrigin(2.0, 1000.0), 2.0 - 0.3);
}

TEST(CJReadWindow, WholeFileReadsEverySampleFromTheFirst) {
  // With the flag false, the start of 77 and the count of 5 have no effect on the split or on the
  // time origin.
  const CJReadWindow w = CJReadWindow::Make(false, 77, 5, 1234);
  EXPECT_EQ(w.leadingZeros, 0);
  EXPECT_EQ(w.firstSample, 0);
  EXPECT_EQ(w.samplesToRead, 1234);
  EXPECT_EQ(w.trailingZeros, 0);
  EXPECT_DOUBLE_EQ(w.TimeOrigin(1.5, 10.0), 1.5);
  // The limit itself is still accepted; only one sample more is refused, as the next test shows.
  EXPECT_EQ(CJReadWindow::Make(false, 0, 0, MAX_READ_SAMPLES).samplesToRead, MAX_READ_SAMPLES);
}

TEST(CJReadWindow, RefusesEmptyAndOversizedReads) {
  // The count alone decides here: MAX_READ_SAMPLES + 1 is refused although the file holds only 10
  // samples.
  const ExpectedError cases[] = {
      {"count 0", [] { (void)CJReadWindow::Make(true, 0, 0, 10); }, 0,
       CJReadWindow::kCountMessage, "CJReadWindow::Make\n"},
      {"negative count", [] { (void)CJReadWindow::Make(true, 0, -4, 10); }, 0,
       CJReadWindow::kCountMessage, "CJReadWindow::Make\n"},
      {"count above the limit",
       [] { (void)CJReadWindow::Make(true, 0, MAX_READ_SAMPLES + 1, 10); }, 0,
       CJReadWindow::kTooManyMessage, "CJReadWindow::Make\n"},
      {"whole file above the limit",
       [] { (void)CJReadWindow::Make(false, 0, 0, MAX_READ_SAMPLES + 1); }, 0,
       CJReadWindow::kTooManyMessage, "CJReadWindow::Make\n"},
  };
  ExpectErrors(cases);
}

TEST(CJReadWindow, FillPadsReusesTheBufferAndEmptiesTheBlockWhenTheReadFails) {
  CJCArrayTD block;
  const CJReadWindow w = CJReadWindow::Make(true, -2, 6, 3);  // 2 zeros, 3 samples, 1 zero
  // The callback writes from index 0, yet its samples land at block index 2, so Fill() must pass a
  // pointer already moved past the leading zeros.
  const auto readOnes = [](CJComplex* points) {
    for (int i = 0; i < 3; ++i) points[i] = CJComplex(1.0f, -1.0f);
  };
  // Starting from a real block makes the later IsComplex() check prove that Fill() switches it.
  block.SetIsComplex(false);
  w.Fill(block, 100.0, 5.0, readOnes);
  ASSERT_EQ(block.GetNumPoints(), 6);
  const CJComplex* const buffer = block.GetData();
  const CJComplex expected[] = {{0, 0}, {0, 0}, {1, -1}, {1, -1}, {1, -1}, {0, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(block.GetData()[i], expected[i]) << i;
  EXPECT_TRUE(block.IsComplex());
  EXPECT_DOUBLE_EQ(block.GetSampleRate(), 100.0);
  EXPECT_DOUBLE_EQ(block.GetTimeOrigin(), 5.0 - 0.02);

  // A second fill of the same size has to keep the allocation, so the data pointer must not
  // change.
  w.Fill(block, 100.0, 5.0, readOnes);
  EXPECT_EQ(block.GetData(), buffer);

  // The block still holds six points from the last fill; after a failed read it must be empty, not
  // stale or half filled.
  EXPECT_THROW(w.Fill(block, 100.0, 5.0, [](CJComplex*) { throw CJError("read failed"); }),
               CJError);
  EXPECT_EQ(block.GetNumPoints(), 0);

  // A window wholly outside the file never calls the read.
  const CJReadWindow outside = CJReadWindow::Make(true, 10, 4, 3);
  outside.Fill(block, 100.0, 0.0, [](CJComplex*) { ADD_FAILURE() << "read called"; });
  ASSERT_EQ(block.GetNumPoints(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(block.GetData()[i], CJComplex(0, 0));
}
