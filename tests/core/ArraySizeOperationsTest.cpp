// The size operations every array class shares (Clear, PrependZeroData, AppendZeroData, RemoveData,
// SkipNumPoints, LimitToNumPoints), run over each class with its differences given as a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ArrayTestSupport.h"
#include "core/CJCArray.h"
#include "core/CJCArrayFD.h"
#include "core/CJCArrayTD.h"
#include "core/CJCIArray.h"
#include "core/CJCIArrayTD.h"
#include "core/CJDArray.h"
#include "core/CJFArray.h"
#include "core/CJFArrayFD.h"
#include "core/CJFArrayTD.h"

namespace {

// One row of the family table: what a class has and how it differs.
struct FamilyRow {
  // Both flags are compared with what the compiler finds in the class, so a wrong row fails the
  // table test.
  bool hasClear;
  bool hasRemoveData;
  // Whether an empty array takes zeros at its front or back.
  bool emptyGrows;
  // The trails of a refused PrependZeroData, AppendZeroData, SkipNumPoints and LimitToNumPoints.
  const char* prependTrail;
  // A trail has one function per line, innermost first. A class that wraps its base's operation
  // adds its own line after the base's.
  const char* appendTrail;
  const char* skipTrail;
  const char* limitTrail;
};

// Declared without a body on purpose of the table: a class listed in ArrayClasses without its own
// row does not link.
template <typename A>
FamilyRow RowOf();

template <>
FamilyRow RowOf<CJCArray>() {
  return {true, true, true, "CJCArray::PrependZeroData\n", "CJCArray::AppendZeroData\n",
          "CJCArray::SkipNumPoints\n", "CJCArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJCArrayTD>() {
  // The two operations that change the front, prepend and skip, add a CJCArrayTD line; append and
  // limit report the base alone.
  return {true, true, true, "CJCArray::PrependZeroData\nCJCArrayTD::PrependZeroData\n",
          "CJCArray::AppendZeroData\n", "CJCArray::SkipNumPoints\nCJCArrayTD::SkipNumPoints\n",
          "CJCArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJCArrayFD>() {
  // Here the two growing operations add a line of their own, while skip and limit do not.
  return {true, true, true, "CJCArray::PrependZeroData\nCJCArrayFD::PrependZeroData\n",
          "CJCArray::AppendZeroData\nCJCArrayFD::AppendZeroData\n", "CJCArray::SkipNumPoints\n",
          "CJCArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJFArray>() {
  // The real arrays have no RemoveData, and an empty one refuses to grow.
  return {true, false, false, "CJFArray::PrependZeroData\n", "CJFArray::AppendZeroData\n",
          "CJFArray::SkipNumPoints\n", "CJFArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJFArrayTD>() {
  return {true, false, false, "CJFArray::PrependZeroData\nCJFArrayTD::PrependZeroData\n",
          "CJFArray::AppendZeroData\n", "CJFArray::SkipNumPoints\nCJFArrayTD::SkipNumPoints\n",
          "CJFArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJFArrayFD>() {
  // Unlike CJCArrayFD, this class adds no line of its own to any of the four trails.
  return {true, false, false, "CJFArray::PrependZeroData\n", "CJFArray::AppendZeroData\n",
          "CJFArray::SkipNumPoints\n", "CJFArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJDArray>() {
  // The one class in the table without Clear.
  return {false, false, false, "CJDArray::PrependZeroData\n", "CJDArray::AppendZeroData\n",
          "CJDArray::SkipNumPoints\n", "CJDArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJCIArray>() {
  return {true, true, true, "CJCIArray::PrependZeroData\n", "CJCIArray::AppendZeroData\n",
          "CJCIArray::SkipNumPoints\n", "CJCIArray::LimitToNumPoints\n"};
}
template <>
FamilyRow RowOf<CJCIArrayTD>() {
  // Same pattern as CJCArrayTD over its base: extra lines for prepend and skip only.
  return {true, true, true, "CJCIArray::PrependZeroData\nCJCIArrayTD::PrependZeroData\n",
          "CJCIArray::AppendZeroData\n", "CJCIArray::SkipNumPoints\nCJCIArrayTD::SkipNumPoints\n",
          "CJCIArray::LimitToNumPoints\n"};
}

// Asking a non-const A& picks the GetData that allows writing, so the element type carries no
// const and can be held in a vector.
template <typename A>
using ElementOf = std::remove_pointer_t<decltype(std::declval<A&>().GetData())>;

// Each value v is stored as v (real arrays) or v − jv (complex arrays), so a misplaced part shows.
template <typename T>
T MakeElement(int v) {
  // For v = 3 the complex types give 3 - 3j. Swapped parts or a lost sign then compare unequal,
  // which equal parts would hide.
  if constexpr (std::is_same_v<T, CJComplex>) {
    return CJComplex(static_cast<float>(v), static_cast<float>(-v));
  } else if constexpr (std::is_same_v<T, CJIComplex>) {
    return CJIComplex{static_cast<std::int16_t>(v), static_cast<std::int16_t>(-v)};
  } else {
    return static_cast<T>(v);
  }
}

template <typename A>
std::vector<ElementOf<A>> Elements(const std::vector<int>& values) {
  std::vector<ElementOf<A>> elements;
  for (const int v : values) elements.push_back(MakeElement<ElementOf<A>>(v));
  return elements;
}

// Copies the points out for comparison and, on each call, also checks that the buffer pointer is
// null exactly when the count is zero.
template <typename A>
std::vector<ElementOf<A>> Contents(const A& array) {
  const auto* p = array.GetData();
  EXPECT_EQ(p == nullptr, array.GetNumPoints() == 0) << "a buffer exactly when points are held";
  return p == nullptr ? std::vector<ElementOf<A>>{} : std::vector<ElementOf<A>>(p, p + array.GetNumPoints());
}

// Sets the array to exactly these values whatever it held before. The list must not be empty for
// the CJCIArray classes, since AppendZeroData refuses a count of zero.
template <typename A>
void Fill(A& array, const std::vector<int>& values) {
  const int n = static_cast<int>(values.size());
  // The CJCIArray classes get their size by clearing and then appending zeros; the others take it
  // through SetSize. The zeros are overwritten by the copy below.
  if constexpr (std::is_base_of_v<CJCIArray, A>) {
    array.Clear();
    array.AppendZeroData(n);
  } else {
    array.SetSize(n);
  }
  const auto elements = Elements<A>(values);
  std::copy(elements.begin(), elements.end(), array.GetData());
}

// Gives each test a fresh array holding 1 to 5 and the row of its class. The tests reach these
// members through this-> because the base class depends on the type parameter.
template <typename A>
class ArraySizeOperationsTest : public ::testing::Test {
 protected:
  ArraySizeOperationsTest() { Fill(array_, {1, 2, 3, 4, 5}); }

  void ExpectContents(const std::vector<int>& values) { EXPECT_EQ(Contents(array_), Elements<A>(values)); }

  const FamilyRow row_ = RowOf<A>();
  A array_;
};

using ArrayClasses = ::testing::Types<CJCArray, CJCArrayTD, CJCArrayFD, CJFArray, CJFArrayTD, CJFArrayFD,
                                      CJDArray, CJCIArray, CJCIArrayTD>;
// Each TYPED_TEST below runs once for each of these nine classes.
TYPED_TEST_SUITE(ArraySizeOperationsTest, ArrayClasses);

TYPED_TEST(ArraySizeOperationsTest, TableMatchesTheOperationsEachClassHas) {
  // Inside a template, a requires expression on a missing member gives false instead of a compile
  // error. Comparing it with the row keeps the tests guarded by the same expression from being
  // skipped unnoticed.
  constexpr bool hasClear = requires(TypeParam a) { a.Clear(); };
  constexpr bool hasRemove = requires(TypeParam a) { a.RemoveData(1, 1); };
  EXPECT_EQ(hasClear, this->row_.hasClear);
  EXPECT_EQ(hasRemove, this->row_.hasRemoveData);
  // Holds for each class, so deleting a derived array through a base pointer runs the derived
  // destructor.
  EXPECT_TRUE(std::has_virtual_destructor_v<TypeParam>);
}

TYPED_TEST(ArraySizeOperationsTest, PrependAndAppendZerosAroundThePoints) {
  this->array_.PrependZeroData(3);
  this->ExpectContents({0, 0, 0, 1, 2, 3, 4, 5});
  // Works on the eight points left by the prepend: 3 + 5 + 2 = 10 in the end.
  this->array_.AppendZeroData(2);
  this->ExpectContents({0, 0, 0, 1, 2, 3, 4, 5, 0, 0});
}

TYPED_TEST(ArraySizeOperationsTest, PrependAndAppendRefuseCountsBelowOne) {
  // INT_MIN is the extreme case: its negation does not fit an int.
  for (const int n : {0, -1, INT_MIN}) {
    ExpectCJError([&] { this->array_.PrependZeroData(n); }, "Invalid number of points.", this->row_.prependTrail);
    ExpectCJError([&] { this->array_.AppendZeroData(n); }, "Invalid number of points.", this->row_.appendTrail);
  }
  // None of the six refused calls may have touched the points.
  this->ExpectContents({1, 2, 3, 4, 5});
}

TYPED_TEST(ArraySizeOperationsTest, EmptyArrayGrowsOrRefusesAsItsClassSays) {
  TypeParam empty;
  if (this->row_.emptyGrows) {
    empty.PrependZeroData(3);
    EXPECT_EQ(Contents(empty), Elements<TypeParam>({0, 0, 0}));
    // A second empty array, since the first now holds three points and would not test appending to
    // nothing.
    TypeParam other;
    other.AppendZeroData(2);
    EXPECT_EQ(Contents(other), Elements<TypeParam>({0, 0}));
  } else {
    ExpectCJError([&] { empty.PrependZeroData(3); }, "Attempt to prepend zeros to non-existent data.",
                  this->row_.prependTrail);
    ExpectCJError([&] { empty.AppendZeroData(3); }, "Attempt to append zeros to non-existent data.",
                  this->row_.appendTrail);
    EXPECT_EQ(empty.GetNumPoints(), 0);
  }
}

TYPED_TEST(ArraySizeOperationsTest, GrowthBeyondTheCountTypeFailsAndKeepsThePoints) {
  // 5 + INT_MAX does not fit the int count. The code is QERR_ALLOC, so ExpectCJError, which
  // demands QERR_CUSTOM, cannot be used here.
  const CJError prepend = CatchCJError([&] { this->array_.PrependZeroData(INT_MAX); });
  EXPECT_EQ(prepend.GetCode(), QERR_ALLOC);
  EXPECT_EQ(prepend.GetCallStack(), this->row_.prependTrail);
  // The smallest count that must fail: 5 + (INT_MAX - 4) is INT_MAX + 1.
  EXPECT_EQ(CatchCJError([&] { this->array_.AppendZeroData(INT_MAX - 4); }).GetCode(), QERR_ALLOC);
  this->ExpectContents({1, 2, 3, 4, 5});
}

TYPED_TEST(ArraySizeOperationsTest, SkipDropsLeadingPoints) {
  const auto* before = this->array_.GetData();
  this->array_.SkipNumPoints(0);
  EXPECT_EQ(this->array_.GetData(), before) << "skipping nothing keeps the buffer";
  this->array_.SkipNumPoints(2);
  this->ExpectContents({3, 4, 5});
  // Three points are left, so skipping 3 is already refused: at least one point must remain after
  // a skip.
  for (const int n : {3, 4, -1}) {
    ExpectCJError([&] { this->array_.SkipNumPoints(n); }, "Invalid number of points.", this->row_.skipTrail);
  }
  this->ExpectContents({3, 4, 5});
  TypeParam empty;
  // An empty array refuses even a skip of 0, which a filled one accepts.
  ExpectCJError([&] { empty.SkipNumPoints(0); }, "Invalid number of points.", this->row_.skipTrail);
}

TYPED_TEST(ArraySizeOperationsTest, LimitKeepsLeadingPoints) {
  // A limit above or equal to the count changes nothing; neither 10 nor 5 touches the five points.
  this->array_.LimitToNumPoints(10);
  this->array_.LimitToNumPoints(5);
  this->ExpectContents({1, 2, 3, 4, 5});
  this->array_.LimitToNumPoints(2);
  this->ExpectContents({1, 2});
  ExpectCJError([&] { this->array_.LimitToNumPoints(0); }, "Invalid number of points.", this->row_.limitTrail);
  this->ExpectContents({1, 2});
  TypeParam empty;
  // Limiting an empty array is no error, unlike skipping on one.
  empty.LimitToNumPoints(3);
  EXPECT_EQ(empty.GetNumPoints(), 0);
}

// The classes without RemoveData or Clear pass these two trivially; the table test above pins which.
TYPED_TEST(ArraySizeOperationsTest, RemoveDropsPointsAtBothEnds) {
  if constexpr (requires(TypeParam a) { a.RemoveData(1, 1); }) {
    struct Case {
      int fromStart, fromEnd;
      std::vector<int> remaining;
    };
    // Counts below zero act as zero, so (-2, 1) drops only the last point. Counts that together
    // reach or pass the size empty the array without an error: (3, 3) asks for six of five. With
    // INT_MAX twice, the sum of the counts does not fit an int.
    const Case cases[] = {
        {2, 1, {3, 4}}, {3, 3, {}}, {0, -1, {1, 2, 3, 4, 5}}, {-2, 1, {1, 2, 3, 4}},
        {0, 5, {}},     {INT_MAX, INT_MAX, {}}, {0, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "RemoveData(" << c.fromStart << ", " << c.fromEnd << ")");
      // Filled again for each case, because the one before may have left it shorter or empty.
      Fill(this->array_, {1, 2, 3, 4, 5});
      this->array_.RemoveData(c.fromStart, c.fromEnd);
      this->ExpectContents(c.remaining);
    }
  }
}

TYPED_TEST(ArraySizeOperationsTest, ClearEmptiesTheArray) {
  if constexpr (requires(TypeParam a) { a.Clear(); }) {
    this->array_.Clear();
    this->ExpectContents({});
    // Clearing an array that is already empty must be harmless.
    this->array_.Clear();
    EXPECT_EQ(this->array_.GetNumPoints(), 0);
  }
}

}  // namespace
