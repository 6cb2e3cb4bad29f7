/*
 * Keeps the blocks in a vector of which the first count_ entries are in use, so entries left over
 * after RemoveAll are overwritten before the vector grows.
 */
#include "plots/CWBackgroundBlockList.h"

#include <utility>

#include "core/CJError.h"

void CWBackgroundBlockList::AddItem(const CWBackgroundBlock* block) {
  try {
    if (block == nullptr) throw CJError("NULL pointer to item to add to list.");
    if (count_ == GetCapacity()) items_.resize(items_.size() + 1);
    items_[static_cast<std::size_t>(count_)] = *block;
    // Counted last, so a failed resize leaves the list's contents as they were.
    ++count_;
  }
  CJ_RETHROW_WITH("CWBackgroundBlockList::AddItem")
}

const CWBackgroundBlock* CWBackgroundBlockList::GetItem(int index) const {
  if (index < 0 || index >= count_) throw CJError("Invalid item index.", "CWBackgroundBlockList::GetItem");
  return &items_[static_cast<std::size_t>(index)];
}

CWBackgroundBlock* CWBackgroundBlockList::GetItem(int index) {
  return const_cast<CWBackgroundBlock*>(std::as_const(*this).GetItem(index));
}
