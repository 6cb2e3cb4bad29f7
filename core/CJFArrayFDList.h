#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/CJFArrayFD.h"

// An owned list of spectra (one per segment of a multi-segment measurement). Pointers from GetItem
// stay valid until the count changes, RemoveAll or destruction. Every error leaves with
// "CJFArrayFDList::<Method>" on its trail.
class CJFArrayFDList {
 public:
  // numItems empty spectra (none for a count ≤ 0).
  explicit CJFArrayFDList(int numItems = 0);
  ~CJFArrayFDList();
  CJFArrayFDList(const CJFArrayFDList&) = delete;
  CJFArrayFDList& operator=(const CJFArrayFDList&) = delete;

  [[nodiscard]] int GetNumItems() const { return static_cast<int>(items_.size()); }
  // Same count: nothing; otherwise the spectra are replaced by numItems empty ones (none for ≤ 0).
  void SetNumItems(int numItems);
  // Copies item into the spectrum at index: "NULL pointer to item to set in list.", "Invalid item
  // index.".
  void SetItem(int index, const CJFArrayFD* item);
  // The spectrum at index, owned by the list: "Empty list.", "Invalid item index.".
  [[nodiscard]] const CJFArrayFD* GetItem(int index) const;
  [[nodiscard]] CJFArrayFD* GetItem(int index) {
    return const_cast<CJFArrayFD*>(std::as_const(*this).GetItem(index));
  }
  // Deletes every spectrum; the count is 0.
  void RemoveAll();

 private:
  std::vector<std::unique_ptr<CJFArrayFD>> items_;
};
