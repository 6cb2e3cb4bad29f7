#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/CJError.h"

// A class name as a template argument, so that each list reports errors under its own name.
template <std::size_t N>
struct CJClassName {
  constexpr CJClassName(const char (&text)[N]) { std::copy_n(text, N, name); }  // NOLINT: implicit by design
  char name[N];
};

// The growable band lists of the spectrum windows: size items in use out of capacity items held.
// Items beyond the size keep their values, so RemoveAll followed by AddItem reuses the storage.
template <class Item, CJClassName ClassName>
class CJMeasBandList {
 public:
  CJMeasBandList() = default;
  // Holds count items with the item defaults, none of them in use yet (size 0).
  explicit CJMeasBandList(int count) {
    try {
      items_ = MakeItems(count);
    }
    CJ_RETHROW_WITH(Context("::" + std::string(ClassName.name)))
  }

  // Items in use.
  [[nodiscard]] int GetSize() const { return size_; }
  // Items held.
  [[nodiscard]] int GetCapacity() const { return static_cast<int>(items_.size()); }

  // The item in place; "Invalid item index." outside 0 .. size - 1.
  Item& GetItem(int index) { return items_[CheckedIndex(index)]; }
  const Item& GetItem(int index) const { return items_[CheckedIndex(index)]; }

  // Copies item over the item at index.
  void SetItem(int index, const Item* item) {
    try {
      if (item == nullptr) throw CJError("NULL pointer to item to set in list.");
      GetItem(index) = *item;
    }
    CJ_RETHROW_WITH(Context("::SetItem"))
  }

  // Replaces the contents by count default items, all in use.
  void SetSize(int count) {
    try {
      items_ = MakeItems(count);
      size_ = count;
    }
    CJ_RETHROW_WITH(Context("::SetSize"))
  }

  // Copies the other's items in use and its size; null does nothing. Grows to exactly the other's
  // size when this list holds fewer items.
  void Set(const CJMeasBandList* other) {
    if (other == nullptr || other == this) return;
    try {
      const auto first = other->items_.begin();
      if (GetCapacity() < other->size_) {
        items_.assign(first, first + other->size_);
      } else {
        std::copy(first, first + other->size_, items_.begin());
      }
      size_ = other->size_;
    }
    CJ_RETHROW_WITH(Context("::Set"))
  }

  // Appends a copy of item, reusing a held item when there is one, else growing by exactly one.
  // On failure the list is left as it was.
  void AddItem(const Item* item) {
    try {
      if (item == nullptr) throw CJError("NULL pointer to item to add to list.");
      Item copy = *item;  // item may lie in this list's storage
      if (size_ < GetCapacity()) {
        items_[static_cast<std::size_t>(size_)] = std::move(copy);
      } else {
        std::vector<Item> grown;
        grown.reserve(static_cast<std::size_t>(size_) + 1);
        grown.assign(items_.begin(), items_.begin() + size_);
        grown.push_back(std::move(copy));
        items_ = std::move(grown);
      }
      ++size_;
    }
    CJ_RETHROW_WITH(Context("::AddItem"))
  }

  // The first item in use whose name equals name exactly (case-sensitive), or null.
  Item* FindItem(std::string_view name)
    requires requires(const Item& i) { i.GetName(); }
  {
    const auto last = items_.begin() + size_;
    const auto found = std::find_if(items_.begin(), last, [name](const Item& i) { return i.GetName() == name; });
    return found != last ? &*found : nullptr;
  }

  // Size 0; the items stay held.
  void RemoveAll() { size_ = 0; }

  // Clears the results and running averages of every item in use.
  void ResetResults() {
    std::for_each(items_.begin(), items_.begin() + size_, [](Item& i) { i.ResetResult(); });
  }

 private:
  static std::string Context(const std::string& method) { return ClassName.name + method; }

  static std::vector<Item> MakeItems(int count) {
    if (count < 0) throw CJError("Invalid number of items.");
    return std::vector<Item>(static_cast<std::size_t>(count));
  }

  [[nodiscard]] std::size_t CheckedIndex(int index) const {
    if (index < 0 || index >= size_) throw CJError("Invalid item index.", Context("::GetItem"));
    return static_cast<std::size_t>(index);
  }

  std::vector<Item> items_;  // every item held; the first size_ are in use
  int size_ = 0;
};
