/*
 * Exercises the plain complex array: how it fills, resizes, appends and scales, and how it derives
 * real traces such as magnitude and phase. Much of it concerns the buffer, whose address is
 * compared before and after a call to see whether it was kept, and sources that lie inside the
 * array's own buffer. The remaining tests fix what happens on missing, empty or negative input,
 * which some methods answer by emptying the array and others by an error with a call trail.
 */
#include "core/CJCArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "ArrayTestSupport.h"
#include "core/CJFArray.h"

namespace {

// The data pointer of an empty array is null, so that case is answered without using it.
std::vector<CJComplex> ArrayPoints(const CJCArray& a) {
  return a.GetNumPoints() == 0 ? std::vector<CJComplex>{}
                               : std::vector<CJComplex>(a.GetData(), a.GetData() + a.GetNumPoints());
}

// The braces choose the constructor from a pair of iterators, because pointers cannot convert to
// float elements.
std::vector<float> Values(const CJFArray& a) { return {a.GetData(), a.GetData() + a.GetNumPoints()}; }

// Points k − jk for k = 1 .. n.
std::vector<CJComplex> ArrayRamp(int n) {
  std::vector<CJComplex> p;
  for (int k = 1; k <= n; ++k) p.emplace_back(static_cast<float>(k), static_cast<float>(-k));
  return p;
}

TEST(CJCArrayTest, ConstructionGivesEmptyOrZeroedArrays) {
  // A zero or negative count is not an error here: both give an empty array with a null data
  // pointer, flagged as complex.
  for (const int n : {0, -5}) {
    const CJCArray a(n);
    EXPECT_EQ(a.GetNumPoints(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_TRUE(a.IsComplex());
  }
  const CJCArray three(3);
  EXPECT_EQ(ArrayPoints(three), std::vector<CJComplex>(3));
}

TEST(CJCArrayTest, SetOfUnchangedSizeReusesTheBuffer) {
  const auto hundred = ArrayRamp(100);
  CJCArray a;
  a.Set(hundred.data(), 100);
  const CJComplex* buffer = a.GetData();
  a.Set(hundred.data(), 100);
  EXPECT_EQ(a.GetData(), buffer);
  EXPECT_EQ(ArrayPoints(a), hundred);
  // Half the size is checked for its points only, not for the buffer's address.
  a.Set(hundred.data(), 50);
  EXPECT_EQ(ArrayPoints(a), std::vector<CJComplex>(hundred.begin(), hundred.begin() + 50));
}

// A receiver's working block loses a few points at its ends and is refilled at its full size for
// the next block: within the buffer it holds (down to half of it) nothing is reallocated.
TEST(CJCArrayTest, SizesWithinTheHeldBufferKeepIt) {
  const auto hundred = ArrayRamp(100);
  CJCArray a;
  a.Set(hundred.data(), 100);
  const CJComplex* buffer = a.GetData();
  // 92 points remain. The address is unchanged, so the survivors have been moved down to the start
  // of the buffer.
  a.RemoveData(3, 5);
  EXPECT_EQ(a.GetData(), buffer);
  EXPECT_EQ(ArrayPoints(a), std::vector<CJComplex>(hundred.begin() + 3, hundred.end() - 5));
  a.Set(hundred.data() + 10, 80);
  EXPECT_EQ(a.GetData(), buffer);
  EXPECT_EQ(ArrayPoints(a), std::vector<CJComplex>(hundred.begin() + 10, hundred.begin() + 90));
  // The count had dropped to 92 and then 80, but the buffer still has room for 100, so going back
  // to full size needs no new one.
  a.Set(hundred.data(), 100);
  EXPECT_EQ(a.GetData(), buffer);
  EXPECT_EQ(ArrayPoints(a), hundred);
  // Its own points, shifted inside the buffer, are read before they are overwritten.
  a.Set(a.GetData() + 20, 70);
  EXPECT_EQ(ArrayPoints(a), std::vector<CJComplex>(hundred.begin() + 20, hundred.begin() + 90));
  // Beyond the buffer, or under half of it, the array takes a buffer of its size.
  a.Set(hundred.data(), 20);
  EXPECT_EQ(ArrayPoints(a), std::vector<CJComplex>(hundred.begin(), hundred.begin() + 20));
  // The array now goes from 20 points back to 100 and must end up with all of them.
  a.Set(hundred.data(), 100);
  EXPECT_EQ(ArrayPoints(a), hundred);
}

TEST(CJCArrayTest, MissingSourceEmptiesOnlyWhenTheCountChanges) {
  const auto fifty = ArrayRamp(50);
  struct Case {
    const CJComplex* data;
    int n;
    int countAfter;
  };
  // A null source with a new count empties the array, while one with the current count of 50
  // leaves the count alone. A count of zero or less empties it even though the source pointer is
  // good.
  const Case cases[] = {{nullptr, 100, 0}, {nullptr, 50, 50}, {fifty.data(), 0, 0}, {fifty.data(), -1, 0}};
  for (const Case& c : cases) {
    CJCArray a;
    a.Set(fifty.data(), 50);
    // An array starts out flagged complex, so false is set here to make an unwanted reset visible.
    a.SetIsComplex(false);
    a.Set(c.data, c.n);
    EXPECT_EQ(a.GetNumPoints(), c.countAfter) << "n = " << c.n;
    EXPECT_FALSE(a.IsComplex()) << "nothing filled, so the flag stays";
  }
}

TEST(CJCArrayTest, FillFormsSetTheComplexFlag) {
  const float i[] = {1, 2, 3};
  const float q[] = {-1, -2, -3};
  CJCArray a;
  // The form with one float array puts zeros in the imaginary parts and clears the flag; the form
  // with two arrays sets it.
  a.Set(i, 3);
  EXPECT_FALSE(a.IsComplex());
  EXPECT_EQ(ArrayPoints(a), (std::vector<CJComplex>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(Values(*a.MakeCopyOfImag()), (std::vector<float>{0, 0, 0}));

  CJCArray b;
  b.Set(i, q, 3);
  EXPECT_TRUE(b.IsComplex());
  EXPECT_EQ(ArrayPoints(b), ArrayRamp(3));

  b.Set(&a);
  EXPECT_FALSE(b.IsComplex()) << "the other's flag is copied";
  EXPECT_EQ(ArrayPoints(b), ArrayPoints(a));
  // A null array empties this one without an error, whereas the class with the time axis refuses
  // it.
  b.Set(static_cast<const CJCArray*>(nullptr));
  EXPECT_EQ(b.GetNumPoints(), 0);
}

TEST(CJCArrayTest, SetFromInsideTheSameArray) {
  const auto five = ArrayRamp(5);
  CJCArray a;
  a.Set(five.data(), 5);
  a.Set(a.GetData(), 5);
  EXPECT_EQ(ArrayPoints(a), five);
  a.Set(a.GetData() + 1, 3);
  EXPECT_EQ(ArrayPoints(a), (std::vector<CJComplex>{{2, -2}, {3, -3}, {4, -4}}));

  // The real and the two-array forms read the interleaved floats of the same, equally sized buffer.
  a.Set(five.data(), 4);
  // The buffer holds the floats 1, -1, 2, -2 and so on. Writing point 0 in place would put a zero
  // over the second float before it is read as point 1, so a simple loop from front to back would
  // fail.
  a.Set(reinterpret_cast<const float*>(a.GetData()), 4);
  EXPECT_EQ(ArrayPoints(a), (std::vector<CJComplex>{{1, 0}, {-1, 0}, {2, 0}, {-2, 0}}));
  a.Set(five.data(), 4);
  const float* interleaved = reinterpret_cast<const float*>(a.GetData());
  // The real parts come from floats 4 to 7 and the imaginary parts from floats 0 to 3. Neither
  // direction of a loop in place would do: from the front, point 0 overwrites float 1, which point
  // 1 still needs; from the back, point 3 overwrites float 6, which point 2 still needs.
  a.Set(interleaved + 4, interleaved, 4);
  EXPECT_EQ(ArrayPoints(a), (std::vector<CJComplex>{{3, 1}, {-3, -1}, {4, 2}, {-4, -2}}));

  a.Set(&a);
  EXPECT_EQ(a.GetNumPoints(), 4);
  // Source and target are the same array, so its four points must survive the growth to eight and
  // be copied just once.
  a.Append(&a);
  EXPECT_EQ(ArrayPoints(a), (std::vector<CJComplex>{{3, 1}, {-3, -1}, {4, 2}, {-4, -2}, {3, 1}, {-3, -1}, {4, 2}, {-4, -2}}));
}

TEST(CJCArrayTest, SetSizeGivesZerosAndRefusesNegativeCounts) {
  const auto four = ArrayRamp(4);
  CJCArray a;
  a.Set(four.data(), 4);
  a.SetIsComplex(false);
  const CJComplex* buffer = a.GetData();
  // Asking for the size already held keeps the buffer but still clears the points; the complex
  // flag is left alone.
  a.SetSize(4);
  EXPECT_EQ(a.GetData(), buffer);
  EXPECT_EQ(ArrayPoints(a), std::vector<CJComplex>(4));
  EXPECT_FALSE(a.IsComplex());
  // A negative size is refused here, although the constructor accepts one and gives an empty
  // array.
  ExpectCJError([&] { a.SetSize(-1); }, "Invalid number of input points.", "CJCArray::SetSize\n");
  EXPECT_EQ(a.GetNumPoints(), 4);
  a.SetSize(0);
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CJCArrayTest, AppendAddsAtTheEndAndChecksItsSource) {
  const auto three = ArrayRamp(3);
  CJCArray a;
  // Appending to an array that holds nothing yet works like a first fill.
  a.Append(three.data(), 2);
  a.Append(three.data() + 2, 1);
  EXPECT_EQ(ArrayPoints(a), three);

  const CJCArray empty;
  // An empty source has both a null pointer and a count of zero, and it is the pointer that gets
  // reported.
  ExpectCJError([&] { a.Append(&empty); }, "Null pointer to append data.", "CJCArray::Append\n");
  ExpectCJError([&] { a.Append(three.data(), 0); }, "Invalid number of points to append.", "CJCArray::Append\n");
  ExpectCJError([&] { a.Append(static_cast<const CJCArray*>(nullptr)); }, "Null pointer to append array.",
                "CJCArray::Append\n");
  EXPECT_EQ(ArrayPoints(a), three);
}

TEST(CJCArrayTest, MultiplyScalesBothParts) {
  const auto two = ArrayRamp(2);
  CJCArray a;
  a.Set(two.data(), 2);
  a.Multiply(2.5f);
  EXPECT_EQ(ArrayPoints(a), (std::vector<CJComplex>{{2.5f, -2.5f}, {5, -5}}));
  CJCArray empty;
  ExpectCJError([&] { empty.Multiply(2); }, "Attempt to multiply by non-existent data.", "CJCArray::Multiply\n");
}

TEST(CJCArrayTest, DerivedRealTracesFollowTheirDefinitions) {
  const std::vector<CJComplex> points = {{3, 4}, {0, 0}, {-1, 0}, {0, 1}};
  CJCArray a;
  a.Set(points.data(), 4);
  // A zero sample has no logarithm, so the expected level is a finite floor: 20·log10(2.302585 ·
  // 1e-10), about -192.76 dB.
  const double zeroMagdB = 20.0 * std::log10(2.30258509299404 * std::pow(10.0, -200.0 / 20.0));
  struct Case {
    const char* name;
    std::unique_ptr<CJFArray> (CJCArray::*make)() const;
    std::vector<double> expected;
  };
  // The four points cover a 3-4-5 triangle, zero, the negative real axis and the positive
  // imaginary axis. The dBm row is the dB20 row plus 10 except at zero, where both give the same
  // floor. A point on the negative real axis has phase +180, not -180.
  const Case cases[] = {
      {"real", &CJCArray::MakeCopyOfReal, {3, 0, -1, 0}},
      {"imag", &CJCArray::MakeCopyOfImag, {4, 0, 0, 1}},
      {"magnitude", &CJCArray::MakeCopyOfMag, {5, 0, 1, 1}},
      {"dB20", &CJCArray::MakeCopyOfMagdB20, {20 * std::log10(5.0), zeroMagdB, 0, 0}},
      {"dBm", &CJCArray::MakeCopyOfMagdBm, {20 * std::log10(5.0) + 10, zeroMagdB, 10, 10}},
      {"phase", &CJCArray::MakeCopyOfPhaseDeg, {std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 0, 180, 90}},
  };
  for (const Case& c : cases) {
    const auto values = (a.*c.make)();
    ASSERT_EQ(values->GetNumPoints(), 4) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(values->GetData()[i], c.expected[i], 2e-3) << c.name << " " << i;
  }
}

TEST(CJCArrayTest, UnwrappedPhaseRunsOnAcrossTheHalfTurn) {
  std::vector<CJComplex> points;
  // The step from 170 to -170 is really 20 degrees forward, so the trace goes on to 190, and -150
  // likewise becomes 210.
  for (const double deg : {170.0, -170.0, -150.0}) {
    points.emplace_back(static_cast<float>(std::cos(deg * std::numbers::pi / 180)), static_cast<float>(std::sin(deg * std::numbers::pi / 180)));
  }
  CJCArray a;
  a.Set(points.data(), 3);
  const auto phase = a.MakeCopyOfUnwrappedPhaseDeg();
  ASSERT_EQ(phase->GetNumPoints(), 3);
  EXPECT_NEAR(phase->GetData()[0], 170, 1e-3);
  EXPECT_NEAR(phase->GetData()[1], 190, 1e-3);
  EXPECT_NEAR(phase->GetData()[2], 210, 1e-3);
}

TEST(CJCArrayTest, DerivedTracesOfAnEmptyArrayFailAsAllocations) {
  const CJCArray empty;
  const auto makers = {&CJCArray::MakeCopyOfReal, &CJCArray::MakeCopyOfImag, &CJCArray::MakeCopyOfMag,
                       &CJCArray::MakeCopyOfMagdB20, &CJCArray::MakeCopyOfMagdBm, &CJCArray::MakeCopyOfPhaseDeg,
                       &CJCArray::MakeCopyOfUnwrappedPhaseDeg};
  for (const auto make : makers) {
    const CJError e = CatchCJError([&] { static_cast<void>((empty.*make)()); });
    EXPECT_EQ(e.GetCode(), QERR_ALLOC);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // trail begins with the allocator.
    EXPECT_EQ(e.GetCallStack().rfind("CJArrayMath::AllocFloat\n", 0), 0u) << e.GetCallStack();
  }
  const CJError real = CatchCJError([&] { static_cast<void>(empty.MakeCopyOfReal()); });
  EXPECT_TRUE(real.GetCallStack().ends_with("\nCJCArray::MakeCopyOfReal\n")) << real.GetCallStack();
}

}  // namespace
