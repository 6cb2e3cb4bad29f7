// The frequency-domain arrays: complex and real spectra with their axes, and the list of spectra.

#include <gtest/gtest.h>

#include <vector>

#include "ArrayTestSupport.h"
#include "core/CJCArrayFD.h"
#include "core/CJDArray.h"
#include "core/CJFArrayFD.h"
#include "core/CJFArrayFDList.h"

namespace {

// Traces one axis through every size change. Prepending two zeros moves the start from 100 to 100
// - 2 * 10 = 80, and appending three moves the stop from 200 to 200 + 3 * 10 = 230. Skipping,
// removing and limiting change the point count but leave start, stop and step alone, so afterwards
// the axis no longer follows from the number of points.
TEST(CJCArrayFDTest, ZerosAtEitherEndExtendTheAxisAndTheRestKeepsIt) {
  const std::vector<CJComplex> points(11, CJComplex(1, 2));
  CJCArrayFD spectrum;
  spectrum.Set(points.data(), 11, 100.0, 10.0);
  // Eleven points span ten steps: 100 + 10 * 10 = 200.
  EXPECT_EQ(spectrum.GetStopFreq(), 200.0);
  EXPECT_TRUE(spectrum.IsComplex());

  // Going through a base reference checks that the spectrum's own axis handling is reached even
  // when the caller knows only the base class.
  CJCArray& asBase = spectrum;
  asBase.PrependZeroData(2);
  EXPECT_EQ(spectrum.GetStartFreq(), 80.0);
  asBase.AppendZeroData(3);
  EXPECT_EQ(spectrum.GetStopFreq(), 230.0);
  EXPECT_EQ(spectrum.GetNumPoints(), 16);
  asBase.SkipNumPoints(1);
  asBase.RemoveData(1, 1);
  asBase.LimitToNumPoints(5);
  EXPECT_EQ(spectrum.GetStartFreq(), 80.0);
  EXPECT_EQ(spectrum.GetStopFreq(), 230.0);
  EXPECT_EQ(spectrum.GetFreqStep(), 10.0);

  // The copy has to take the stored stop frequency. Working it out again from 5 points would give
  // 80 + 4 * 10 = 120 instead of 230.
  CJCArrayFD copy;
  copy.Set(&spectrum);
  EXPECT_EQ(copy.GetNumPoints(), 5);
  EXPECT_EQ(copy.GetStartFreq(), 80.0);
  EXPECT_EQ(copy.GetStopFreq(), 230.0);
  EXPECT_EQ(copy.GetFreqStep(), 10.0);

  ExpectCJError([&] { copy.Set(nullptr, 3, 0, 1); }, "Null pointer to data.", "CJCArrayFD::Set\n");
  ExpectCJError([&] { copy.Set(points.data(), 0, 0, 1); }, "Invalid number of input points.", "CJCArrayFD::Set\n");
  // The cast picks the overload that takes an array.
  ExpectCJError([&] { copy.Set(static_cast<const CJCArrayFD*>(nullptr)); }, "Null pointer to data.",
                "CJCArrayFD::Set\n");
  // The refused calls above must leave the earlier contents in place.
  EXPECT_EQ(copy.GetNumPoints(), 5);
}

TEST(CJFArrayFDTest, AxisFollowsTheFillAndNoSizeOperationMovesIt) {
  const float values[] = {1, 2, 3, 4, 5};
  CJFArrayFD spectrum;
  spectrum.SetFreqOffset(1e6);
  spectrum.SetResolutionBW(300.0);
  spectrum.Set(values, 5, 1000.0, 250.0);
  EXPECT_EQ(spectrum.GetStopFreq(), 2000.0);
  EXPECT_EQ(spectrum.GetFreqOffset(), 1e6) << "a fill keeps offset and bandwidths";
  EXPECT_EQ(spectrum.GetResolutionBW(), 300.0);

  // The frequency offset is added to each axis value: the first is 1e6 + 1000 = 1.001e6 and the
  // fifth is 1e6 + 2000 = 1.002e6.
  const auto freqs = spectrum.MakeCopyOfFreq();
  EXPECT_EQ(std::vector<double>(freqs->GetData(), freqs->GetData() + freqs->GetNumPoints()),
            (std::vector<double>{1.001e6, 1.00125e6, 1.0015e6, 1.00175e6, 1.002e6}));

  // Unlike the complex spectrum, this one keeps its axis even when zeros are added at either end.
  spectrum.SkipNumPoints(1);
  spectrum.PrependZeroData(2);
  spectrum.AppendZeroData(2);
  EXPECT_EQ(spectrum.GetStartFreq(), 1000.0);
  EXPECT_EQ(spectrum.GetStopFreq(), 2000.0);

  spectrum.SetFreqAxis(-50.0, 10.0);
  // The point count is now 5 - 1 + 2 + 2 = 8, so the new axis spans seven steps and stops at 20.
  EXPECT_EQ(spectrum.GetStopFreq(), -50.0 + 7 * 10.0);

  const CJFArrayFD empty;
  // An array without points raises an error with the allocation code instead of returning an empty
  // axis.
  EXPECT_EQ(CatchCJError([&] { static_cast<void>(empty.MakeCopyOfFreq()); }).GetCode(), QERR_ALLOC);
}

TEST(CJFArrayFDTest, CopyingSetTakesEveryField) {
  const float values[] = {1, 2};
  CJFArrayFD source;
  source.Set(values, 2, 10.0, 5.0);
  source.SetFreqOffset(7.0);
  source.SetResolutionBW(3.0);
  source.SetNoiseBW(4.0);
  CJFArrayFD copy;
  copy.Set(&source);
  EXPECT_EQ(std::vector<float>(copy.GetData(), copy.GetData() + 2), (std::vector<float>{1, 2}));
  EXPECT_EQ(copy.GetStartFreq(), 10.0);
  EXPECT_EQ(copy.GetStopFreq(), 15.0);
  EXPECT_EQ(copy.GetFreqStep(), 5.0);
  EXPECT_EQ(copy.GetFreqOffset(), 7.0);
  EXPECT_EQ(copy.GetResolutionBW(), 3.0);
  EXPECT_EQ(copy.GetNoiseBW(), 4.0);

  const CJFArrayFD empty;
  // The base class refuses the empty source first and this class adds its name to the trail. The
  // bandwidths are not touched by then, so the noise bandwidth is still 4 at the end.
  ExpectCJError([&] { copy.Set(&empty); }, "Null pointer to data.", "CJFArray::Set\nCJFArrayFD::Set\n");
  ExpectCJError([&] { copy.Set(static_cast<const CJFArrayFD*>(nullptr)); }, "Null pointer to data.",
                "CJFArrayFD::Set\n");
  EXPECT_EQ(copy.GetNoiseBW(), 4.0);
}

TEST(CJFArrayFDListTest, IndexErrorsAndCounts) {
  CJFArrayFDList list(3);
  EXPECT_EQ(list.GetNumItems(), 3);
  // Three is one past the last valid index of a list of three.
  for (const int index : {3, -1}) {
    ExpectCJError([&] { static_cast<void>(list.GetItem(index)); }, "Invalid item index.",
                  "CJFArrayFDList::GetItem\n");
  }
  const float values[] = {4, 5, 6};
  CJFArrayFD item;
  item.Set(values, 3, 0.0, 1.0);
  ExpectCJError([&] { list.SetItem(0, nullptr); }, "NULL pointer to item to set in list.",
                "CJFArrayFDList::SetItem\n");
  ExpectCJError([&] { list.SetItem(3, &item); }, "Invalid item index.", "CJFArrayFDList::SetItem\n");

  list.SetItem(1, &item);
  CJFArrayFD* held = list.GetItem(1);
  EXPECT_NE(held, &item) << "the list holds a copy";
  EXPECT_EQ(held->GetNumPoints(), 3);
  EXPECT_EQ(held->GetStopFreq(), 2.0);

  list.SetNumItems(3);
  EXPECT_EQ(list.GetItem(1), held) << "an unchanged count keeps the spectra";
  // Any change of count discards contents, even at an index that stays valid: item 1 had three
  // points and now has none.
  list.SetNumItems(2);
  EXPECT_EQ(list.GetNumItems(), 2);
  EXPECT_EQ(list.GetItem(1)->GetNumPoints(), 0) << "a new count gives empty spectra";

  list.RemoveAll();
  EXPECT_EQ(list.GetNumItems(), 0);
  // An empty list has its own message, so that check comes before the index check.
  ExpectCJError([&] { static_cast<void>(list.GetItem(0)); }, "Empty list.", "CJFArrayFDList::GetItem\n");
  // A negative count is treated as zero and does not raise.
  EXPECT_EQ(CJFArrayFDList(-2).GetNumItems(), 0);
}

}  // namespace
