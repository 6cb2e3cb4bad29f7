#include "dsp/CJSegmentTransform.h"

#include <bit>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJWorkCheckpoint.h"
#include "dsp/DSPMath.h"

namespace {

// How close df L / fs must come to 1 for the grid to count as the DFT's: point k then lies k 1e-12
// bins off, which turns the phase by less than 2 pi L 1e-12 across a segment, far below single
// precision for any L.
constexpr double kDFTSpacingTolerance = 1e-12;

}  // namespace

CJSegmentTransform::CJSegmentTransform(int windowShape) { window_.SetShape(windowShape); }

CJSegmentTransform::~CJSegmentTransform() = default;

void CJSegmentTransform::SetWindowShape(int shape) { window_.SetShape(shape); }

bool CJSegmentTransform::IsPrepared(double sampleRateHz, int segmentLength, double startFreqHz,
                                    double freqStepHz, int numFreqs) const {
  return prepared_ && preparedShape_ == window_.GetShape() && sampleRateHz_ == sampleRateHz &&
         segmentLength_ == segmentLength && startFreqHz_ == startFreqHz &&
         freqStepHz_ == freqStepHz && numFreqs_ == numFreqs;
}

void CJSegmentTransform::Prepare(double sampleRateHz, int segmentLength, double startFreqHz,
                                 double freqStepHz, int numFreqs) {
  if (IsPrepared(sampleRateHz, segmentLength, startFreqHz, freqStepHz, numFreqs)) return;
  prepared_ = false;
  const double timeStep = 1.0 / sampleRateHz;
  // The transform's own checks of the grid apply to both ways of computing it.
  czt_.SetTimeParameters(0.0, timeStep, segmentLength);
  czt_.SetFreqParameters(startFreqHz, freqStepHz, numFreqs);
  window_.SetNumPoints(segmentLength);
  window_.Make();

  const double binsPerStep = freqStepHz * timeStep * segmentLength;
  useFFT_ = std::has_single_bit(static_cast<unsigned>(segmentLength)) &&
            numFreqs <= segmentLength && std::abs(binsPerStep - 1.0) <= kDFTSpacingTolerance;
  CJComplex* const weights = weights_.Reserve(segmentLength);
  if (useFFT_) {
    czt_.FreeMemory();
    const double scale = 1.0 / segmentLength;
    const double cyclesPerPoint = -startFreqHz * timeStep;
    for (int i = 0; i < segmentLength; ++i) {
      const double angle = kTwoPi12Digits * std::remainder(cyclesPerPoint * i, 1.0);
      const double weight = window_.GetValue(i) * scale;
      weights[i].Set(weight * std::cos(angle), weight * std::sin(angle));
    }
  } else {
    czt_.Initialize(CJCZT::Type::TimeToFreq);
    for (int i = 0; i < segmentLength; ++i) weights[i] = CJComplex(window_.GetValue(i), 0.0f);
  }
  segment_.Reserve(segmentLength);
  power_.Reserve(numFreqs);

  preparedShape_ = window_.GetShape();
  sampleRateHz_ = sampleRateHz;
  segmentLength_ = segmentLength;
  startFreqHz_ = startFreqHz;
  freqStepHz_ = freqStepHz;
  numFreqs_ = numFreqs;
  prepared_ = true;
}

double CJSegmentTransform::ComputeNoiseBW() const { return window_.ComputeNBW(sampleRateHz_); }

const CJComplex* CJSegmentTransform::Transform(const CJComplex* segment) {
  CJComplex* const work = segment_.Data();
  CJArrayMath::ArrayMult(segment, weights_.Data(), work, segmentLength_);
  if (useFFT_) {
    fft_.ComputeInPlace(work, segmentLength_, CJFFT::Type::Forward);
    return work;
  }
  czt_.Compute(work);
  return czt_.GetOutputData();
}

void CJSegmentTransform::AccumulatePower(const CJComplex* block, int numSegments, int hop,
                                         float* sumPower, float* maxPower) {
  float* const power = power_.Data();
  for (int s = 0; s < numSegments; ++s) {
    // The segments of a long block are its pieces of work: the thread's checkpoint comes between.
    CJWorkCheckpoint::Pass();
    const CJComplex* const values = Transform(block + static_cast<std::ptrdiff_t>(s) * hop);
    CJArrayMath::MagSqr(values, power, numFreqs_);
    CJArrayMath::ArrayAdd(sumPower, power, numFreqs_);
    if (maxPower != nullptr) CJArrayMath::FindMaxPtByPt(power, maxPower, numFreqs_);
  }
}
