#include "demod/singlecarrier/CJCarrierCorrect.h"

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/DSPMath.h"

namespace {

constexpr double kRadPerDeg = 0.0174532925199;

}  // namespace

CJCarrierCorrect::CJCarrierCorrect() = default;
CJCarrierCorrect::~CJCarrierCorrect() = default;

void CJCarrierCorrect::Compute() {
  try {
    if (input_ == nullptr || input_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    const int n = input_->GetNumPoints();
    const double fs = input_->GetSampleRate();
    if (fs <= 0.0) throw CJError("Invalid sample rate.");
    // The shifter already turns the first sample by one step of the shift; the rotation takes
    // that step back, so the detected phase holds at sample 0.
    const double phaseRad = phaseDeg_ * kRadPerDeg - kTwoPi12Digits * frequencyShiftHz_ / fs;
    output_->Set(input_);
    CJArrayMath::ArrayScalarMult(output_->GetData(), UnitPhasor(phaseRad), n);
    shift_.Compute(output_->GetData(), n, fs, frequencyShiftHz_);
    output_->Set(shift_.GetOutput());
  }
  CJ_RETHROW_WITH("CJCarrierCorrect::Compute")
}
