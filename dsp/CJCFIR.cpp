/*
 * Filters complex blocks by passing them to a shared FIR core. Both Apply forms leave their result
 * in the core's output buffer, whereas ApplyInPlace overwrites the caller's samples. SetTaps must
 * come before any of them.
 */
#include "dsp/CJCFIR.h"

#include <algorithm>

#include "core/CJError.h"

void CJCFIR::SetTaps(const float* taps, int n) {
  if (n <= 0) throw CJError("Invalid number of filter coefficients.", "CJCFIR::SetTaps");
  if (taps == nullptr) throw CJError("Null pointer to filter coefficients.", "CJCFIR::SetTaps");
  try {
    core_.SetTaps(taps, n);
  }
  CJ_RETHROW_WITH("CJCFIR::SetTaps")
}

void CJCFIR::Apply(const CJComplex* data, int count) {
  core_.Apply(data, count, 1, "CJCFIR::Apply");
}

void CJCFIR::Apply(const CJComplex* data, int count, int rate) {
  try {
    core_.Apply(data, count, rate, "CJCFIR::ApplyFIRFilterWithDecimation");
  }
  CJ_RETHROW_WITH("CJCFIR::Apply")
}

void CJCFIR::ApplyInPlace(CJComplex* data, int count) {
  constexpr char kContext[] = "CJCFIR::ApplyInPlace";
  if (count < 1) throw CJError("Invalid number of input points.", kContext);
  if (data == nullptr) throw CJError("Null pointer to input data.", kContext);
  if (core_.GetNumTaps() == 0) throw CJError("Invalid number of filter coefficients.", kContext);
  try {
    // Each output depends on input points around it, so writing straight into data would feed
    // filtered samples into later outputs. Growing the buffer can throw, and at this point data is
    // still unchanged.
    scratch_.resize(static_cast<std::size_t>(count));
  }
  CJ_RETHROW_WITH(kContext)
  core_.Filter(data, count, 1, scratch_.data());
  std::copy(scratch_.begin(), scratch_.end(), data);
}
