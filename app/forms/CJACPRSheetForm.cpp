/*
 * Hands each page its set from a working copy, and takes the sets back only after every shown page
 * has been read.
 */
#include "app/forms/CJACPRSheetForm.h"

CJACPRSheetForm::CJACPRSheetForm(const CJACPRMeasBandsList& sets) {
  working_.SetSize(kNumPages);
  for (int i = 0; i < kNumPages && i < sets.GetSize(); ++i) working_.SetItem(i, &sets.GetItem(i));
  for (int i = 0; i < kNumPages; ++i) {
    const auto k = static_cast<std::size_t>(i);
    owned_[k] = std::make_unique<CJACPRPageForm>(working_.GetItem(i));
    // This pointer outlives TakePage, so whoever takes a page must keep it alive while Page or
    // Accept may be called.
    pages_[k] = owned_[k].get();
  }
}

std::unique_ptr<CJACPRPageForm> CJACPRSheetForm::TakePage(int i) { return std::move(owned_[static_cast<std::size_t>(i)]); }

bool CJACPRSheetForm::Accept() {
  for (CJACPRPageForm* page : pages_) {
    if (page->IsInitialised() && !page->OnApply()) return false;
  }
  for (int i = 0; i < kNumPages; ++i) working_.SetItem(i, &pages_[static_cast<std::size_t>(i)]->Bands());
  return true;
}
