#include "core/CJFArrayFD.h"

#include "core/CJArrayMath.h"
#include "core/CJDArray.h"
#include "core/CJError.h"

CJFArrayFD::~CJFArrayFD() = default;

void CJFArrayFD::Set(const float* data, int n, double startFreqHz, double freqStepHz) {
  try {
    if (data == nullptr) throw CJError("Null pointer to data.");
    if (n < 1) throw CJError("Invalid number of input points.");
    CJFArray::Set(data, n);
    SetFreqAxis(startFreqHz, freqStepHz);
  }
  CJ_RETHROW_WITH("CJFArrayFD::Set")
}

void CJFArrayFD::Set(const CJFArrayFD* other) {
  try {
    if (other == nullptr) throw CJError("Null pointer to data.");
    CJFArray::Set(other->GetData(), other->GetNumPoints());
    startFreqHz_ = other->startFreqHz_;
    stopFreqHz_ = other->stopFreqHz_;
    freqStepHz_ = other->freqStepHz_;
    freqOffsetHz_ = other->freqOffsetHz_;
    resolutionBWHz_ = other->resolutionBWHz_;
    noiseBWHz_ = other->noiseBWHz_;
  }
  CJ_RETHROW_WITH("CJFArrayFD::Set")
}

void CJFArrayFD::SetFreqAxis(double startFreqHz, double freqStepHz) {
  startFreqHz_ = startFreqHz;
  freqStepHz_ = freqStepHz;
  stopFreqHz_ = (GetNumPoints() - 1) * freqStepHz + startFreqHz;
}

std::unique_ptr<CJDArray> CJFArrayFD::MakeCopyOfFreq() const {
  try {
    auto freqs = std::make_unique<CJDArray>();
    const int n = GetNumPoints();
    CJArrayMath::Ramp(freqs->SetSizeForOverwrite(n), n, freqOffsetHz_ + startFreqHz_, freqStepHz_);
    return freqs;
  }
  CJ_RETHROW_WITH("CJFArrayFD::MakeCopyOfFreq")
}
