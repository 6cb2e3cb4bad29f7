/*
 * Runs one set of typed tests over two band lists with the same interface, then tests FindItem and
 * the two item types on their own. A small traits struct names each list with its item, and every
 * test item carries a marker in one setting so that order and content can be read back as plain
 * numbers. The tests pin down size against capacity, copying, error texts with their call stacks,
 * and which calls leave a list untouched. Expected call stacks name the innermost method first.
 */
#include "dsp/CJACPRMeasBandsList.h"
#include "dsp/CJPiBMeasBandList.h"
#include "support/ErrorExpectations.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An item told apart from others by one setting.
template <class Item>
Item Marked(double marker);

template <>
CJPiBMeasBand Marked(double marker) {
  CJPiBMeasBand band;
  band.offsetHz = marker;
  return band;
}

template <>
CJACPRMeasBands Marked(double marker) {
  CJACPRMeasBands bands;
  bands.centerOffsetHz = marker;
  bands.SetName("Band " + std::to_string(static_cast<int>(marker)));
  return bands;
}

double MarkerOf(const CJPiBMeasBand& band) { return band.offsetHz; }
double MarkerOf(const CJACPRMeasBands& bands) { return bands.centerOffsetHz; }

// kName must spell the class exactly as the library writes it in call stacks, because Trail builds
// the expected text from it.
struct PiBList {
  using List = CJPiBMeasBandList;
  using Item = CJPiBMeasBand;
  static constexpr const char* kName = "CJPiBMeasBandList";
};
struct ACPRList {
  using List = CJACPRMeasBandsList;
  using Item = CJACPRMeasBands;
  static constexpr const char* kName = "CJACPRMeasBandsList";
};

template <class T>
class BandList : public ::testing::Test {
 protected:
  using List = typename T::List;
  using Item = typename T::Item;
  // One call stack entry ends in a newline, so entries can be joined: "GetItem" gives
  // "CJPiBMeasBandList::GetItem\n". Passing kName itself gives the constructor's entry.
  static std::string Trail(const std::string& method) { return std::string(T::kName) + "::" + method + "\n"; }
  // Each item dies at the end of its loop pass, so the list has to hold a copy for the markers to
  // be readable later.
  static List Filled(std::initializer_list<double> markers) {
    List list;
    for (const double m : markers) {
      const Item item = Marked<Item>(m);
      list.AddItem(&item);
    }
    return list;
  }
  // Reads up to GetSize only, so items that are held in spare capacity do not show up in the
  // result.
  static std::vector<double> Markers(const List& list) {
    std::vector<double> markers;
    for (int i = 0; i < list.GetSize(); ++i) markers.push_back(MarkerOf(list.GetItem(i)));
    return markers;
  }
};
using ListTypes = ::testing::Types<PiBList, ACPRList>;
TYPED_TEST_SUITE(BandList, ListTypes);

}  // namespace

TYPED_TEST(BandList, CountConstructorHoldsDefaultsButUsesNone) {
  using List = typename TestFixture::List;
  using Item = typename TestFixture::Item;
  List list(2);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetCapacity(), 2);
  // The index is checked against the size, not the capacity: two items are held, yet index 0 is
  // refused.
  const CJError error = CatchCJError([&] { list.GetItem(0); });
  EXPECT_EQ(error.GetMessage(), "Invalid item index.");
  EXPECT_EQ(error.GetCallStack(), this->Trail("GetItem"));
  // The held items carry the defaults, which AddItem then reuses in place.
  const Item added = Marked<Item>(7.0);
  list.AddItem(&added);
  EXPECT_EQ(list.GetCapacity(), 2);
  EXPECT_EQ(list.GetSize(), 1);

  // Growing from one item in use to three must give three default items. Item 0 carried marker 7.0
  // until now, so the loop below also proves that SetSize does not keep old contents.
  list.SetSize(3);
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetCapacity(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.GetItem(i) == Item{});
}

