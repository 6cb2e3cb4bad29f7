#include "dsp/CJCZT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/CJError.h"
#include "dsp/CJFFT.h"
#include "dsp/DSPMath.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Evaluates count points of a quadratic-phase chirp, each from its own angle in double precision:
// a single-precision recurrence across the points drifts by parts in 1e5, which resampling to the
// same rate would show as a loss of exactness. store(i, value) puts point i where it belongs.
template <typename ValueAngle, typename Store>
void GenerateChirp(int count, ValueAngle valueAngle, Store store) {
  for (int i = 0; i < count; ++i) store(i, UnitPhasor(valueAngle(static_cast<double>(i))));
}

}  // namespace

CJCZT::CJCZT() = default;

CJCZT::~CJCZT() = default;

void CJCZT::FreeMemory() {
  output_.reset();
  inputChirp_.reset();
  filterSpectrum_.reset();
  outputChirp_.reset();
  work_.reset();
  initialised_ = false;
}

void CJCZT::SetTimeParameters(double startTime, double timeStep, int numPoints) {
  if (numPoints < 2)
    throw CJError("Invalid number of time domain points.", "CJCZT::SetTimeParameters");
  startTime_ = startTime;
  timeStep_ = timeStep;
  numTimePoints_ = numPoints;
}

void CJCZT::SetFreqParameters(double startFreq, double freqStep, int numPoints) {
  if (numPoints < 1) {
    throw CJError("Invalid number of frequency domain points.", "CJCZT::SetFreqParameters");
  }
  startFreq_ = startFreq;
  freqStep_ = freqStep;
  numFreqPoints_ = numPoints;
}

void CJCZT::Initialize(Type type) {
  try {
    FreeMemory();
    // Grids that were never set would otherwise surface as a misleading allocation error.
    if (numTimePoints_ < 2) throw CJError("Invalid number of time domain points.");
    if (numFreqPoints_ < 1) throw CJError("Invalid number of frequency domain points.");
    const bool toFreq = type == Type::TimeToFreq;
    numInputPoints_ = toFreq ? numTimePoints_ : numFreqPoints_;
    numOutputPoints_ = toFreq ? numFreqPoints_ : numTimePoints_;
    const std::int64_t total = std::int64_t{numTimePoints_} + numFreqPoints_;
    // Mixed sizes of 2, 3, 5 and 7 lie much closer above N + M than powers of two do.
    if (total > CJFFT::kMaxSize) throw CJError("Invalid number of input points.");
    fftSize_ = CJFFTPlan::CheapSizeFrom(static_cast<int>(total));
    fft_.Prepare(fftSize_);
    // The transforms are unscaled: the convolution's 1 / L joins the output weights.
    const double scale =
        (toFreq ? 1.0 / static_cast<double>(numTimePoints_) : 1.0) / static_cast<double>(fftSize_);

    output_.reset(CJArrayMath::AllocComplex(numOutputPoints_));
    inputChirp_.reset(CJArrayMath::AllocComplex(numInputPoints_));
    filterSpectrum_.reset(CJArrayMath::AllocComplex(fftSize_));
    outputChirp_.reset(CJArrayMath::AllocComplex(numOutputPoints_));
    work_.reset(CJArrayMath::AllocComplex(fftSize_));

    // Bluestein: with k n = (k^2 + n^2 - (k - n)^2) / 2 the sum becomes input chirp, convolution
    // with e^(-j pi a m^2), output chirp. a is the quadratic, b the input-linear, c the
    // output-linear and A the constant phase coefficient (in cycles).
    const double df = freqStep_;
    const double dt = timeStep_;
    const double a = toFreq ? -df * dt : df * dt;
    const double b = toFreq ? startFreq_ * dt : -df * startTime_;
    const double c = toFreq ? -df * startTime_ : startFreq_ * dt;
    const double A = toFreq ? -startFreq_ * startTime_ : startFreq_ * startTime_;

    // u[n] = e^(j (pi a n^2 - 2 pi b n))
    CJComplex* const u = inputChirp_.get();
    GenerateChirp(
        numInputPoints_, [&](double s) { return (s * a - 2.0 * b) * (s * kPi); },
        [u](int i, const CJComplex& value) { u[i] = value; });
    ComputeVArray(a);
    // w[k] = scale e^(j (pi a k^2 + 2 pi c k + 2 pi A))
    CJComplex* const w = outputChirp_.get();
    const CJComplex scaleFactor(static_cast<float>(scale), 0.0f);
    GenerateChirp(
        numOutputPoints_, [&](double s) { return kPi * (a * s * s + 2.0 * c * s + 2.0 * A); },
        [w, scaleFactor](int i, const CJComplex& value) { w[i] = scaleFactor * value; });
    initialised_ = true;
  }
  CJ_RETHROW_WITH("CJCZT::Initialize")
}

void CJCZT::ComputeVArray(double a) {
  try {
    CJComplex* const v = filterSpectrum_.get();
    const int size = fftSize_;
    // Lags 0 .. numOut-1 at their own index.
    GenerateChirp(
        numOutputPoints_, [&](double m) { return -kPi * a * m * m; },
        [v](int m, const CJComplex& value) { v[m] = value; });
    CJArrayMath::ZeroFill(v, numOutputPoints_, size - numInputPoints_);
    // Lags -1 .. -(numIn-1) wrap around to the end: lag -m at index L - m.
    GenerateChirp(
        numInputPoints_ - 1, [&](double i) { return -kPi * a * (i + 1.0) * (i + 1.0); },
        [v, size](int i, const CJComplex& value) { v[size - 1 - i] = value; });
    fft_.Forward(v);
  }
  CJ_RETHROW_WITH("CJCZT::ComputeVArray")
}

void CJCZT::Compute(const CJComplex* input) {
  try {
    if (input == nullptr) throw CJError("Null pointer to input data.");
    if (!initialised_) throw CJError("Initialize must be called before Compute.");
    CJComplex* const work = work_.get();
    CJArrayMath::ArrayMult(input, inputChirp_.get(), work, numInputPoints_);
    CJArrayMath::ZeroFill(work, numInputPoints_, fftSize_ - 1);
    fft_.Forward(work);
    CJArrayMath::ArrayMult(work, filterSpectrum_.get(), fftSize_);
    fft_.Inverse(work);
    CJArrayMath::ArrayMult(work, outputChirp_.get(), output_.get(), numOutputPoints_);
  }
  CJ_RETHROW_WITH("CJCZT::Compute")
}
