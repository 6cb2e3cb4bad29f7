/*
 * Copies, names and clears one band set; clearing the results leaves the band settings and the
 * name as they were.
 */
#include "dsp/CJACPRMeasBandsList.h"

void CJACPRMeasBands::Set(const CJACPRMeasBands* other) {
  if (other == nullptr) return;
  try {
    *this = *other;
  }
  CJ_RETHROW_WITH("CJACPRMeasBands::Set")
}

void CJACPRMeasBands::SetName(std::string_view name) {
  try {
    name_.assign(name);
  }
  CJ_RETHROW_WITH("CJACPRMeasBands::SetName")
}

void CJACPRMeasBands::ResetResult() {
  valid = false;
  averageCount = 0;
  results = CJACPRResults{};
}