TYPED_TEST(BandList, IndexAndArgumentErrors) {
  using List = typename TestFixture::List;
  using Item = typename TestFixture::Item;
  List list = this->Filled({1.0, 2.0});
  const Item item;
  const std::string getItem = this->Trail("GetItem");
  // SetItem finds its slot through GetItem, so a bad index lists GetItem first and SetItem after
  // it. The null case uses the valid index 0 and lists SetItem alone.
  const ExpectedError errors[] = {
      {"get below 0", [&] { list.GetItem(-1); }, 0, "Invalid item index.", getItem},
      {"get at size", [&] { list.GetItem(2); }, 0, "Invalid item index.", getItem},
      {"set below 0", [&] { list.SetItem(-1, &item); }, 0, "Invalid item index.", getItem + this->Trail("SetItem")},
      {"set at size", [&] { list.SetItem(2, &item); }, 0, "Invalid item index.", getItem + this->Trail("SetItem")},
      {"set null", [&] { list.SetItem(0, nullptr); }, 0, "NULL pointer to item to set in list.", this->Trail("SetItem")},
      {"add null", [&] { list.AddItem(nullptr); }, 0, "NULL pointer to item to add to list.", this->Trail("AddItem")},
      {"negative size", [&] { list.SetSize(-1); }, 0, "Invalid number of items.", this->Trail("SetSize")},
      {"negative count", [] { List bad(-1); }, 0, "Invalid number of items.", this->Trail(TypeParam::kName)},
  };
  ExpectErrors(errors);
  // A refused call must leave the list as it was, with both items in place and in order.
  EXPECT_EQ(this->Markers(list), (std::vector<double>{1.0, 2.0}));
}

TYPED_TEST(BandList, SetItemAddItemAndRemoveAll) {
  using List = typename TestFixture::List;
  using Item = typename TestFixture::Item;
  List list = this->Filled({1.0, 2.0, 3.0});
  // Storage grows by exactly what is needed: three additions to an empty list give a capacity of
  // 3, with no spare slots.
  EXPECT_EQ(list.GetCapacity(), 3);
  const Item replacement = Marked<Item>(9.0);
  list.SetItem(1, &replacement);
  EXPECT_EQ(this->Markers(list), (std::vector<double>{1.0, 9.0, 3.0}));

  // Adding an item of the list itself while the storage grows.
  list.AddItem(&list.GetItem(0));
  // The source item lived in the storage that had to grow from 3 to 4. AddItem must read it before
  // that storage goes away, or the fourth marker would not be 1.0.
  EXPECT_EQ(this->Markers(list), (std::vector<double>{1.0, 9.0, 3.0, 1.0}));
  EXPECT_EQ(list.GetCapacity(), 4);

  // RemoveAll drops the size to 0 but keeps the storage, so the next AddItem fills slot 0 and the
  // capacity stays 4.
  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetCapacity(), 4);
  const Item fresh = Marked<Item>(5.0);
  list.AddItem(&fresh);
  EXPECT_EQ(this->Markers(list), (std::vector<double>{5.0}));
  EXPECT_EQ(list.GetCapacity(), 4);
}

