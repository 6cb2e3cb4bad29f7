// The real-valued arrays: float, float time-domain, double and byte arrays.

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "ArrayTestSupport.h"
#include "core/CJChArrayTD.h"
#include "core/CJDArray.h"
#include "core/CJFArray.h"
#include "core/CJFArrayTD.h"

namespace {

// Gives a vector copy of any of the real arrays for comparison. decltype only inspects the type of
// the expression and does not read through the pointer, so it is fine for an empty array as well.
template <typename A>
auto RealValues(const A& a) {
  using T = std::remove_cvref_t<decltype(*a.GetData())>;
  return a.GetNumPoints() == 0 ? std::vector<T>{} : std::vector<T>(a.GetData(), a.GetData() + a.GetNumPoints());
}

// Code that holds on to GetData() depends on this: creating or setting the same number of points
// must keep the buffer's address. The refusals at the end must leave the four values in place.
TEST(CJFArrayTest, CreateAndSetReuseABufferOfTheSameSize) {
  CJFArray a;
  a.Create(4);
  EXPECT_EQ(RealValues(a), std::vector<float>(4));
  const float* buffer = a.GetData();
  const float values[] = {1, 2, 3, 4};
  a.Set(values, 4);
  a.Create(4);
  a.Set(values, 4);
  EXPECT_EQ(a.GetData(), buffer);
  EXPECT_EQ(RealValues(a), (std::vector<float>{1, 2, 3, 4}));
  ExpectCJError([&] { a.Create(0); }, "Invalid number of input points.", "CJFArray::Create\n");
  ExpectCJError([&] { a.Set(nullptr, 2); }, "Null pointer to data.", "CJFArray::Set\n");
  ExpectCJError([&] { a.Set(values, 0); }, "Invalid number of input points.", "CJFArray::Set\n");
  ExpectCJError([&] { a.Set(static_cast<const CJFArray*>(nullptr)); }, "Null pointer to input array.",
                "CJFArray::Set\n");
  // A null array pointer and an array without points are both refused, but with different
  // messages.
  const CJFArray empty;
  ExpectCJError([&] { a.Set(&empty); }, "Null pointer to data.", "CJFArray::Set\n");
  EXPECT_EQ(RealValues(a), (std::vector<float>{1, 2, 3, 4}));
}

TEST(CJFArrayTest, SetAndAppendFromInsideTheSameArray) {
  const float values[] = {1, 2, 3, 4};
  CJFArray a;
  a.Set(values, 4);
  // The source lies inside the buffer being replaced and the size drops from 4 to 3. The values
  // must be copied out before the old buffer is released or overwritten.
  a.Set(a.GetData() + 1, 3);
  EXPECT_EQ(RealValues(a), (std::vector<float>{2, 3, 4}));
  // Appending an array to itself has to use the point count from before it grew, giving 3 + 3 = 6
  // values.
  a.Append(&a);
  EXPECT_EQ(RealValues(a), (std::vector<float>{2, 3, 4, 2, 3, 4}));
  // The source is again inside the array: indexes 4 and 5 of the six values hold 3 and 4.
  a.Append(a.GetData() + 4, 2);
  EXPECT_EQ(RealValues(a), (std::vector<float>{2, 3, 4, 2, 3, 4, 3, 4}));
  // Setting an array from itself must change nothing, so all 6 + 2 = 8 points remain.
  a.Set(&a);
  EXPECT_EQ(a.GetNumPoints(), 8);
}

TEST(CJFArrayTest, AppendFormsAndTheirRefusals) {
  const float ab[] = {1, 2};
  const float c[] = {3};
  CJFArray target;
  CJFArray other;
  other.Set(c, 1);
  // Appending another array needs existing data in the target, whereas the raw-pointer form on the
  // next line may start an empty one.
  ExpectCJError([&] { target.Append(&other); }, "Attempt to append to non-existent data.", "CJFArray::Append\n");
  target.Append(ab, 2);
  target.Append(&other);
  EXPECT_EQ(RealValues(target), (std::vector<float>{1, 2, 3}));

  const CJFArray empty;
  // This refusal comes from the copying routine below Append, so the trail has two entries. The
  // error is caught once and its message and trail are checked separately.
  const CJError e = CatchCJError([&] { target.Append(&empty); });
  EXPECT_EQ(e.GetMessage(), "Null pointer to input data.");
  EXPECT_EQ(e.GetCallStack(), "CJArrayMath::CopyArray\nCJFArray::Append\n");
  ExpectCJError([&] { target.Append(static_cast<const CJFArray*>(nullptr)); }, "Null pointer to append array.");
  ExpectCJError([&] { target.Append(nullptr, 2); }, "Null pointer to append data.");
  ExpectCJError([&] { target.Append(ab, 0); }, "Invalid number of points to append.");
  EXPECT_EQ(RealValues(target), (std::vector<float>{1, 2, 3}));
}

TEST(CJFArrayTest, FillsRampsAndCopies) {
  CJFArray a;
  a.Ramp(0, 1);
  a.ZeroFill();
  EXPECT_EQ(a.GetNumPoints(), 0) << "an empty array stays empty";

  a.SetSize(5);
  a.Ramp(0, 1);
  // Both ends are included, so five points make four steps of (1 - 0) / 4 = 0.25.
  EXPECT_EQ(RealValues(a), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  const auto copy = a.MakeCopy();
  EXPECT_EQ(RealValues(*copy), RealValues(a));
  // The copy must own a separate buffer; otherwise the ZeroFill that follows would clear it too.
  EXPECT_NE(copy->GetData(), a.GetData());
  a.ZeroFill();
  EXPECT_EQ(RealValues(a), std::vector<float>(5));
  a.SetSize(1);
  // With one point there are no steps to divide the range by, so the end value 9 plays no part.
  a.Ramp(7, 9);
  EXPECT_EQ(RealValues(a), std::vector<float>{7}) << "a ramp of one value is its start";

  const CJFArray empty;
  // MakeCopy goes through Set, which refuses an array without points, so an empty array cannot be
  // copied this way.
  ExpectCJError([&] { static_cast<void>(empty.MakeCopy()); }, "Null pointer to data.",
                "CJFArray::Set\nCJFArray::MakeCopy\n");
}

TEST(CJDArrayTest, SetAppendRampAndNearestIndex) {
  const double ab[] = {10, 15};
  const double cd[] = {20, 25};
  CJDArray a;
  // Unlike CJFArray, whose Append raises on null pointers and zero counts, the double array
  // ignores them. Callers cannot swap one type for the other without considering this.
  a.Append(static_cast<const CJDArray*>(nullptr));
  a.Append(nullptr, 3);
  a.Append(ab, 0);
  EXPECT_EQ(a.GetNumPoints(), 0) << "nothing to append changes nothing";
  a.Append(ab, 2);
  CJDArray other;
  // Just the first value of cd is taken, so the append adds 20 and not 25.
  other.Set(cd, 1);
  a.Append(&other);
  const CJDArray empty;
  a.Append(&empty);
  EXPECT_EQ(RealValues(a), (std::vector<double>{10, 15, 20}));

  // 14.9 is 0.1 away from 15 and 4.9 away from 10, so index 1 is nearest. 12.5 is 2.5 away from
  // both, and the lower index wins.
  EXPECT_EQ(a.GetNearestIndex(14.9), 1);
  EXPECT_EQ(a.GetNearestIndex(12.5), 0) << "a tie goes to the first";
  a.Ramp(10, 20);
  EXPECT_EQ(RealValues(a), (std::vector<double>{10, 15, 20}));
  // The source again overlaps the array's own buffer, this time while shrinking from three values
  // to two.
  a.Set(a.GetData() + 1, 2);
  EXPECT_EQ(RealValues(a), (std::vector<double>{15, 20}));

  const CJError e = CatchCJError([&] { static_cast<void>(empty.GetNearestIndex(1)); });
  EXPECT_EQ(e.GetMessage(), "Null pointer to data.");
  ExpectCJError([&] { other.Set(&empty); }, "Null pointer to data.", "CJDArray::Set\n");
  ExpectCJError([&] { other.Set(static_cast<const CJDArray*>(nullptr)); }, "Null pointer to data.",
                "CJDArray::Set\n");
  ExpectCJError([&] { other.SetSize(-1); }, "Invalid number of input points.", "CJDArray::SetSize\n");
  // The array held 20 before this call. Three zeros afterwards show that a new size does not carry
  // old values over.
  other.SetSize(3);
  EXPECT_EQ(RealValues(other), std::vector<double>(3));
}

TEST(CJChArrayTest, BytesWithAndWithoutTimeAxis) {
  const unsigned char bits[] = {1, 0, 1, 1};
  CJChArrayTD td;
  td.Set(bits, 4, 1.0, 0.0);
  EXPECT_EQ(RealValues(td), (std::vector<unsigned char>{1, 0, 1, 1}));
  struct Case {
    const unsigned char* data;
    int n;
    double sampleRateHz;
    const char* message;
  };
  // The rows show the order of the checks, since the first has three faults and the second two:
  // pointer first, then point count, then sample rate.
  const Case refused[] = {{nullptr, 0, 0.0, "Null pointer to data."},
                          {bits, 0, 0.0, "Invalid number of input points."},
                          {bits, 4, 0.0, "Invalid sample rate."}};
  for (const Case& c : refused) {
    ExpectCJError([&] { td.Set(c.data, c.n, c.sampleRateHz, 0.0); }, c.message, "CJChArrayTD::Set\n");
  }

  CJChArrayTD copy;
  // The origin is moved away from the 0 given to Set, so the copy can pass only if it takes the
  // current value.
  td.SetTimeOrigin(3.0);
  copy.Set(&td);
  EXPECT_EQ(RealValues(copy), RealValues(td));
  EXPECT_EQ(copy.GetSampleRate(), 1.0);
  EXPECT_EQ(copy.GetTimeOrigin(), 3.0);

  CJChArray plain;
  ExpectCJError([&] { plain.Set(static_cast<const CJChArray*>(nullptr)); }, "Null pointer to input array.",
                "CJChArray::Set\n");
  ExpectCJError([&] { plain.SetSize(-1); }, "Invalid number of input points.", "CJChArray::SetSize\n");
  // A byte array with a time axis can serve as a plain source, which takes the bytes alone. The
  // next call then keeps the last two of the four, read from its own buffer.
  plain.Set(&td);
  plain.Set(plain.GetData() + 2, 2);
  EXPECT_EQ(RealValues(plain), (std::vector<unsigned char>{1, 1}));
  const unsigned char* buffer = plain.GetData();
  // Asking for the current size keeps the buffer but still clears it, so SetSize is not a way to
  // leave the contents alone.
  plain.SetSize(2);
  EXPECT_EQ(plain.GetData(), buffer);
  EXPECT_EQ(RealValues(plain), (std::vector<unsigned char>{0, 0}));
}

TEST(CJFArrayTDTest, FillsAndTheMovingOrigin) {
  const float values[] = {1, 2, 3};
  CJFArrayTD trace;
  trace.Set(values, 3, 1000.0, 0.0);
  // At 1000 samples per second ten zeros in front move the origin to -10 ms, and skipping four
  // points brings it forward to -6 ms. Changes at the far end do not move it.
  trace.PrependZeroData(10);
  EXPECT_DOUBLE_EQ(trace.GetTimeOrigin(), -10e-3);
  trace.SkipNumPoints(4);
  EXPECT_DOUBLE_EQ(trace.GetTimeOrigin(), -6e-3);
  trace.AppendZeroData(2);
  trace.LimitToNumPoints(3);
  EXPECT_DOUBLE_EQ(trace.GetTimeOrigin(), -6e-3);

  CJFArray plain;
  plain.Set(values, 3);
  CJFArrayTD fromPlain;
  // A plain array carries no timing, so the sample rate and the origin are passed with it.
  fromPlain.Set(&plain, 50.0, 1.0);
  CJFArrayTD copy;
  copy.Set(&fromPlain);
  EXPECT_EQ(RealValues(copy), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(copy.GetSampleRate(), 50.0);
  EXPECT_EQ(copy.GetTimeOrigin(), 1.0);

  ExpectCJError([&] { copy.Set(values, 3, 0.0, 0.0); }, "Invalid sample rate.", "CJFArrayTD::Set\n");
  ExpectCJError([&] { copy.Set(values, 0, 1.0, 0.0); }, "Invalid number of input points.", "CJFArrayTD::Set\n");
  ExpectCJError([&] { copy.Set(static_cast<const CJFArray*>(nullptr), 1.0, 0.0); }, "Null pointer to data.",
                "CJFArrayTD::Set\n");
  ExpectCJError([&] { copy.Set(static_cast<const CJFArrayTD*>(nullptr)); }, "Null pointer to data.",
                "CJFArrayTD::Set\n");
  // A refused Set must leave the timing alone too, not just the values.
  EXPECT_EQ(copy.GetSampleRate(), 50.0);
}

}  // namespace
