/*
 * Couples the 8-bit array with a time axis: checks come first, then values, then rate and origin.
 */
#include "core/CJChArrayTD.h"

#include "core/CJError.h"

CJChArrayTD::~CJChArrayTD() = default;

void CJChArrayTD::Set(const unsigned char* data, int n, double sampleRateHz, double timeOriginSec) {
  try {
    CheckFill(data != nullptr, n, sampleRateHz);
    CJChArray::Set(data, n);
    SetSampleRate(sampleRateHz);
    SetTimeOrigin(timeOriginSec);
  }
  CJ_RETHROW_WITH("CJChArrayTD::Set")
}

void CJChArrayTD::Set(const CJChArrayTD* other) {
  if (other == nullptr) throw CJError("Null pointer to input array.", "CJChArrayTD::Set");
  // The validating fill does the work, so an empty source is refused as null data.
  Set(other->GetData(), other->GetNumPoints(), other->GetSampleRate(), other->GetTimeOrigin());
}
