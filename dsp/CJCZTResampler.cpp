#include "dsp/CJCZTResampler.h"

#include <cmath>
#include <limits>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayTD.h"
#include "core/ScalarHelpers.h"

namespace {

constexpr double kRateToleranceHz = 1.0;
constexpr double kDelayToleranceSec = 1e-12;

}  // namespace

void CJCZTResampler::TrackInput(int numInputPoints, double inputRateHz) {
  if (!(inputRateHz > 0.0)) throw CJError("Invalid input sample rate.");
  if (numInputPoints != numInputPoints_) {
    numInputPoints_ = numInputPoints;
    initialised_ = false;
  }
  Track(inputRateHz_, inputRateHz, kRateToleranceHz);
}

void CJCZTResampler::TrackOutput(double outputRateHz, double timeDelaySec) {
  Track(outputRateHz_, outputRateHz, kRateToleranceHz);
  Track(timeDelaySec_, timeDelaySec, kDelayToleranceSec);
}

void CJCZTResampler::Track(double& stored, double value, double tolerance) {
  // Without a set-up to keep, a value is always taken: a rate within 1 Hz of the initial 0 would
  // otherwise never be.
  if (!initialised_ || !IsApproxEqual(value, stored, tolerance)) {
    stored = value;
    initialised_ = false;
  }
}

void CJCZTResampler::SetParameters(double inputRateHz, int numInputPoints, double outputRateHz,
                                   double timeDelaySec) {
  inputRateHz_ = inputRateHz;
  numInputPoints_ = numInputPoints;
  outputRateHz_ = outputRateHz;
  timeDelaySec_ = timeDelaySec;
  initialised_ = false;
}

int CJCZTResampler::CalcNumOutputPoints() const {
  double duration = numInputPoints_ / inputRateHz_;
  if (timeDelaySec_ != 0.0) duration -= std::abs(timeDelaySec_);
  const double count = outputRateHz_ * duration + 0.5;
  // Too short a block (or a delay beyond it) gives a count that the transform refuses; the limits
  // keep the conversion defined.
  if (!(count >= 0.0)) return 0;
  if (count >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(count);
}

void CJCZTResampler::Initialize(int numOutputPoints) {
  initialised_ = false;
  if (!(inputRateHz_ > 0.0)) throw CJError("Invalid input sample rate.");
  if (!(outputRateHz_ > 0.0)) throw CJError("Invalid output sample rate.");
  forward_.SetTimeParameters(0.0, 1.0 / inputRateHz_, numInputPoints_);
  // Bins k fs / N for every N: for odd N the last bin lies below fs / 2 and is an ordinary bin.
  const int numBins = numInputPoints_ / 2 + 1;
  const double binStepHz = inputRateHz_ / numInputPoints_;
  forward_.SetFreqParameters(0.0, binStepHz, numBins);
  forward_.Initialize(CJCZT::Type::TimeToFreq);
  inverse_.SetTimeParameters(-timeDelaySec_, 1.0 / outputRateHz_, numOutputPoints);
  inverse_.SetFreqParameters(0.0, binStepHz, numBins);
  inverse_.Initialize(CJCZT::Type::FreqToTime);
  numBins_ = numBins;
  numOutputPoints_ = numOutputPoints;
  initialised_ = true;
}

void CJCZTResampler::ResampleReal(const float* input, float* output) {
  if (input == nullptr) throw CJError("Null pointer to input data.");
  if (output == nullptr) throw CJError("Null pointer to output data.");
  CJComplex* const work = work_.Obtain(numInputPoints_);
  CJArrayMath::CopyArray(input, work, numInputPoints_);
  forward_.Compute(work);
  // The one-sided sum weighs DC and the Nyquist bin of an even count once, every other bin twice.
  CJComplex* const spectrum = forward_.GetOutputData();
  const int numDoubled = numBins_ - 1 - (numInputPoints_ % 2 == 0 ? 1 : 0);
  if (numDoubled > 0) CJArrayMath::ArrayScalarMult(spectrum + 1, 2.0f, numDoubled);
  inverse_.Compute(spectrum);
  CJArrayMath::CopyArray(inverse_.GetOutputData(), output, numOutputPoints_);
}

void CJCZTResampler::ResampleBlock(const CJCArrayTD& input, CJCArrayTD& output,
                                   double timeOriginSec) {
  float* const iIn = iIn_.Obtain(numInputPoints_);
  float* const qIn = qIn_.Obtain(numInputPoints_);
  CJArrayMath::CopyArray(input.GetData(), iIn, qIn, numInputPoints_);
  float* const iOut = iOut_.Obtain(numOutputPoints_);
  float* const qOut = qOut_.Obtain(numOutputPoints_);
  ResampleReal(iIn, iOut);
  ResampleReal(qIn, qOut);
  output.Set(iOut, qOut, numOutputPoints_, outputRateHz_, timeOriginSec);
}

void CJCZTResampler::ResampleTrace(const CJFArrayTD& input, CJFArrayTD& output,
                                   double timeOriginSec) {
  float* const out = iOut_.Obtain(numOutputPoints_);
  ResampleReal(input.GetData(), out);
  output.Set(out, numOutputPoints_, outputRateHz_, timeOriginSec);
}
