#include "dsp/CJDFT.h"

#include <cmath>
#include <span>

#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/DSPMath.h"

namespace {

constexpr char kBadCount[] = "Invalid number of input points.";
constexpr double kTimeTolerance = 1e-10;     // s
constexpr double kFrequencyTolerance = 1.0;  // Hz

}  // namespace

CJDFT::CJDFT() = default;
CJDFT::~CJDFT() = default;

void CJDFT::InitForward(int numPoints, double startTimeS, double deltaTimeS, double frequencyHz) {
  try {
    if (numPoints <= 0) throw CJError(kBadCount);
    if (deltaTimeS <= 0.0) throw CJError("Invalid delta_time value.");
    if (numPoints != numPoints_) {
      weights_.reset();
      numPoints_ = 0;
      tableNumPoints_ = 0;
      weights_.reset(CJArrayMath::AllocComplex(numPoints));
      numPoints_ = numPoints;
    }
    const bool current = numPoints == tableNumPoints_ &&
                         IsApproxEqual(startTimeS, startTime_, kTimeTolerance) &&
                         IsApproxEqual(deltaTimeS, deltaTime_, kTimeTolerance) &&
                         IsApproxEqual(frequencyHz, frequency_, kFrequencyTolerance);
    if (current) return;
    const double a = frequencyHz * -kTwoPi12Digits;
    tableNumPoints_ = 0;
    CJArrayMath::CreateIteratedProduct(weights_.get(), numPoints, UnitPhasor(a * startTimeS),
                                       UnitPhasor(a * deltaTimeS));
    tableNumPoints_ = numPoints;
    startTime_ = startTimeS;
    deltaTime_ = deltaTimeS;
    frequency_ = frequencyHz;
  }
  CJ_RETHROW_WITH("CJDFT::InitForward")
}

void CJDFT::Compute(const float* values, int numPoints) {
  try {
    if (numPoints < 1) throw CJError(kBadCount);
    if (values == nullptr) throw CJError("Null input pointer.");
    if (tableNumPoints_ == 0) {
      throw CJError("Null pointer to twiddle array. Run InitForward() or InitInverse() first.");
    }
    if (numPoints != tableNumPoints_) throw CJError(kBadCount);
    const std::span<const float> v(values, static_cast<std::size_t>(numPoints));
    const std::span<const CJComplex> w(weights_.get(), v.size());
    CJComplex sum;
    for (std::size_t n = 0; n < v.size(); ++n) sum += CJComplex(v[n] * w[n].re, v[n] * w[n].im);
    result_ = sum;
  }
  CJ_RETHROW_WITH("CJDFT::Compute")
}