TYPED_TEST(BandList, SetCopiesItemsInUseAndGrowsOnlyWhenNeeded) {
  using List = typename TestFixture::List;
  const List source = this->Filled({1.0, 2.0});
  List large = this->Filled({5.0, 6.0, 7.0});
  // Two items fit into a capacity of 3, so the storage stays and only the size shrinks; the old
  // third item, 7.0, is no longer in use.
  large.Set(&source);
  EXPECT_EQ(this->Markers(large), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(large.GetCapacity(), 3);

  List empty;
  empty.Set(&source);
  EXPECT_EQ(this->Markers(empty), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(empty.GetCapacity(), 2);

  // A null source and the list itself both leave the contents alone. CJMeasResultsSet::Set differs
  // here, as it empties its target on null.
  empty.Set(nullptr);
  empty.Set(&empty);
  EXPECT_EQ(this->Markers(empty), (std::vector<double>{1.0, 2.0}));
}

TYPED_TEST(BandList, ResetResultsClearsEveryItemInUse) {
  using List = typename TestFixture::List;
  List list = this->Filled({1.0, 2.0});
  for (int i = 0; i < 2; ++i) {
    list.GetItem(i).valid = true;
    list.GetItem(i).averageCount = 3;
  }
  list.ResetResults();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(list.GetItem(i).valid);
    EXPECT_EQ(list.GetItem(i).averageCount, 0);
    EXPECT_EQ(MarkerOf(list.GetItem(i)), i + 1.0) << "settings stay";
  }
}

TEST(CJACPRMeasBandsList, FindItemMatchesWholeNameExactly) {
  CJACPRMeasBandsList list;
  EXPECT_EQ(list.FindItem("Input Spectrum: Band 1"), nullptr);
  for (const char* name : {"Input Spectrum: Band 1", "Input Spectrum: Band 2", "Input Spectrum: Band 2"}) {
    CJACPRMeasBands bands;
    bands.SetName(name);
    // Stores the index the item is about to get, so 0, 1 and 2, which tells the two items of the
    // same name apart.
    bands.centerOffsetHz = list.GetSize();
    list.AddItem(&bands);
  }
  ASSERT_NE(list.FindItem("Input Spectrum: Band 2"), nullptr);
  // With duplicate names the first one wins, which is index 1 and not 2.
  EXPECT_EQ(list.FindItem("Input Spectrum: Band 2")->centerOffsetHz, 1.0);
  EXPECT_EQ(list.FindItem("input spectrum: band 1"), nullptr);
  EXPECT_EQ(list.FindItem("Input Spectrum: Band"), nullptr);
  list.RemoveAll();
  // RemoveAll keeps storage, so the search must stop at the size and not find a leftover item by
  // its old name.
  EXPECT_EQ(list.FindItem("Input Spectrum: Band 1"), nullptr);
}

TEST(CJACPRMeasBands, DefaultsSetAndName) {
  const CJACPRMeasBands defaults;
  EXPECT_FALSE(defaults.active);
  EXPECT_EQ(defaults.centerBWHz, 1e6);
  EXPECT_TRUE(defaults.relativeToCenter);
  EXPECT_EQ(defaults.adjOffsetHz, 1.2e6);
  EXPECT_EQ(defaults.adjBWHz, 1e6);
  EXPECT_EQ(defaults.adj2OffsetHz, 2.4e6);
  EXPECT_EQ(defaults.adj2BWHz, 1e6);
  EXPECT_EQ(defaults.extraOffsetHz, 2e6);
  EXPECT_EQ(defaults.extraBWHz, 1e5);
  EXPECT_EQ(defaults.averagingFactor, 1);
  EXPECT_EQ(defaults.GetName(), "");

  CJACPRMeasBands source;
  source.SetName("Input Spectrum 2: Band 4");
  // Results and the average count are filled in as well, so the comparison below covers more than
  // settings.
  source.results.extraRatioAvg = 0.5F;
  source.averageCount = 2;
  CJACPRMeasBands copy;
  copy.Set(&source);
  EXPECT_TRUE(copy == source);
  copy.Set(nullptr);
  EXPECT_TRUE(copy == source);
  copy.SetName("");
  EXPECT_EQ(copy.GetName(), "");
}

TEST(CJPiBMeasBand, DefaultsAndResetResult) {
  CJPiBMeasBand band;
  EXPECT_FALSE(band.on);
  EXPECT_EQ(band.offsetHz, 0.0);
  EXPECT_EQ(band.bandwidthHz, 1e6);
  EXPECT_FALSE(band.averagingOn);
  EXPECT_EQ(band.averagingFactor, 1);
  band.on = true;
  band.valid = true;
  band.averageCount = 2;
  band.powerW = 1.0F;
  band.powerdBm = 30.0F;
  CJPiBMeasBand copy;
  copy.Set(&band);
  EXPECT_TRUE(copy == band);
  // The reset sets powerdBm to 0.0, which would also be a real reading of 1 mW, so valid is what
  // tells a reader whether the power counts.
  copy.ResetResult();
  EXPECT_FALSE(copy.valid);
  EXPECT_EQ(copy.averageCount, 0);
  EXPECT_EQ(copy.powerW, 0.0F);
  EXPECT_EQ(copy.powerdBm, 0.0F);
  EXPECT_TRUE(copy.on);
}
