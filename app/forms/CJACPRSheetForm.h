#pragma once

#include <array>
#include <memory>

#include "app/forms/CJACPRPageForm.h"
#include "dsp/CJACPRMeasBandsList.h"

// The "ACPR Measurements" sheet of a spectrum window: four pages, page i editing band set i of a
// working copy of the window's sets. OK reads every page that was shown; a page never shown keeps
// its set exactly. A field of a shown page that is not a number refuses the OK (the error is
// reported) and the sheet stays open with the working copy unchanged.
class CJACPRSheetForm {
 public:
  static constexpr int kNumPages = 4;

  // sets holds the window's four sets (fewer leave the missing pages with default sets).
  explicit CJACPRSheetForm(const CJACPRMeasBandsList& sets);

  // The form of page i; the sheet's page dialog takes its ownership (TakePage), the form stays
  // reachable here.
  [[nodiscard]] CJACPRPageForm& Page(int i) { return *pages_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] std::unique_ptr<CJACPRPageForm> TakePage(int i);

  // OK: true when every shown page read, and the working copy then holds the pages' sets.
  bool Accept();
  // The working copy: the sets as given before an accepted OK, the pages' sets after.
  [[nodiscard]] const CJACPRMeasBandsList& Bands() const { return working_; }

 private:
  CJACPRMeasBandsList working_;
  std::array<std::unique_ptr<CJACPRPageForm>, kNumPages> owned_;
  std::array<CJACPRPageForm*, kNumPages> pages_{};
};
