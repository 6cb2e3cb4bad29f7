#include "core/CJFArrayFDList.h"

#include "core/CJError.h"

namespace {

std::vector<std::unique_ptr<CJFArrayFD>> MakeEmptySpectra(int numItems) {
  std::vector<std::unique_ptr<CJFArrayFD>> items;
  if (numItems > 0) {
    items.reserve(static_cast<std::size_t>(numItems));
    for (int i = 0; i < numItems; ++i) items.push_back(std::make_unique<CJFArrayFD>());
  }
  return items;
}

}  // namespace

CJFArrayFDList::CJFArrayFDList(int numItems) {
  try {
    items_ = MakeEmptySpectra(numItems);
  }
  CJ_RETHROW_WITH("CJFArrayFDList::CJFArrayFDList")
}

CJFArrayFDList::~CJFArrayFDList() = default;

void CJFArrayFDList::SetNumItems(int numItems) {
  try {
    if (numItems == GetNumItems()) return;
    items_ = MakeEmptySpectra(numItems);
  }
  CJ_RETHROW_WITH("CJFArrayFDList::SetNumItems")
}

void CJFArrayFDList::SetItem(int index, const CJFArrayFD* item) {
  try {
    if (item == nullptr) throw CJError("NULL pointer to item to set in list.");
    if (index < 0 || index >= GetNumItems()) throw CJError("Invalid item index.");
    items_[static_cast<std::size_t>(index)]->Set(item);
  }
  CJ_RETHROW_WITH("CJFArrayFDList::SetItem")
}

const CJFArrayFD* CJFArrayFDList::GetItem(int index) const {
  try {
    if (items_.empty()) throw CJError("Empty list.");
    if (index < 0 || index >= GetNumItems()) throw CJError("Invalid item index.");
    return items_[static_cast<std::size_t>(index)].get();
  }
  CJ_RETHROW_WITH("CJFArrayFDList::GetItem")
}

void CJFArrayFDList::RemoveAll() {
  items_.clear();
}
