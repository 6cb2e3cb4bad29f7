#include "dsp/CJCZT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/CJError.h"
#include "core/CJWorkCheckpoint.h"
#include "dsp/CJFFT.h"
#include "dsp/DSPMath.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A chirp made by recurrence runs in this many interleaved lanes and restarts from exact values
// every kChirpExact points, over which a double-precision recurrence drifts by parts in 1e14.
constexpr int kChirpLanes = 8;
constexpr int kChirpExact = 512;
// The kChirpLanes values of one quantity, one per lane, computed as one vector.
using ChirpLanes = double __attribute__((vector_size(kChirpLanes * sizeof(double))));

}  // namespace

CJCZT::CJCZT() = default;

CJCZT::~CJCZT() = default;

void CJCZT::FreeMemory() {
  output_.reset();
  filterSpectrum_.reset();
  work_.reset();
  inputWeights_.reset();
  outputWeights_.reset();
  filterQuadratic_.reset();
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

void CJCZT::Initialize(Type type, Buffers buffers) {
  try {
    initialised_ = false;
    // Grids that were never set would otherwise surface as a misleading allocation error.
    if (numTimePoints_ < 2) throw CJError("Invalid number of time domain points.");
    if (numFreqPoints_ < 1) throw CJError("Invalid number of frequency domain points.");
    const bool toFreq = type == Type::TimeToFreq;
    const int numInputPoints = toFreq ? numTimePoints_ : numFreqPoints_;
    const int numOutputPoints = toFreq ? numFreqPoints_ : numTimePoints_;
    const std::int64_t total = std::int64_t{numTimePoints_} + numFreqPoints_;
    // Mixed sizes of 2, 3, 5 and 7 lie much closer above N + M than powers of two do.
    if (total > CJFFT::kMaxSize) throw CJError("Invalid number of input points.");
    const int fftSize = CJFFTPlan::CheapSizeFrom(static_cast<int>(total));
    const bool ownBuffers = buffers == Buffers::Own;
    // A set-up of the same shape (a stream of equal blocks whose delay or rate moved) keeps its
    // buffers, and its filter too while the quadratic coefficient stays; the filter holds every
    // lag that a transform of this length can use, so it also serves an output count that moved
    // (a resampler's blocks whose delay moved the count by a point).
    const bool sameShape = filterSpectrum_ && fftSize == fftSize_ &&
                           numInputPoints == numInputPoints_ && ownBuffers == ownBuffers_;
    if (!sameShape) FreeMemory();
    const bool sameOutputs = sameShape && numOutputPoints == numOutputPoints_;
    numInputPoints_ = numInputPoints;
    numOutputPoints_ = numOutputPoints;
    fftSize_ = fftSize;
    fft_.Prepare(fftSize_);
    CJWorkCheckpoint::Pass();
    // The transforms are unscaled: the convolution's 1 / L joins the output weights.
    const double scale =
        (toFreq ? 1.0 / static_cast<double>(numTimePoints_) : 1.0) / static_cast<double>(fftSize_);

    ownBuffers_ = ownBuffers;
    if (ownBuffers_ && !sameShape) {
      work_.reset(CJArrayMath::AllocComplex(fftSize_));
      inputWeights_.reset(CJArrayMath::AllocComplex(numInputPoints_));
    }
    if (ownBuffers_ && !sameOutputs) {
      output_.reset(CJArrayMath::AllocComplex(numOutputPoints_));
      outputWeights_.reset(CJArrayMath::AllocComplex(numOutputPoints_));
    }
    if (!sameShape) filterSpectrum_.reset(CJArrayMath::AllocComplex(fftSize_));

    // Bluestein: with k n = (k^2 + n^2 - (k - n)^2) / 2 the sum becomes input chirp, convolution
    // with e^(-j pi a m^2), output chirp. a is the quadratic, b the input-linear, c the
    // output-linear and A the constant phase coefficient (in cycles).
    const double df = freqStep_;
    const double dt = timeStep_;
    const double a = toFreq ? -df * dt : df * dt;
    const double b = toFreq ? startFreq_ * dt : -df * startTime_;
    const double c = toFreq ? -df * startTime_ : startFreq_ * dt;
    const double A = toFreq ? -startFreq_ * startTime_ : startFreq_ * startTime_;

    // u[n] = e^(j (pi a n^2 - 2 pi b n)) on the input, w[k] = scale e^(j (pi a k^2 + 2 pi c k +
    // 2 pi A)) on the convolution: stored with the own buffers, else made as they are applied.
    inputChirp_ = Chirp{a, -b, 0.0, 1.0};
    outputChirp_ = Chirp{a, c, A, scale};
    if (ownBuffers_) {
      StoreChirp(inputChirp_, inputWeights_.get(), numInputPoints_);
      StoreChirp(outputChirp_, outputWeights_.get(), numOutputPoints_);
    }
    if (filterQuadratic_ != a) {
      filterQuadratic_.reset();
      ComputeVArray(a);
      filterQuadratic_ = a;
    }
    initialised_ = true;
  }
  CJ_RETHROW_WITH("CJCZT::Initialize")
}

void CJCZT::ComputeVArray(double a) {
  try {
    CJComplex* const v = filterSpectrum_.get();
    const int size = fftSize_;
    // v[m] = e^(-j pi a m^2): lags 0 .. L-numIn at their own index, the outputs k < numOut using
    // those up to numOut-1; any numOut <= L-numIn+1 finds its lags here.
    const Chirp filter{-a, 0.0, 0.0, 1.0};
    ForEachChirpPoint(filter, 0, size - numInputPoints_ + 1, 1.0,
                      [v](int m, float re, float im) { v[m] = CJComplex(re, im); });
    // Lags -1 .. -(numIn-1) wrap around to the end: lag -m at index L - m (the chirp is even).
    ForEachChirpPoint(filter, 0, numInputPoints_, 1.0, [v, size](int m, float re, float im) {
      if (m > 0) v[size - m] = CJComplex(re, im);
    });
    CJWorkCheckpoint::Pass();
    fft_.Forward(v);
    CJWorkCheckpoint::Pass();
  }
  CJ_RETHROW_WITH("CJCZT::ComputeVArray")
}

void CJCZT::StoreChirp(const Chirp& chirp, CJComplex* weights, int count) {
  ForEachChirpPoint(chirp, 0, count, 1.0,
                    [weights](int n, float re, float im) { weights[n] = CJComplex(re, im); });
}

template <typename Visit>
void CJCZT::ForEachChirpPoint(const Chirp& chirp, int first, int count, double scale,
                              Visit visit) {
  // kChirpLanes interleaved recurrences, lane r on the points n = r mod kChirpLanes: the phase
  // phi(n) = pi a n^2 + 2 pi l n + 2 pi constant grows by pi a (2 d n + d^2) + 2 pi l d over d =
  // kChirpLanes points, and that step by 2 pi a d^2. The lanes are independent, so they run side
  // by side in vector registers; every kChirpExact points they restart from exact values.
  constexpr int d = kChirpLanes;
  const double a = chirp.quadratic;
  const double l = chirp.linear;
  const double gain = chirp.scale * scale;
  const auto phase = [&](double n) {
    return kPi * (a * n * n + 2.0 * l * n + 2.0 * chirp.constant);
  };
  const double growthAngle = 2.0 * kPi * a * d * d;
  const double growthRe = std::cos(growthAngle);
  const double growthIm = std::sin(growthAngle);
  const int last = first + count;
  for (int start = first; start < last; start += kChirpExact) {
    ChirpLanes valueRe, valueIm, stepRe, stepIm;
    for (int r = 0; r < d; ++r) {
      const double n = start + r;
      const double valueAngle = phase(n);
      const double stepAngle = kPi * (a * (2.0 * d * n + d * d) + 2.0 * l * d);
      valueRe[r] = gain * std::cos(valueAngle);
      valueIm[r] = gain * std::sin(valueAngle);
      stepRe[r] = std::cos(stepAngle);
      stepIm[r] = std::sin(stepAngle);
    }
    const auto visitLanes = [&](int n, int lanes) {
      for (int r = 0; r < lanes; ++r) {
        visit(n + r, static_cast<float>(valueRe[r]), static_cast<float>(valueIm[r]));
      }
    };
    const int end = std::min(start + kChirpExact, last);
    for (int n = start; n < end; n += d) {
      // Whole groups with a constant count, which the compiler turns into vector code.
      if (end - n >= d) {
        visitLanes(n, d);
      } else {
        visitLanes(n, end - n);
      }
      const ChirpLanes nextRe = valueRe * stepRe - valueIm * stepIm;
      valueIm = valueRe * stepIm + valueIm * stepRe;
      valueRe = nextRe;
      const ChirpLanes nextStepRe = stepRe * growthRe - stepIm * growthIm;
      stepIm = stepRe * growthIm + stepIm * growthRe;
      stepRe = nextStepRe;
    }
  }
}

void CJCZT::ApplyChirp(const Chirp& chirp, const CJComplex* in, CJComplex* out, int count,
                       double scale) {
  // A stretch of weights at a time goes to a small table that stays in the cache: made apart from
  // the products, both loops run as vector code, about twice as fast as one loop doing both.
  alignas(64) CJComplex weights[kChirpExact];
  for (int first = 0; first < count; first += kChirpExact) {
    const int stretch = std::min(kChirpExact, count - first);
    ForEachChirpPoint(chirp, first, stretch, scale, [&weights, first](int n, float re, float im) {
      weights[n - first] = CJComplex(re, im);
    });
    CJArrayMath::ArrayMult(in + first, weights, out + first, stretch);
  }
}

void CJCZT::Convolve(CJComplex* work) const {
  // Each transform of a long block is a piece of work of its own: the thread's checkpoint comes
  // between them.
  CJArrayMath::ZeroFill(work, numInputPoints_, fftSize_ - 1);
  CJWorkCheckpoint::Pass();
  fft_.Forward(work);
  CJArrayMath::ArrayMult(work, filterSpectrum_.get(), fftSize_);
  CJWorkCheckpoint::Pass();
  fft_.Inverse(work);
  CJWorkCheckpoint::Pass();
}

void CJCZT::Compute(const CJComplex* input) {
  try {
    if (input == nullptr) throw CJError("Null pointer to input data.");
    if (!initialised_ || !ownBuffers_) throw CJError("Initialize must be called before Compute.");
    CJComplex* const work = work_.get();
    CJArrayMath::ArrayMult(input, inputWeights_.get(), work, numInputPoints_);
    Convolve(work);
    CJArrayMath::ArrayMult(work, outputWeights_.get(), output_.get(), numOutputPoints_);
  }
  CJ_RETHROW_WITH("CJCZT::Compute")
}

void CJCZT::ComputeInPlace(CJComplex* work, double outputScale) {
  try {
    if (work == nullptr) throw CJError("Null pointer to input data.");
    if (!initialised_ || ownBuffers_) throw CJError("Initialize must be called before Compute.");
    ApplyChirp(inputChirp_, work, work, numInputPoints_, 1.0);
    Convolve(work);
    ApplyChirp(outputChirp_, work, work, numOutputPoints_, outputScale);
  }
  CJ_RETHROW_WITH("CJCZT::ComputeInPlace")
}
