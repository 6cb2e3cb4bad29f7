// The owning pairs of arrays and the raw 16-bit block: what they copy and what they keep.

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "ArrayTestSupport.h"
#include "core/CJCIArrayTD.h"
#include "core/CJDArray.h"
#include "core/CJFAndDArray.h"
#include "core/CJFArray.h"
#include "core/CJOFDMEVMArray.h"

namespace {

// Copies an array into a vector so that contents can be compared in one step. The element type
// comes from the data pointer, with const and the reference removed because a vector cannot hold
// const elements. An array without points gives an empty vector and its pointer is never used.
template <typename A>
auto Values(const A& a) {
  using T = std::remove_cvref_t<decltype(*a.GetData())>;
  return a.GetNumPoints() == 0 ? std::vector<T>{} : std::vector<T>(a.GetData(), a.GetData() + a.GetNumPoints());
}

TEST(CJOFDMEVMArrayTest, CopiesOnlyTheTracesItIsGiven) {
  const float first[] = {1, 2};
  const float second[] = {3, 4, 5};
  CJFArray average, maximum;
  average.Set(first, 2);
  maximum.Set(second, 3);

  CJOFDMEVMArray evm;
  evm.SetSignalKind(1);
  evm.Set(&average, &maximum);
  // A null argument means "leave this trace alone". Trace 1 keeps its values, while trace 2 goes
  // from three values to the two of average.
  evm.Set(nullptr, &average);
  EXPECT_EQ(Values(evm.GetTrace1()), (std::vector<float>{1, 2}));
  EXPECT_EQ(Values(evm.GetTrace2()), (std::vector<float>{1, 2}));
  EXPECT_NE(evm.GetTrace1().GetData(), average.GetData()) << "the traces are copies";
  EXPECT_EQ(evm.GetSignalKind(), 1);

  const CJFArray empty;
  // An array that exists but holds no points is not treated like a null pointer: it is refused,
  // and the old trace survives.
  ExpectCJError([&] { evm.Set(&empty, nullptr); }, "Null pointer to data.",
                "CJFArray::Set\nCJOFDMEVMArray::Set\n");
  EXPECT_EQ(Values(evm.GetTrace1()), (std::vector<float>{1, 2}));
}

TEST(CJFAndDArrayTest, CopiesThePartsTheOtherHasAndKeepsTheRest) {
  const float values[] = {-10, -20, -30};
  const double freqs[] = {1e6, 2e6, 3e6};
  CJFAndDArray source;
  // The parts start out absent, and the Ensure calls create them on first use; the getters return
  // null until then.
  source.EnsureValues().Set(values, 3);
  source.EnsureAxis().Set(freqs, 3);
  source.SetResolutionBW(1e3);

  CJFAndDArray sweep;
  EXPECT_EQ(sweep.GetValues(), nullptr);
  EXPECT_EQ(sweep.GetAxis(), nullptr);
  sweep.Set(&source);
  ASSERT_NE(sweep.GetValues(), nullptr);
  ASSERT_NE(sweep.GetAxis(), nullptr);
  EXPECT_EQ(Values(*sweep.GetValues()), (std::vector<float>{-10, -20, -30}));
  EXPECT_EQ(Values(*sweep.GetAxis()), (std::vector<double>{1e6, 2e6, 3e6}));
  EXPECT_EQ(sweep.GetResolutionBW(), 1e3);

  // This source has an axis but no values. The copy replaces the axis and the resolution bandwidth
  // and leaves the values, so the two parts can end up with different lengths, here 3 and 2.
  CJFAndDArray axisOnly;
  const double otherFreqs[] = {5.0, 6.0};
  axisOnly.EnsureAxis().Set(otherFreqs, 2);
  axisOnly.SetResolutionBW(30.0);
  sweep.Set(&axisOnly);
  EXPECT_EQ(Values(*sweep.GetValues()), (std::vector<float>{-10, -20, -30})) << "a missing part is kept";
  EXPECT_EQ(Values(*sweep.GetAxis()), (std::vector<double>{5, 6}));
  EXPECT_EQ(sweep.GetResolutionBW(), 30.0);

  // The values part exists here but holds no data, which is an error and not the same as a missing
  // part. The failure must come before anything is stored, so the bandwidth of 99 does not arrive
  // either.
  CJFAndDArray emptyValues;
  emptyValues.EnsureValues();
  emptyValues.SetResolutionBW(99.0);
  CJFAndDArray fresh;
  ExpectCJError([&] { fresh.Set(&emptyValues); }, "Null pointer to data.", "CJFArray::Set\nCJFAndDArray::Set\n");
  EXPECT_EQ(fresh.GetValues(), nullptr) << "a failed copy creates nothing";
  EXPECT_EQ(fresh.GetResolutionBW(), 0.0);
  ExpectCJError([&] { fresh.Set(nullptr); }, "Null pointer to data.", "CJFAndDArray::Set\n");
}

TEST(CJCIArrayTDTest, NewBlockDescriptionAndMovingOrigin) {
  CJCIArrayTD raw;
  EXPECT_EQ(raw.GetScale(), 1.0f);
  EXPECT_TRUE(raw.IsComplex());
  EXPECT_EQ(raw.GetSampleRate(), 0.0);
  EXPECT_EQ(raw.dateTime, CJDateTime{});
  raw.SetSampleRate(1e3);
  // The sample rate has to be set first because it turns points into seconds: two points at 1000
  // per second move the origin back by 2 ms.
  raw.PrependZeroData(2);
  EXPECT_DOUBLE_EQ(raw.GetTimeOrigin(), -2e-3);
  // The marked sample at index 1 moves to index 0 when one point is skipped, and the origin
  // advances by 1 ms along with it, so the sample keeps its place in time.
  raw.GetData()[1] = CJIComplex{7, -7};
  raw.SkipNumPoints(1);
  EXPECT_DOUBLE_EQ(raw.GetTimeOrigin(), -1e-3);
  EXPECT_EQ(raw.GetData()[0], (CJIComplex{7, -7}));
  raw.Clear();
  EXPECT_EQ(raw.GetNumPoints(), 0);
  EXPECT_DOUBLE_EQ(raw.GetTimeOrigin(), -1e-3) << "clearing keeps the description";
}

}  // namespace
