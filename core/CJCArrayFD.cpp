/*
 * Keeps a linear frequency axis in step with the points of a complex array. The fills and zero
 * extensions here run the base operation first and touch the axis only once it succeeds, so a
 * refused call leaves both unchanged.
 */
#include "core/CJCArrayFD.h"

#include "core/CJError.h"

CJCArrayFD::~CJCArrayFD() = default;

void CJCArrayFD::Set(const CJComplex* data, int n, double startFreqHz, double freqStepHz) {
  try {
    if (data == nullptr) throw CJError("Null pointer to data.");
    if (n < 1) throw CJError("Invalid number of input points.");
    CJCArray::Set(data, n);
    startFreqHz_ = startFreqHz;
    freqStepHz_ = freqStepHz;
    // The last point lies n − 1 steps above the first: 5 points from 100 Hz in 10 Hz steps stop at
    // 140.
    stopFreqHz_ = (GetNumPoints() - 1) * freqStepHz + startFreqHz;
  }
  CJ_RETHROW_WITH("CJCArrayFD::Set")
}

void CJCArrayFD::Set(const CJCArrayFD* other) {
  try {
    if (other == nullptr) throw CJError("Null pointer to data.");
    CJCArray::Set(other->GetData(), other->GetNumPoints());
    startFreqHz_ = other->startFreqHz_;
    stopFreqHz_ = other->stopFreqHz_;
    freqStepHz_ = other->freqStepHz_;
  }
  CJ_RETHROW_WITH("CJCArrayFD::Set")
}

void CJCArrayFD::PrependZeroData(int n) {
  try {
    CJCArray::PrependZeroData(n);
    startFreqHz_ -= n * freqStepHz_;
  }
  CJ_RETHROW_WITH("CJCArrayFD::PrependZeroData")
}

void CJCArrayFD::AppendZeroData(int n) {
  try {
    CJCArray::AppendZeroData(n);
    stopFreqHz_ += n * freqStepHz_;
  }
  CJ_RETHROW_WITH("CJCArrayFD::AppendZeroData")
}
